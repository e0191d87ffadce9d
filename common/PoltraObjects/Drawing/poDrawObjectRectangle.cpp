/*
 * Sets up the properties of a filled rectangle and paints it, while sizing, hit testing and
 * dragging come from the rotated-box base. That base reads Width, Length and Rotation, so the
 * constructor initialises all three before it calls UpdateSize.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectRectangle, poDrawObject);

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
    // Needs no notification, since the box size is width × length at any angle.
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

void poDrawObjectRectangle::DrawObject(wxGraphicsContext* gc, float)
{
    // Selection recolours the outline; the fill keeps its own colour.
    const wxColour colour = IsSelected() ? SelectedColour() : m_Color.GetValue();
    gc->SetPen(wxPen(colour, static_cast<int>(m_LineWeight.GetValue()), wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(m_FillColor.GetValue(), wxBRUSHSTYLE_SOLID));
    const double b = GetBorder();
    const double width = m_Width.GetValue(), length = m_Length.GetValue();
    gc->PushState();
    // With the origin at the centre of the box, the rotation turns the rectangle in place and its
    // corner lies at minus half its size.
    gc->Translate(width / 2 - b, length / 2 - b);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 6.2831853);
    gc->DrawRoundedRectangle(-width / 2, -length / 2, width, length, m_RoundingRadius.GetValue());
    // Drawn before PopState, so the marks turn with the rectangle, and after it, because they
    // replace the pen and brush.
    if (IsSelected())
        DrawRotatedBoxMarks(gc, width, length);
    gc->PopState();
}
