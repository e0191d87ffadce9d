#pragma once

#include "common/Views/ControlPanel/poControlPanelVRKNode.h"

// The node panel of an 8-port switch selected alone, with one cable-test
// button per switch port below the node's rows.
class poControlPanelVRKSwitch8QM : public poControlPanelVRKNode
{
public:
    poControlPanelVRKSwitch8QM() = default;
    explicit poControlPanelVRKSwitch8QM(wxWindow* parent);

protected:
    void OnOtherButton(int id) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelVRKSwitch8QM);
};
