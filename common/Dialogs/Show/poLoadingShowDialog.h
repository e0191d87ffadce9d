#pragma once

#include <wx/progdlg.h>

#include <cstdint>
#include <functional>

// The progress of reading a show file: a gauge from 0 to 100 and a line
// naming the section being read.
class poLoadingShowDialog : public wxProgressDialog
{
public:
    poLoadingShowDialog(wxWindow* parent, const wxString& path, const wxString& title);

    // Shows the percentage and the line. Each shown change runs an event
    // pass (the dialog and the windows behind it paint): a change within
    // kMinShownGapMs of the last shown one is skipped, unless it is the
    // first or the 100 of the end, so that a show of many short sections
    // does not pay a pass for each.
    static constexpr int kMinShownGapMs = 100;
    void SetProgress(int percentage, const wxString& message);
    // The changes shown so far.
    int GetShownCount() const { return m_Shown; }
    // The clock the gap is measured on, in milliseconds; a test sets its
    // own, null gives the steady clock back.
    typedef std::function<int64_t()> Clock;
    void SetClock(Clock clock);

private:
    int64_t Now() const;

    int m_Shown = 0;
    int64_t m_LastShown = 0;
    Clock m_Clock;
};
