/*
 * Gives drawings shaped as a turned box their sizing, hit testing and dragging. HitTest looks for
 * a handle through BoxHitTest and grabs it; DragHandle passes the grabbed handle to BoxDrag, which
 * converts the pointer's direction and distance from the centre into a new size or angle. The
 * centre stays fixed throughout, so a resize moves opposite sides equally.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectRotatedBox.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cmath>

namespace
{
const double kDegreesPerRadian = 57.29578;
const double kPi = 3.14159265;
} // namespace

void poDrawObjectRotatedBox::OnPropertyChanged(const wxString& key)
{
    if (key == "Object_InformationWidth" || key == "Object_InformationLength")
        UpdateSize();
}

void poDrawObjectRotatedBox::UpdateSize()
{
    KeepWithinPlan(m_Width);
    KeepWithinPlan(m_Length);
    KeepWithinPlan(m_Rotation);
    SetSize(m_Width.GetValue(), m_Length.GetValue(), false);
}

void poDrawObjectRotatedBox::GetVisibleBounds(double* left, double* top, double* right, double* bottom)
{
    // Here the rotation does count: a 200 × 100 box turned by 90 degrees covers 100 × 200.
    GetRotatedBounds(m_Width.GetValue(), m_Length.GetValue(), m_Rotation.GetValue(), left, top, right,
                     bottom);
}

bool poDrawObjectRotatedBox::HitTest(double px, double py)
{
    int handle = 0;
    const bool hit = BoxHitTest(px, py, &handle);
    if (handle == 1)
        GrabHandle(1, {&m_Width, &m_Length});
    else if (handle == 2)
        GrabHandle(2, {&m_Rotation});
    else if (!(IsSelected() && m_HandleGrabbed))
        ReleaseHandle();
    return hit;
}

void poDrawObjectRotatedBox::DragHandle(double px, double py)
{
    // A point on the centre has no direction: nothing changes.
    if (!BoxDrag(m_HandleMode, px, py))
        return;
    UpdateSize();
    AnnounceChange();
}

void poDrawObjectRotatedBox::Rotate90()
{
    m_Rotation.SetValue(TurnedBy90(m_Rotation.GetValue()));
    UpdateSize();
}

bool poDrawObjectRotatedBox::BoxHitTest(double px, double py, int* grabbedHandle)
{
    *grabbedHandle = 0;
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const int hW = static_cast<int>(std::trunc(m_Width.GetValue() / 2.0));
    const int hL = static_cast<int>(std::trunc(m_Length.GetValue() / 2.0));
    const double r = m_Rotation.GetValue() / kDegreesPerRadian;
    const double c = std::cos(r);
    const double s = std::sin(r);
    if (IsSelected())
    {
        if (IsHandleGrabbed())
            return true;
        // The corner (hW, -hL) of the unturned box, rotated about the centre: for 200 × 100 at 90
        // degrees it lies 50 right of the centre and 100 below it.
        const double h1x = x + hW * c + hL * s, h1y = y + hW * s - hL * c;
        if (std::hypot(px - h1x, py - h1y) < 5)
        {
            *grabbedHandle = 1;
            return true;
        }
        const double h2x = x - hW * c + hL * s, h2y = y - hW * s - hL * c;
        if (std::hypot(px - h2x, py - h2y) < 5)
        {
            *grabbedHandle = 2;
            return true;
        }
    }
    // A hit needs both tests: within half the length of the centre line across the width, then
    // within half the width of the centre line along the length. Together they bound the box.
    if (!IsNearSegment(px, py, hL, x - hW * c, y - hW * s, x + hW * c, y + hW * s))
        return false;
    const double r2 = (m_Rotation.GetValue() + 180) / kDegreesPerRadian;
    const double s2 = std::sin(r2), c2 = std::cos(r2);
    return IsNearSegment(px, py, hW, x + hL * s2, y - hL * c2, x - hL * s2, y + hL * c2);
}

bool poDrawObjectRotatedBox::BoxDrag(int handle, double px, double py)
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const float dx = static_cast<float>(px - x);
    const float dy = static_cast<float>(py - y);
    // The pointer's angle clockwise from straight up. The arctangent covers half a turn, so points
    // level with or below the centre get pi added: straight right gives pi / 2, straight down pi.
    // On the centre itself 0 / 0 gives NaN, which the checks below catch.
    float theta = -std::atan(dx / dy);
    if (dy >= 0)
        theta += static_cast<float>(kPi);
    if (handle == 1)
    {
        const float d = std::sqrt(dx * dx + dy * dy);
        // The angle relative to the box's own upward axis. Unturned, a pointer 60 right of and 80
        // above the centre has distance 100, giving length 160 and width 120, which puts the
        // corner under the pointer.
        const float t = theta - static_cast<float>(m_Rotation.GetValue() / kDegreesPerRadian);
        float newLength = std::cos(t) * d * 2;
        float newWidth = std::sin(t) * d * 2;
        if (std::isnan(newLength) || std::isnan(newWidth))
            return false;
        // A pointer taken across the centre line gives a negative size, which also ends up as 5.
        m_Length.SetValue(newLength < 5 ? 5 : newLength);
        m_Width.SetValue(newWidth < 5 ? 5 : newWidth);
    }
    else if (handle == 2)
    {
        // The unturned top-left corner lies this arctangent to the left of straight up, so it is
        // added back: a square with its handle pulled straight above the centre is turned by 45
        // degrees.
        const float phi = theta + std::atan(m_Width.GetValue() / m_Length.GetValue());
        if (std::isnan(phi))
            return false;
        m_Rotation.SetValue(phi / kPi * 180.0);
    }
    return true;
}

void poDrawObjectRotatedBox::DrawRotatedBoxMarks(wxGraphicsContext* gc, double width, double length)
{
    // Expects the origin at the centre of the box and the rotation already applied; the pen and
    // brush set here stay set for the caller.
    gc->SetPen(wxPen(GetSelectionBlueColour(), 2, wxPENSTYLE_SOLID));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    DrawSelectionCross(gc, 0, 0);
    gc->DrawEllipse(width / 2 - 5, -length / 2 - 5, 10, 10);
    gc->DrawEllipse(-width / 2 - 5, -length / 2 - 5, 10, 10);
    gc->StrokeLine(-width / 2 - 8, -length / 2 - 3, -width / 2 - 4, -length / 2 - 4);
    gc->StrokeLine(-width / 2 - 1, -length / 2, -width / 2 - 3, -length / 2 - 4);
}
