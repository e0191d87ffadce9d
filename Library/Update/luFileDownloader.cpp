/*
 * Runs a download job from the GUI thread without freezing the windows, and hands archives to the
 * unpacker. FetchFile starts the job, then alternates short waits with progress calls and event
 * handling until the worker has ended, and returns the outcome silently. DownloadFile builds the
 * path, calls FetchFile and turns the failures into prompts.
 */
#include "Library/Update/luFileDownloader.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Update/luDownloadProgress.h"

#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace
{
// The longest sleep between two rounds of events; the wait ends sooner when the job does.
constexpr int kPollMilliseconds = 50;

// Lets the GUI thread paint and run its timers and sockets while it waits;
// user input is held back so that no second command starts meanwhile.
void YieldWhileWaiting()
{
    // Null when no event loop runs; the caller then simply waits without handling events.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop)
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_SOCKET |
                       wxEVT_CATEGORY_THREAD);
}
} // namespace

wxString luFileDownloader::DownloadFile(const wxString& folder, const wxString& url,
                                        luDownloadProgress* progress, const luDownloadJob::Limits& limits)
{
    if (!luDownloadJob::IsValidAddress(url))
        return wxString();
    wxString base = folder;
    // Trailing slashes go, so "/a//" becomes "/a", but a lone "/" stays.
    while (base.length() > 1 && base.EndsWith("/"))
        base.RemoveLast();
    const wxString path = base + "/" + luDownloadJob::GetFileName(url);

    wxString error;
    const luDownloadJob::Status status = FetchFile(path, url, progress, limits, &error);
    switch (status)
    {
    case luDownloadJob::DONE:
        return path;
    case luDownloadJob::BAD_ADDRESS:
    case luDownloadJob::CANCELLED:
        break;
    case luDownloadJob::CANNOT_WRITE:
        luPrompt::Get().ShowMessage(
            nullptr,
            _("Threre was a problem writing to '") + path +
                _("'.\nPlease make sure the folder is accessible by this application."),
            _("Warning!"), wxOK | wxICON_WARNING);
        break;
    case luDownloadJob::CANNOT_CONNECT:
        luPrompt::Get().ShowMessage(nullptr, _("Could not connect to the Library Server"), _("I'm sorry.."),
                                    wxOK | wxICON_ERROR);
        break;
    // Time-outs, oversized files and other failed transfers come here and show the job's own text.
    default:
        luPrompt::Get().ShowMessage(nullptr, _("The download of ") + url + _(" failed.\n") + error,
                                    _("I'm sorry.."), wxOK | wxICON_ERROR);
        break;
    }
    return wxString();
}

luDownloadJob::Status luFileDownloader::FetchFile(const wxString& path, const wxString& url,
                                                  luDownloadProgress* progress,
                                                  const luDownloadJob::Limits& limits, wxString* error)
{
    luDownloadJob job;
    // The result needs no test: a refused start leaves the job finished with its status set, so
    // the first WaitFor returns true and the loop body is skipped.
    job.Start(url, path, limits);
    while (!job.WaitFor(kPollMilliseconds))
    {
        // Cancelling only asks; the loop goes on until the worker has ended, so Update may be
        // called again after it returned false.
        if (progress && !progress->Update(job.GetReceived(), job.GetExpected()))
            job.Cancel();
        YieldWhileWaiting();
    }
    const luDownloadJob::Status status = job.GetStatus();
    // Shows the final count, which the loop can miss: a transfer that ends within the first wait
    // has reported nothing yet. The answer is ignored, as nothing is left to cancel.
    if (status == luDownloadJob::DONE && progress)
        progress->Update(job.GetReceived(), job.GetExpected());
    if (error)
        *error = job.GetError();
    return status;
}

bool luFileDownloader::UnzipFile(const wxString& folder, const wxString& archive, const wxString& question,
                                 const luZipUnpacker::Options& options)
{
    if (!question.empty() && luPrompt::Get().ShowMessage(nullptr, question, _("Warning!"),
                                                         wxOK | wxCANCEL | wxICON_WARNING) != wxID_OK)
        return false;
    const luZipUnpacker::Result result = luZipUnpacker::Unpack(archive, folder, options);
    if (!result.m_Ok)
        wxLogError("%s", result.m_Error);
    return result.m_Ok;
}
