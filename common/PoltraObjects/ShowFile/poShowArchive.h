#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// A published show: one ZIP file holding a show file and the fixture
// libraries it was made with, so that the show opens on another computer.
// A library's files keep their paths below the library folder: a library
// file includes others by their relative paths.
// Entry names are stored in Windows-1252, as the program has always
// written them; names flagged as UTF-8 are read as UTF-8.
//
// Packing writes a temporary file beside the archive and puts it in place
// only when every entry was written, so a failure leaves no half archive
// and keeps an older one of that name.
//
// Unpacking writes only below the folder it is given: entries named with an
// absolute path, a drive or "..", links and special files are refused (not
// written, listed in the result); existing links in the folder are never
// followed; files and folders get the ordinary permissions of the user,
// whatever the archive says. Each file is written beside its place and
// renamed into it once its data were read whole and its checksum held, so
// a damaged archive leaves no cut file behind.
class poShowArchive
{
public:
    // What goes into an archive. An empty custom folder adds nothing.
    struct Sources
    {
        wxString m_ShowFile;
        wxString m_LibraryFolder;
        wxString m_CustomLibraryFolder;
    };

    // What came out of an archive.
    struct Unpacked
    {
        // True when the whole archive was read and every entry that was not
        // refused was written; false with m_Error otherwise.
        bool m_Ok = false;
        wxString m_Error;
        // Names of the entries that were not written because of what they are.
        wxArrayString m_Refused;
        // Full paths of what was unpacked: the last show file, the library's
        // "fixture.txt", and the file the custom library should point at.
        // Empty when there was none.
        wxString m_ShowFile;
        wxString m_LibraryPath;
        wxString m_CustomLibraryPath;
    };

    static constexpr const char* kLibraryFolderName = "Fixture Library";
    static constexpr const char* kCustomLibraryFolderName = "Custom Fixture Library";
    // An archive or a file put into one is read whole; anything larger is
    // refused rather than half read.
    static constexpr size_t kMaxFileBytes = size_t(512) << 20;
    // The sum of the sizes an archive declares for its entries, at most.
    static constexpr uint64_t kMaxUnpackedBytes = uint64_t(2) << 30;

    // Writes the archive (replacing a file of that name). False with a
    // message for the user when something could not be read or written.
    static bool Publish(const wxString& archivePath, const Sources& sources, const wxDateTime& time,
                        wxString* error);

    // The files a library folder adds: every file below it, sub-folders
    // included, except names beginning with "."; files first, then each
    // sub-folder in turn, each in name order. A folder that holds no file
    // itself adds nothing; linked sub-folders are not entered.
    static wxArrayString ListLibraryFiles(const wxString& folder);

    // The folder an archive unpacks into: beside it, named like it without
    // its extension, with a trailing separator.
    static wxString GetUnpackFolder(const wxString& archivePath);

    static Unpacked Unpack(const wxString& archivePath, const wxString& targetFolder);
    // The same for an archive already in memory.
    static Unpacked Unpack(const uint8_t* data, size_t size, const wxString& targetFolder);

    // An entry name as a path below the target folder: separators made
    // "/", empty and "." steps dropped. False for a name that is empty,
    // absolute, begins with a drive, holds a ".." step or a zero character.
    static bool MakeRelativePath(const wxString& name, wxString* relative);
};
