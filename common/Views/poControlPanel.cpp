#include "common/Views/poControlPanel.h"

#include "Library/Controls/luLookHelpers.h"

poControlPanel::poControlPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(300, 60), wxTAB_TRAVERSAL, "ControlPanel")
{
    SetDarkBackground(this);
}

void poControlPanel::OnTick(int milliseconds)
{
    (void)milliseconds;
}

void poControlPanel::UpdatePanel() {}
