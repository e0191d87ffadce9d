#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectRectangle, poDrawObject);

namespace
{
const double kDegreesPerRadian = 57.29578;
const double kPi = 3.14159265;
} // namespace

poDrawObjectRectangle::poDrawObjectRectangle()
{
    m_Type.SetValue("Rectangle");
    m_Name.SetValue(_("New Rectangle"));
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_FillColor.Init(this, "Fill Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_FillColor);
    m_LineWeight.Init(this, "Line Weigth", wxPG_LABEL, 0, 1);
    m_LineWeight.SetRange(1, 30);
    AddProperty(&m_LineWeight);
    m_Width.Init(this, "Width", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 200);
    AddProperty(&m_Width);
    m_Length.Init(this, "Length", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 200);
    AddProperty(&m_Length);
    m_Rotation.Init(this, "Rotation", wxPG_LABEL, 0, 0);
    AddProperty(&m_Rotation);
    m_RoundingRadius.Init(this, "Rounding Radius", wxPG_LABEL, 0, 0);
    m_RoundingRadius.SetRange(0, 1000);
    AddProperty(&m_RoundingRadius);
    UpdateSize();
}

poDrawObject* poDrawObjectRectangle::CreateNew()
{
    return new poDrawObjectRectangle;
}

void poDrawObjectRectangle::OnPropertyChanged(const wxString& key)
{
    if (key == "Object_InformationWidth" || key == "Object_InformationLength")
        UpdateSize();
}

void poDrawObjectRectangle::UpdateSize()
{
    SetSize(m_Width.GetValue(), m_Length.GetValue(), false);
}

void poDrawObjectRectangle::GetVisibleBounds(double* left, double* top, double* right, double* bottom)
{
    GetRotatedBounds(m_Width.GetValue(), m_Length.GetValue(), m_Rotation.GetValue(), left, top, right, bottom);
}

bool poDrawObjectRectangle::RotatedBoxHitTest(poDrawObject* shape, luFloatProperty& width, luFloatProperty& length,
                                              luFloatProperty& rotation, double px, double py, int* grabbedHandle)
{
    *grabbedHandle = 0;
    double x = 0, y = 0;
    shape->GetPosition(&x, &y);
    const int hW = static_cast<int>(std::trunc(width.GetValue() / 2.0));
    const int hL = static_cast<int>(std::trunc(length.GetValue() / 2.0));
    const double r = rotation.GetValue() / kDegreesPerRadian;
    const double c = std::cos(r);
    const double s = std::sin(r);
    if (shape->IsSelected())
    {
        if (shape->IsHandleGrabbed())
            return true;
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
    if (!IsNearSegment(px, py, hL, x - hW * c, y - hW * s, x + hW * c, y + hW * s))
        return false;
    const double r2 = (rotation.GetValue() + 180) / kDegreesPerRadian;
    const double s2 = std::sin(r2), c2 = std::cos(r2);
    return IsNearSegment(px, py, hW, x + hL * s2, y - hL * c2, x - hL * s2, y + hL * c2);
}

bool poDrawObjectRectangle::RotatedBoxDrag(poDrawObject* shape, int handle, luFloatProperty& width,
                                           luFloatProperty& length, luFloatProperty& rotation, double px, double py)
{
    double x = 0, y = 0;
    shape->GetPosition(&x, &y);
    const float dx = static_cast<float>(px - x);
    const float dy = static_cast<float>(py - y);
    float theta = -std::atan(dx / dy);
    if (dy >= 0)
        theta += static_cast<float>(kPi);
    if (handle == 1)
    {
        const float d = std::sqrt(dx * dx + dy * dy);
        const float t = theta - static_cast<float>(rotation.GetValue() / kDegreesPerRadian);
        float newLength = std::cos(t) * d * 2;
        float newWidth = std::sin(t) * d * 2;
        if (std::isnan(newLength) || std::isnan(newWidth))
            return false;
        length.SetValue(newLength < 5 ? 5 : newLength);
        width.SetValue(newWidth < 5 ? 5 : newWidth);
    }
    else if (handle == 2)
    {
        const float phi = theta + std::atan(width.GetValue() / length.GetValue());
        if (std::isnan(phi))
            return false;
        rotation.SetValue(phi / kPi * 180.0);
    }
    return true;
}

bool poDrawObjectRectangle::HitTest(double px, double py)
{
    int handle = 0;
    const bool hit = RotatedBoxHitTest(this, m_Width, m_Length, m_Rotation, px, py, &handle);
    if (handle == 1)
        GrabHandle(1, {&m_Width, &m_Length});
    else if (handle == 2)
        GrabHandle(2, {&m_Rotation});
    else if (!(IsSelected() && m_HandleGrabbed))
        ReleaseHandle();
    return hit;
}

void poDrawObjectRectangle::DragHandle(double px, double py)
{
    // A point on the centre has no direction: nothing changes.
    if (!RotatedBoxDrag(this, m_HandleMode, m_Width, m_Length, m_Rotation, px, py))
        return;
    UpdateSize();
    AnnounceChange();
}

void poDrawObjectRectangle::Rotate90()
{
    double rotation = m_Rotation.GetValue() + 90;
    while (rotation >= 360)
        rotation -= 360;
    m_Rotation.SetValue(rotation);
    UpdateSize();
}

void poDrawObjectRectangle::DrawRotatedBoxMarks(wxGraphicsContext* gc, double width, double length)
{
    gc->SetPen(wxPen(GetSelectionBlueColour(), 2, wxPENSTYLE_SOLID));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    DrawSelectionCross(gc, 0, 0);
    gc->DrawEllipse(width / 2 - 5, -length / 2 - 5, 10, 10);
    gc->DrawEllipse(-width / 2 - 5, -length / 2 - 5, 10, 10);
    gc->StrokeLine(-width / 2 - 8, -length / 2 - 3, -width / 2 - 4, -length / 2 - 4);
    gc->StrokeLine(-width / 2 - 1, -length / 2, -width / 2 - 3, -length / 2 - 4);
}

void poDrawObjectRectangle::DrawObject(wxGraphicsContext* gc, float)
{
    const wxColour colour = IsSelected() ? SelectedColour() : m_Color.GetValue();
    gc->SetPen(wxPen(colour, static_cast<int>(m_LineWeight.GetValue()), wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(m_FillColor.GetValue(), wxBRUSHSTYLE_SOLID));
    const double b = GetBorder();
    const double width = m_Width.GetValue(), length = m_Length.GetValue();
    gc->PushState();
    gc->Translate(width / 2 - b, length / 2 - b);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 6.2831853);
    gc->DrawRoundedRectangle(-width / 2, -length / 2, width, length, m_RoundingRadius.GetValue());
    if (IsSelected())
        DrawRotatedBoxMarks(gc, width, length);
    gc->PopState();
}
