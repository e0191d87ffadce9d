#pragma once

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRotatedBox.h"

// A filled rectangle, optionally with rounded corners, turned about its
// centre (the position), with the handles of every turned box.
class poDrawObjectRectangle : public poDrawObjectRotatedBox
{
public:
    poDrawObjectRectangle();
    ~poDrawObjectRectangle() override = default;

    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    poDrawObject* CreateNew() override;

    luColorProperty m_Color;
    luColorProperty m_FillColor;
    luUIntProperty m_LineWeight;
    luUIntProperty m_RoundingRadius;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectRectangle);
};
