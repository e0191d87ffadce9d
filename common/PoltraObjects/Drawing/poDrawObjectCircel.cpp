/*
 * Draws a filled circle and lets its radius be set by dragging. m_Radius is the one source of the
 * size: UpdateSize turns it into the box, HitTest and DrawObject read it directly, and HitTest
 * opens the grab that DragHandle then works on.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectCircel, poDrawObject);

poDrawObjectCircel::poDrawObjectCircel()
{
    m_Type.SetValue("Circel");
    m_Name.SetValue(_("New Circel"));
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_FillColor.Init(this, "Fill Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_FillColor);
    m_LineWeight.Init(this, "Line Weigth", wxPG_LABEL, 0, 1);
    m_LineWeight.SetRange(1, 30);
    AddProperty(&m_LineWeight);
    m_Radius.Init(this, "Radius", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 100);
    m_Radius.SetRange(0, 100000);
    AddProperty(&m_Radius);
    UpdateSize();
}

poDrawObject* poDrawObjectCircel::CreateNew()
{
    return new poDrawObjectCircel;
}

void poDrawObjectCircel::OnPropertyChanged(const wxString& key)
{
    if (key == "Object_InformationRadius")
        UpdateSize();
}

void poDrawObjectCircel::UpdateSize()
{
    const float diameter = 2.0f * static_cast<float>(m_Radius.GetValue());
    SetSize(diameter, diameter, false);
}

bool poDrawObjectCircel::HitTest(double px, double py)
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const double radius = m_Radius.GetValue();
    if (IsSelected())
    {
        // A held handle keeps the hit wherever the pointer goes, so a fast drag does not lose it.
        if (m_HandleGrabbed)
            return true;
        if (std::hypot(px - (x + radius), py - y) < 5)
        {
            // The circle's one handle keeps the handle number 0.
            GrabHandle(0, {&m_Radius});
            return true;
        }
    }
    ReleaseHandle();
    return std::hypot(px - x, py - y) <= radius;
}

void poDrawObjectCircel::DragHandle(double px, double)
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const double horizontal = std::trunc(px - x);
    // Only the horizontal distance counts: centre x 100 and pointer x 250.7 give 150, and a
    // pointer left of the centre gives 5. The limits come before the cast because a negative
    // number has no defined unsigned value.
    const unsigned radius = horizontal < 5 ? 5u : (horizontal > 100000 ? 100000u : static_cast<unsigned>(horizontal));
    m_Radius.SetValue(radius);
    // The box follows the radius before the notice goes out, so receivers find the two in
    // agreement.
    UpdateSize();
    AnnounceChange();
}

void poDrawObjectCircel::DrawObject(wxGraphicsContext* gc, float)
{
    const wxColour colour = IsSelected() ? SelectedColour() : m_Color.GetValue();
    gc->SetPen(wxPen(colour, static_cast<int>(m_LineWeight.GetValue()), wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(m_FillColor.GetValue(), wxBRUSHSTYLE_SOLID));
    const double b = GetBorder();
    const double radius = m_Radius.GetValue();
    gc->PushState();
    // The origin lies one border inside the box's corner; this moves it back, so the ellipse fills
    // the box. After PopState the cross has to subtract the border itself.
    gc->Translate(-b, -b);
    gc->DrawEllipse(0, 0, 2 * radius, 2 * radius);
    gc->PopState();
    if (IsSelected())
    {
        gc->SetPen(wxPen(GetSelectionBlueColour(), 2, wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        DrawSelectionCross(gc, radius - b, radius - b);
        gc->DrawEllipse(2 * radius - 7, radius - 7, 10, 10);
    }
}
