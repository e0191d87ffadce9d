/*
 * Declares the circle drawing, whose box, hit area and handle position all derive from one radius
 * property.
 */
#pragma once

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

// A filled circle about its position; one handle on its rightmost point
// sets the radius.
class poDrawObjectCircel : public poDrawObject
{
public:
    poDrawObjectCircel();
    ~poDrawObjectCircel() override = default;

    // Only a change of the radius alters the box.
    void OnPropertyChanged(const wxString& key) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void UpdateSize() override;
    void DragHandle(double x, double y) override;
    poDrawObject* CreateNew() override;

    luColorProperty m_Color;
    luColorProperty m_FillColor;
    luUIntProperty m_LineWeight;
    // Whole units, limited to 0 to 100000 by the constructor; a drag keeps it at 5 or more.
    luUIntProperty m_Radius;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectCircel);
};
