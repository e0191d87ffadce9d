/*
 * Stores a line as centre, length and angle, and works with its two end points when it is hit or
 * dragged. GetEnds derives the ends from the stored values; HitTest uses them to find a handle,
 * and DragHandle replaces the end that m_HandleMode names and converts the pair back. The box
 * depends on both length and angle, so UpdateSize has to follow a change to either.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectLine, poDrawObject);

namespace
{
const double kDegreesPerRadian = 57.29578;
}

poDrawObjectLine::poDrawObjectLine()
{
    m_Type.SetValue("Line");
    m_Name.SetValue(_("New Line"));
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_LineWeight.Init(this, "Line Weigth", wxPG_LABEL, 0, 3);
    m_LineWeight.SetRange(1, 30);
    AddProperty(&m_LineWeight);
    m_Length.Init(this, "Length", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 200);
    AddProperty(&m_Length);
    // Unlike a turned box, a line notifies on rotation as well, because its box changes with the
    // angle.
    m_Rotation.Init(this, "Rotation", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_Rotation);
    UpdateSize();
}

poDrawObject* poDrawObjectLine::CreateNew()
{
    return new poDrawObjectLine;
}

void poDrawObjectLine::OnPropertyChanged(const wxString&)
{
    UpdateSize();
}

void poDrawObjectLine::UpdateSize()
{
    // The box holds the line whichever way it points: a line turned past
    // 90 degrees is as wide as one turned short of it.
    KeepWithinPlan(m_Length);
    KeepWithinPlan(m_Rotation);
    const double r = m_Rotation.GetValue() / kDegreesPerRadian;
    const double length = m_Length.GetValue();
    // A length of 200 gives about 173 × 100 at 30 degrees and, thanks to fabs, the same at 150
    // degrees, where the cosine is negative.
    SetSize(static_cast<float>(std::fabs(length * std::cos(r))), static_cast<float>(std::fabs(length * std::sin(r))),
            false);
}

void poDrawObjectLine::GetEnds(double* x1, double* y1, double* x2, double* y2) const
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const double r = m_Rotation.GetValue() / kDegreesPerRadian;
    // Each end lies half the length from the centre: with the centre at (100, 100), length 200 and
    // rotation 90, end 1 is (100, 0) and end 2 is (100, 200).
    const double h = m_Length.GetValue() / 2.0;
    *x1 = x - std::cos(r) * h;
    *y1 = y - std::sin(r) * h;
    *x2 = x + std::cos(r) * h;
    *y2 = y + std::sin(r) * h;
}

bool poDrawObjectLine::HitTest(double px, double py)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetEnds(&x1, &y1, &x2, &y2);
    if (IsSelected())
    {
        // During a drag any point counts as a hit, so the line is not lost when the pointer runs
        // ahead of it.
        if (m_HandleGrabbed)
            return true;
        int handle = 0;
        if (std::hypot(px - x1, py - y1) < 5)
            handle = 1;
        else if (std::hypot(px - x2, py - y2) < 5)
            handle = 2;
        if (handle)
        {
            // Moving one end while the other stays shifts the centre too, so the position is
            // listed beside length and rotation.
            GrabHandle(handle, {&m_Length, &m_Rotation, &m_Position});
            return true;
        }
    }
    ReleaseHandle();
    return IsNearSegment(px, py, 20, x1, y1, x2, y2);
}

void poDrawObjectLine::DragHandle(double px, double py)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetEnds(&x1, &y1, &x2, &y2);
    if (m_HandleMode == 1)
    {
        x1 = px;
        y1 = py;
    }
    else if (m_HandleMode == 2)
    {
        x2 = px;
        y2 = py;
    }
    const float dx = static_cast<float>(x2 - x1);
    const float dy = static_cast<float>(y2 - y1);
    // Ends 100 apart in both directions give 45 degrees and a length of about 141. A vertical line
    // divides by zero, which yields an infinity and so plus or minus 90 degrees; two equal ends
    // give 0 / 0, a NaN, and the drag is dropped below before any property is set.
    const float angle = std::atan(dy / dx);
    float length = std::sqrt(dx * dx + dy * dy);
    if (std::isnan(angle) || std::isnan(length))
        return;
    // At this minimum the grab circles of radius 5 around the two ends do not overlap.
    if (length < 50)
        length = 50;
    SetPosition(static_cast<float>(x1 + dx / 2.0), static_cast<float>(y1 + dy / 2.0), false);
    m_Rotation.SetValue(angle / 3.14159265 * 180.0);
    m_Length.SetValue(length);
    // The box is brought up to date before the change is announced.
    UpdateSize();
    AnnounceChange();
}

void poDrawObjectLine::Rotate90()
{
    m_Rotation.SetValue(TurnedBy90(m_Rotation.GetValue()));
    // A quarter turn swaps the computed box sides, for example 200 × 0 to 0 × 200.
    UpdateSize();
}

void poDrawObjectLine::DrawObject(wxGraphicsContext* gc, float)
{
    const wxColour colour = IsSelected() ? SelectedColour() : m_Color.GetValue();
    gc->SetPen(wxPen(colour, static_cast<int>(m_LineWeight.GetValue()), wxPENSTYLE_SOLID));
    const double b = GetBorder();
    const double half = m_Length.GetValue() / 2.0;
    gc->PushState();
    // The centre comes from the box, not from the length, because the box narrows as the line
    // turns; from there the line is drawn flat along the turned x axis.
    gc->Translate(GetWidth() / 2.0 - b, GetHeight() / 2.0 - b);
    gc->Rotate(m_Rotation.GetValue() / kDegreesPerRadian);
    gc->StrokeLine(-half, 0, half, 0);
    if (IsSelected())
    {
        gc->SetPen(wxPen(GetSelectionBlueColour(), 2, wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        DrawSelectionCross(gc, 0, 0);
        // The circles have the same radius of 5 within which HitTest grabs an end.
        gc->DrawEllipse(-half - 5, -5, 10, 10);
        gc->DrawEllipse(half - 5, -5, 10, 10);
    }
    gc->PopState();
}
