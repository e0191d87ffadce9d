/*
 * Asks whether a show is to be loaded and answers Yes when the time runs out. A timer calls Step
 * every kStep milliseconds, which lowers the gauge; the gauge itself holds the time left. The
 * buttons, the close box and the last step all end in Answer, which stops the timer and records
 * the result. The return code is the shared state: 0 means still open, and anything else makes
 * Step and Answer do nothing.
 */
#include "common/Dialogs/Show/poLoadLastShowDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/bitmap.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
enum
{
    ID_COUNTDOWN_TIMER = 6000,
    ID_COUNTDOWN_GAUGE = 6001,
};
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(poLoadLastShowDialog, wxDialog)
    EVT_TIMER(ID_COUNTDOWN_TIMER, poLoadLastShowDialog::OnTimer)
    EVT_BUTTON(wxID_NO, poLoadLastShowDialog::OnNo)
    EVT_BUTTON(wxID_YES, poLoadLastShowDialog::OnYes)
    EVT_CLOSE(poLoadLastShowDialog::OnCloseWindow)
wxEND_EVENT_TABLE()
    // clang-format on

    poLoadLastShowDialog::poLoadLastShowDialog(wxWindow* parent, wxWindowID id, const wxString& showName)
    : wxDialog(parent, id, showName, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX | wxSYSTEM_MENU, "dialog"),
      m_ShowName(showName), m_CountdownTimer(this, ID_COUNTDOWN_TIMER)
{
    SetBackgroundColour(GetLightGreyColour());
    SetForegroundColour(GetDarkGreyColour());
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetIconXpm())), 0, wxALL, 15);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, _("Load ") + showName + "?"), 0, wxALL, 5);
    // The range is in milliseconds, so the 7000 of kCountdown takes 140 steps of 50 to run out.
    m_CountdownGauge = new wxGauge(this, ID_COUNTDOWN_GAUGE, kCountdown, wxDefaultPosition, wxSize(400, 20),
                                   wxGA_HORIZONTAL);
    column->Add(m_CountdownGauge, 0, wxALL | wxEXPAND, 5);
    column->Add(CreateStdDialogButtonSizer(wxYES | wxNO), 0, wxALL, 5);
    // Without a Cancel button the toolkit takes Escape as the affirmative
    // answer, which would load the show: Escape declines.
    SetEscapeId(wxID_NO);
    row->Add(column, 0, wxALL, 5);
    SetSizerAndFit(row);

    m_CountdownGauge->SetValue(kCountdown);
    m_CountdownTimer.Start(kStep);
    SetReturnCode(0);
    luDialogPlacement::Place(this);
}

poLoadLastShowDialog::~poLoadLastShowDialog()
{
    // A dialog destroyed before it was answered is still counting.
    m_CountdownTimer.Stop();
}

int poLoadLastShowDialog::GetCountdown() const
{
    return m_CountdownGauge->GetValue();
}

void poLoadLastShowDialog::Answer(int answer)
{
    // The first answer stands.
    if (GetReturnCode() != 0)
        return;
    m_CountdownTimer.Stop();
    SetReturnCode(answer);
    // ShowModal callers expect an id such as wxID_YES; shown modeless, the dialog is only hidden
    // and keeps wxYES or wxNO as its return code.
    if (IsModal())
        EndModal(answer == wxYES ? wxID_YES : wxID_NO);
    else
        Hide();
}

void poLoadLastShowDialog::Step()
{
    if (GetReturnCode() != 0)
        return;
    // From 100 the gauge goes to 50; from 50 the result is 0, which is not shown but answers Yes.
    const int value = m_CountdownGauge->GetValue() - kStep;
    if (value > 0)
        m_CountdownGauge->SetValue(value);
    else
        Answer(wxYES);
}

void poLoadLastShowDialog::OnTimer(wxTimerEvent&)
{
    Step();
}

void poLoadLastShowDialog::OnYes(wxCommandEvent&)
{
    Answer(wxYES);
}

void poLoadLastShowDialog::OnNo(wxCommandEvent&)
{
    Answer(wxNO);
}

void poLoadLastShowDialog::OnCloseWindow(wxCloseEvent&)
{
    // Closing the offer declines it; the frame reaps the hidden dialog.
    Answer(wxNO);
}
