#pragma once

#include "Library/Wizard/luWizard.h"

// The wizard that asks how the selected plan-view objects are arranged: as
// an array, along a line or on a circle, how the picks and places snap to
// the grid, how many per row, which way round and whether they are spread
// or put side by side. It only collects the choices; the plan view places.
// Each choice takes its default again when the page that shows it is made.
class poArrangeObjectsWizard : public luWizard
{
public:
    enum
    {
        TypePageId = 6001,
        SnapPageId = 6002,
        WidthPageId = 6003,
        DirectionPageId = 6004,
        AlignPageId = 6005,
    };

    explicit poArrangeObjectsWizard(wxWindow* parent);

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    int m_ArrangeType = 0;
    int m_SnapOptions = 1;
    int m_ArrayWidth = 10;
    int m_Direction = 0;
    int m_AlignMode = 1;
};
