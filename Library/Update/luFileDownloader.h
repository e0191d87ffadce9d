#pragma once

#include "Library/Update/luDownloadJob.h"
#include "Library/Update/luZipUnpacker.h"

#include <wx/string.h>

class luDownloadProgress;

// Fetching a file into a folder and unpacking a ZIP archive into a folder,
// for whatever the program updates from a server. No instances, no state;
// messages for the user go through the prompt interface.
class luFileDownloader
{
public:
    // Fetches the address into the folder, as the file the address names
    // (see luDownloadJob::GetFileName), on a worker thread; the GUI thread
    // keeps painting and serving its timers and sockets meanwhile (user
    // input waits), and the progress, when given, is told how far it got
    // and may cancel. The path of the whole file, or empty when there is
    // none: a failed, cut or cancelled download leaves no file. A malformed
    // address and a cancel say nothing; every other failure is told.
    static wxString DownloadFile(const wxString& folder, const wxString& url,
                                 luDownloadProgress* progress = nullptr,
                                 const luDownloadJob::Limits& limits = luDownloadJob::Limits());

    // The same transfer into the file at the path, telling the user
    // nothing: for callers that say what went wrong in their own words.
    // How it ended, and why it failed (empty after DONE) in error when
    // given. Nothing is left at the path unless it ended DONE.
    static luDownloadJob::Status FetchFile(const wxString& path, const wxString& url,
                                           luDownloadProgress* progress, const luDownloadJob::Limits& limits,
                                           wxString* error = nullptr);

    // Unpacks the archive into the folder, flattened as
    // luZipUnpacker::Options::m_Flatten says. A non-empty question is asked
    // first ("Warning!", OK and Cancel); unless it ends with OK nothing is
    // unpacked. A failure goes to the error log; true when the whole
    // archive was unpacked.
    static bool UnzipFile(const wxString& folder, const wxString& archive, const wxString& question,
                          const luZipUnpacker::Options& options = luZipUnpacker::Options());
};
