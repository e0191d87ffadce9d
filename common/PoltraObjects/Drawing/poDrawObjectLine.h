#pragma once

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

// A straight line of a length, turned about its centre (the position) by
// its rotation; its two ends are its handles.
class poDrawObjectLine : public poDrawObject
{
public:
    poDrawObjectLine();
    ~poDrawObjectLine() override = default;

    void OnPropertyChanged(const wxString& key) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void UpdateSize() override;
    void DragHandle(double x, double y) override;
    poDrawObject* CreateNew() override;

    // The ends in world units: end 1 behind the centre, end 2 ahead of it.
    void GetEnds(double* x1, double* y1, double* x2, double* y2) const;

    luColorProperty m_Color;
    luUIntProperty m_LineWeight;
    luFloatProperty m_Length;
    luFloatProperty m_Rotation;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectLine);
};
