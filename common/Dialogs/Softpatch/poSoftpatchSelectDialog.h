#pragma once

#include "common/Dialogs/poBaseDialog.h"

class wxSpinCtrl;

// The small modal dialog behind "Advanced" in the softpatch editor's
// selection menu: groups of Channels output channels, Skip apart, Repeat
// times, from Begin up to End (the last channel that may be selected).
class poSoftpatchSelectDialog : public poBaseDialog
{
public:
    poSoftpatchSelectDialog();
    poSoftpatchSelectDialog(wxWindow* parent, const wxString& title);

    wxSpinCtrl* m_Channels = nullptr;
    wxSpinCtrl* m_Skip = nullptr;
    wxSpinCtrl* m_Repeat = nullptr;
    wxSpinCtrl* m_Begin = nullptr;
    wxSpinCtrl* m_End = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poSoftpatchSelectDialog);
};
