#pragma once

#include "common/Dialogs/poBaseDialog.h"

#include <vector>

class poVRKNode;
class wxListCtrl;

// "Nodes that can be updated": the maker nodes the firmware package holds a
// file for, one row each (ID, name, current firmware) on a dark background,
// with an "Ok" button. Shown modally, 600 × 600 pixels. GUI thread.
class poFirmwareNodesDialog : public poBaseDialog
{
public:
    poFirmwareNodesDialog(wxWindow* parent, const std::vector<poVRKNode*>& nodes);

    wxListCtrl* GetList() const { return m_List; }

private:
    wxListCtrl* m_List = nullptr;
};
