#pragma once

#include <wx/string.h>

// Whether a path names a patch list the import can read, before anything
// is built on it: a regular file that exists and can be read, named .csv
// or .xml (letter case aside), whose bytes the CSV table (with any of its
// separators) or the XML patch tree accepts. A FIFO or a device is never
// opened for reading.
class poPatchFileCheck
{
public:
    // Empty when the file can be imported, else why not, naming the path.
    static wxString Check(const wxString& path);
};
