#pragma once

#include "Library/Update/luDownloadJob.h"

#include <wx/string.h>

class luDialogManager;
class luDownloadProgress;
class poFixtureLibrary;
class wxWindow;

// Where the library update fetches from and how: the http or https
// address of the maker's library archive (the user's setting), the
// download's limits, and the progress the user sees (null: none).
struct poLibraryUpdateSource
{
    wxString m_Address;
    luDownloadJob::Limits m_Limits;
    luDownloadProgress* m_Progress = nullptr;
};

// Replaces the files of the fixture library folder by those of the maker's
// published archive and reloads the library. The archive is fetched and
// unpacked inside a private folder made in the library folder; its files
// are moved over the library's only when every entry was read whole, and
// when a move fails the files moved so far are put back: a failed update
// leaves the library byte for byte as it was, before the user is told.
// Private folders an earlier update left behind (the program was killed)
// are removed before a new one is made. Nothing is written outside
// the library folder (an archive with an absolute name, a ".." step or a
// link is refused whole). Files of the folder that the archive does not
// hold are kept. Questions go through the prompt interface, notices to the
// dialog manager. GUI thread; the window keeps painting while the archive
// downloads.
class poFixtureLibraryUpdate
{
public:
    // True after a completed update; false when anything stopped it.
    static bool Run(poFixtureLibrary& library, wxWindow* parent, luDialogManager* dialogs, bool silent,
                    const poLibraryUpdateSource& source);

    // True while an update runs (it waits for the archive with the event
    // loop running, so windows may be asked to close meanwhile).
    static bool IsRunning();

    // Asks the running update to stop: the download is cancelled, and
    // nothing is written to the library after the request. The update
    // returns false soon after; it is for its caller to close what asked.
    static void RequestStop();

    // The folder of the library file, made absolute, without a trailing
    // separator; empty when no library path is set.
    static wxString GetLibraryFolder();

    // The name the downloaded archive is kept under while it is unpacked.
    static constexpr const char* kArchiveName = "Fixture Library.zip";
};
