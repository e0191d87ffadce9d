#pragma once

#include <wx/panel.h>

// The control-panel pane. The panels that control the selected object are
// not there yet: it stays empty.
class poControlPanel : public wxPanel
{
public:
    poControlPanel(wxWindow* parent, wxWindowID id);

    void OnTick(int milliseconds);
    void UpdatePanel();
};
