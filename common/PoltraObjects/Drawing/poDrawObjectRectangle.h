#pragma once

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

// A filled rectangle, optionally with rounded corners, turned about its
// centre (the position). Handle 1, its top-right corner, resizes it about
// the centre; handle 2, the top-left corner, turns it. The box stays
// width × length whatever the rotation.
class poDrawObjectRectangle : public poDrawObject
{
public:
    poDrawObjectRectangle();
    ~poDrawObjectRectangle() override = default;

    void OnPropertyChanged(const wxString& key) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void UpdateSize() override;
    void DragHandle(double x, double y) override;
    poDrawObject* CreateNew() override;
    void GetVisibleBounds(double* left, double* top, double* right, double* bottom) override;

    // The turned box's hit test and handle drag, shared with the image:
    // the shape's position, its width, length and rotation properties.
    static bool RotatedBoxHitTest(poDrawObject* shape, luFloatProperty& width, luFloatProperty& length,
                                  luFloatProperty& rotation, double px, double py, int* grabbedHandle);
    // False when the point gives no direction (nothing changed then).
    static bool RotatedBoxDrag(poDrawObject* shape, int handle, luFloatProperty& width, luFloatProperty& length,
                               luFloatProperty& rotation, double px, double py);
    // The selection marks of a turned box, drawn in its turned frame.
    static void DrawRotatedBoxMarks(wxGraphicsContext* gc, double width, double length);

    luColorProperty m_Color;
    luColorProperty m_FillColor;
    luUIntProperty m_LineWeight;
    luFloatProperty m_Width;
    luFloatProperty m_Length;
    luFloatProperty m_Rotation;
    luUIntProperty m_RoundingRadius;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectRectangle);
};
