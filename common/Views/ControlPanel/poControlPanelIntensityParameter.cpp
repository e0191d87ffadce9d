/*
 * Extends the ordinary parameter row with Zero, Full and Fade Out buttons. CreateControls stacks
 * them below the base class's controls and binds each to a handler. Every handler first sets the
 * row's own value and then passes the change on through the inherited ApplyLevel or ApplyAction.
 */
#include "common/Views/ControlPanel/poControlPanelIntensityParameter.h"

#include "Library/Controls/luFlowSizer.h"

#include <wx/button.h>
#include <wx/sizer.h>

poControlPanelIntensityParameter::poControlPanelIntensityParameter(wxWindow* parent, poLibParameter* libParameter,
                                                                   poLibParameter* fineLibParameter, int index)
    : poControlPanelParameter(parent, libParameter, fineLibParameter, index)
{
}

wxSizer* poControlPanelIntensityParameter::CreateControls(wxWindow* parent)
{
    // Without base controls there is no row to extend, so null is passed on before any button is
    // created.
    wxSizer* base = poControlPanelParameter::CreateControls(parent);
    if (!base)
        return nullptr;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(base, 1, wxEXPAND);
    // Side by side, or in further lines where the page is too narrow.
    luFlowSizer* buttons = new luFlowSizer;
    wxButton* zero = new wxButton(parent, ID_ZERO, "Zero");
    wxButton* full = new wxButton(parent, ID_FULL, "Full");
    wxButton* fadeOut = new wxButton(parent, ID_FADE_OUT, "Fade Out");
    zero->Bind(wxEVT_BUTTON, &poControlPanelIntensityParameter::OnZero, this);
    full->Bind(wxEVT_BUTTON, &poControlPanelIntensityParameter::OnFull, this);
    fadeOut->Bind(wxEVT_BUTTON, &poControlPanelIntensityParameter::OnFadeOut, this);
    for (wxButton* button : {zero, full, fadeOut})
        buttons->Add(button, 1, wxEXPAND, 0);
    sizer->Add(buttons, 0, wxEXPAND);
    return sizer;
}

void poControlPanelIntensityParameter::OnZero(wxCommandEvent&)
{
    SetValue(0, nullptr);
    ApplyLevel(0);
}

void poControlPanelIntensityParameter::OnFull(wxCommandEvent&)
{
    // 255 is the top of the level range used here, as 0 is the bottom.
    SetValue(255, nullptr);
    ApplyLevel(255);
}

void poControlPanelIntensityParameter::OnFadeOut(wxCommandEvent&)
{
    // The row jumps to 0 at once, while the selection gets the fade-out action instead of a level
    // of 0.
    SetValue(0, nullptr);
    ApplyAction(ActionFadeOut);
}
