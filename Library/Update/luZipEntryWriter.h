#pragma once

#include "Library/Update/poZipDirectory.h"

#include <wx/string.h>

#include <cstdint>

class luZipWorkingFolder;
class wxZipInputStream;

// The steps every unpacking of a ZIP archive shares, whoever reads the
// archive (a published show, a downloaded package): entry names decoded as
// the archive declares them, folders made without following links, and an
// entry's bytes written in a working folder no entry can name and renamed
// into place only when read whole, so that a damaged entry never leaves a
// partial file and no entry's file is taken for a working file.
class luZipEntryWriter
{
public:
    enum class WriteResult
    {
        WRITTEN,
        CANNOT_CREATE,
        CANNOT_READ,
    };

    // UTF-8 when the entry says so, else Windows-1252; empty when empty.
    static wxString DecodeName(const poZipDirectory::Entry& entry);
    // The name as the user should read it, also when it could not be decoded.
    static wxString ShownName(const poZipDirectory::Entry& entry);
    // The message for an entry that could not be read whole.
    static wxString CannotRead(const wxString& name);

    // Makes each step of the relative folder ("/" between steps) below the
    // target, a real folder (not a link to one) at every step.
    static bool MakeFolders(const wxString& target, const wxString& relative);

    // Copies the open entry into the working folder's file, then renames
    // it into place: a link already at the path is replaced, never
    // followed. The entry must give exactly the size the directory
    // declared.
    static WriteResult WriteEntry(wxZipInputStream& zip, const wxString& path, uint32_t declaredSize,
                                  const luZipWorkingFolder& work);
};
