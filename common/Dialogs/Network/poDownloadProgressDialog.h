#pragma once

#include "Library/Update/luDownloadProgress.h"

#include <wx/string.h>

#include <memory>

class wxProgressDialog;
class wxWindow;

// The progress of a download as the user sees it: a progress window with
// "Cancel", opened only when the download takes longer than a moment, so
// that a quick one flashes nothing. GUI thread.
class poDownloadProgressDialog : public luDownloadProgress
{
public:
    poDownloadProgressDialog(wxWindow* parent, const wxString& title);
    ~poDownloadProgressDialog() override;

    bool Update(uint64_t received, int64_t expected) override;

    // How long a download runs before the window opens.
    static constexpr int kOpenAfterMilliseconds = 700;

private:
    wxWindow* m_Parent;
    wxString m_Title;
    long long m_Started;
    std::unique_ptr<wxProgressDialog> m_Dialog;
};
