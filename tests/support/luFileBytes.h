#pragma once

#include <wx/string.h>

#include <string>

// A file's bytes as they are on disk, for tests that compare files.
class luFileBytes
{
public:
    // Empty when the file cannot be read.
    static std::string Read(const wxString& path);
    static void Write(const wxString& path, const std::string& bytes);
};
