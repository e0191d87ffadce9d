#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Unpacks a ZIP archive that came from elsewhere (a download) into a folder,
// writing nothing outside it. The archive is refused whole, before anything
// is written, when an entry's name is empty, absolute, begins with a drive,
// holds an empty, "." or ".." step or a zero character ("\" counts as a
// separator), when an entry is a link or a special file, or when it holds
// more entries or more bytes than the options allow. Files get the
// ordinary permissions of the user, whatever the archive says; each is
// written beside its place and renamed into it once its data were read
// whole, and when any entry cannot be read or written, the files this call
// wrote are removed again: the result is all of the archive or nothing.
class luZipUnpacker
{
public:
    struct Options
    {
        // Every file lands directly in the folder, its archive folders
        // dropped; a later entry of the same name replaces an earlier one.
        // Otherwise the archive's folders are made below the folder.
        bool m_Flatten = true;
        size_t m_MaxEntries = 10000;
        uint64_t m_MaxTotalBytes = uint64_t(512) << 20;
        size_t m_MaxArchiveBytes = size_t(256) << 20;
    };

    struct Result
    {
        bool m_Ok = false;
        // Why not, for the user; empty when m_Ok.
        wxString m_Error;
        // Full paths of the files written, in archive order, each once
        // (where a later entry replaced it, at the place of the first).
        wxArrayString m_Files;
    };

    static Result Unpack(const wxString& archivePath, const wxString& folder, const Options& options);
    static Result Unpack(const uint8_t* data, size_t size, const wxString& folder, const Options& options);

    // An entry name as a path below the folder, "/" between its steps (a
    // trailing separator of a folder entry dropped). False for a name the
    // class comment refuses.
    static bool MakeRelativePath(const wxString& name, wxString* relative);
};
