#pragma once

#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

// A drawing that is a box of width × length turned about its centre (the
// position): the rectangle and the image. Handle 1, the top-right corner,
// resizes it about the centre; handle 2, the top-left corner, turns it. The
// box stays width × length whatever the rotation. Each kind adds the three
// properties itself, in its own place among its properties.
class poDrawObjectRotatedBox : public poDrawObject
{
public:
    void OnPropertyChanged(const wxString& key) override;
    bool HitTest(double x, double y) override;
    void Rotate90() override;
    void UpdateSize() override;
    void DragHandle(double x, double y) override;
    void GetVisibleBounds(double* left, double* top, double* right, double* bottom) override;

    luFloatProperty m_Width;
    luFloatProperty m_Length;
    luFloatProperty m_Rotation;

protected:
    // The selection marks of a turned box, drawn in its turned frame.
    static void DrawRotatedBoxMarks(wxGraphicsContext* gc, double width, double length);

private:
    bool BoxHitTest(double px, double py, int* grabbedHandle);
    // False when the point gives no direction (nothing changed then).
    bool BoxDrag(int handle, double px, double py);
};
