#pragma once

#include "Library/Update/luDownloadProgress.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class wxProgressDialog;
class wxWindow;

// The progress of a download as the user sees it: a progress window with
// "Cancel", opened only when the download takes longer than a moment, so
// that a quick one flashes nothing. GUI thread.
class poDownloadProgressDialog : public luDownloadProgress
{
public:
    // Milliseconds that only ever go forward.
    typedef std::function<long long()> Clock;
    // The clock (tests give their own) times how long the download ran;
    // by default a steady one, so that the system's time being set does
    // not open the window early or never.
    poDownloadProgressDialog(wxWindow* parent, const wxString& title, Clock clock = Clock());
    ~poDownloadProgressDialog() override;

    bool Update(uint64_t received, int64_t expected) override;

    // How long a download runs before the window opens.
    static constexpr int kOpenAfterMilliseconds = 700;

private:
    wxWindow* m_Parent;
    wxString m_Title;
    Clock m_Clock;
    long long m_Started = 0;
    std::unique_ptr<wxProgressDialog> m_Dialog;
};
