#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

class wxGauge;

// Offers the show that was open last: counts seven seconds down on a gauge
// and then answers Yes by itself. Shown modeless, an answer hides it and
// stays; its return code is 0 until answered, then wxYES or wxNO. Closing
// it with the close box or Escape answers No.
class poLoadLastShowDialog : public wxDialog
{
public:
    static constexpr int kCountdown = 7000;
    static constexpr int kStep = 50;

    poLoadLastShowDialog(wxWindow* parent, wxWindowID id, const wxString& showName);
    ~poLoadLastShowDialog() override;

    wxString GetShowName() const { return m_ShowName; }
    int GetCountdown() const;
    // One step of the countdown (the timer's handler).
    void Step();
    void Answer(int answer);

private:
    void OnTimer(wxTimerEvent& event);
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxString m_ShowName;
    wxTimer m_CountdownTimer;
    wxGauge* m_CountdownGauge = nullptr;

    wxDECLARE_EVENT_TABLE();
};
