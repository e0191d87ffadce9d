#pragma once

#include "common/Views/ControlPanel/poControlPanelParameter.h"

// The row of a fixture's "Intensity": the parameter row with "Zero",
// "Full" (both at once, whatever the fade settings) and "Fade Out" (taken
// over at the present output and faded to 0 over five seconds).
class poControlPanelIntensityParameter : public poControlPanelParameter
{
public:
    enum
    {
        ID_ZERO = 6503,
        ID_FULL = 6504,
        ID_FADE_OUT = 6505,
    };

    poControlPanelIntensityParameter(wxWindow* parent, poLibParameter* libParameter,
                                     poLibParameter* fineLibParameter, int index);

    wxSizer* CreateControls(wxWindow* parent) override;

    void OnZero(wxCommandEvent& event);
    void OnFull(wxCommandEvent& event);
    void OnFadeOut(wxCommandEvent& event);
};
