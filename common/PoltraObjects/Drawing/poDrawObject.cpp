/*
 * Gives the shapes on the plan view their shared properties, duplication, handle grabbing with
 * undo, and the geometry for bounds and hit tests. A shape's HitTest calls GrabHandle, which
 * stores the values about to change; DragHandle then alters them and AnnounceChange sends the
 * notice, after which Send has the shape recompute its box through UpdateSize. Duplicate relies on
 * two virtual calls, CreateNew for a default twin and CopyFrom for the values. The hit test and
 * the handle methods share the grab state.
 */
#include "common/PoltraObjects/Drawing/poDrawObject.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/Program/poGlobals.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <typeinfo>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObject, luCanvasObjectWithProperties);

poDrawObject::poDrawObject()
{
    SetXmlName("DrawObject");
    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);
    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, _("New Draw Object"));
    AddProperty(&m_Name);
    m_Location.Init(this, "Location", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Location);
    // The object type by which pools and lists find drawings.
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Draw Object");
    AddProperty(&m_Description);
    m_Type.Init(this, "Type", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN, "Unknown");
    AddProperty(&m_Type);
    m_PlanViewCategory.Init(this, "Plan view");
    AddProperty(&m_PlanViewCategory);
    m_Position.Init(this, "Position", false, luPROPERTY_LIST_COLUMN);
    AddProperty(&m_Position);
    m_InformationCategory.Init(this, "Object Information");
    AddProperty(&m_InformationCategory);
    m_DrawOnTop.Init(this, "Draw On Top", wxPG_LABEL, luPROPERTY_LIST_COLUMN, false);
    AddProperty(&m_DrawOnTop);
    SetSize(50, 50, false);
    SetUndoController(g_UndoController);
    // Selected, a drawing shows its values in the grid to be edited there.
    SetPropertyGrid(g_PropertyGrid);
}

poDrawObject::poDrawObject(int) {}

// UpdateSize runs after every notice sent here, so an override of it that called Send itself would
// recurse without end.
void poDrawObject::Send(wxEventType type, void* clientData, int value, const wxString& text)
{
    luObjectWithProperties::Send(type, clientData, value, text);
    UpdateSize();
}

void poDrawObject::AppendContextMenu(wxMenu* menu)
{
    if (menu && IsSelected())
        menu->Append(ID_DUPLICATE, _("Duplicate"), _("Create a copy"));
}

void poDrawObject::OnContextMenuCommand(wxCommandEvent& command, wxWindow*)
{
    if (command.GetId() == ID_DUPLICATE)
        Duplicate();
}

poDrawObject* poDrawObject::Duplicate()
{
    poDrawObject* copy = CreateNew();
    if (!copy)
        return nullptr;
    copy->CopyFrom(this);
    double x = 0, y = 0;
    GetPosition(&x, &y);
    // CopyFrom works on the position property too, so the shift has to come after it: a drawing at
    // (20, 30) gets its copy at (120, 130).
    copy->SetPosition(static_cast<float>(x + 100), static_cast<float>(y + 100), false);
    // With a notice: the plan view and the grid must not keep the original
    // as selected, or the next Delete takes it with the copy.
    SetSelected(false, true, 0);
    if (g_Pool)
        g_Pool->Add(copy, true, false);
    copy->SetSelected(true, true, 0);
    copy->UpdateSize();
    if (!g_Pool)
    {
        // Without a show there is nobody to own the copy.
        delete copy;
        return nullptr;
    }
    return copy;
}

void poDrawObject::CopyFrom(luObjectWithProperties* source)
{
    if (!source || source == this)
        return;
    for (luProperty* own : GetPropertyList())
    {
        luProperty* theirs = source->FindProperty(own->GetName());
        if (!theirs || own->IsCategory())
            continue;
        // Value for value where both are of one kind: a text round trip
        // would cut numbers to the decimals they are shown with.
        void* value = typeid(*own) == typeid(*theirs) ? theirs->CloneValue() : nullptr;
        if (value)
        {
            own->RestoreValue(value);
            own->FreeValue(value);
            own->SetChanged(true);
        }
        else if (!theirs->HasChildren())
        {
            // Text is the fallback for differing types or a null clone; a property with children
            // is not written this way.
            own->SetVariant(wxVariant(theirs->GetValueAsString()), 0);
        }
        own->SetFlags(theirs->GetFlags());
    }
}

void poDrawObject::UpdateSize() {}

void poDrawObject::DragHandle(double, double) {}

poDrawObject* poDrawObject::CreateNew()
{
    return nullptr;
}

void poDrawObject::GetVisibleBounds(double* left, double* top, double* right, double* bottom)
{
    GetBox(left, top, right, bottom);
}

void poDrawObject::GetRotatedBounds(double width, double length, double degrees, double* left, double* top,
                                    double* right, double* bottom) const
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const double r = degrees / 57.29578;
    double c = std::fabs(std::cos(r));
    double s = std::fabs(std::sin(r));
    if (!std::isfinite(c) || !std::isfinite(s))
    {
        // An angle without a usable sine or cosine gets the largest value of both, so the bounds
        // still cover the box at whatever rotation.
        c = 1;
        s = 1;
    }
    // A quarter turn swaps the sides: width 100 and length 50 give c = 0 and s = 1, so the half
    // extents are 25 and 50.
    const double halfWidth = (width * c + length * s) / 2.0;
    const double halfHeight = (width * s + length * c) / 2.0;
    *left = x - halfWidth;
    *right = x + halfWidth;
    *top = y - halfHeight;
    *bottom = y + halfHeight;
}

bool poDrawObject::HitTestWithoutGrab(double x, double y)
{
    const bool grabbed = m_HandleGrabbed;
    const int mode = m_HandleMode;
    // A shape's HitTest may answer true at once while a handle is held, so the grab is cleared to
    // have the point itself tested.
    m_HandleGrabbed = false;
    m_GrabBlocked = true;
    const bool hit = HitTest(x, y);
    m_GrabBlocked = false;
    // HitTest may have called ReleaseHandle, which clears both fields, so both are put back.
    m_HandleGrabbed = grabbed;
    m_HandleMode = mode;
    return hit;
}

void poDrawObject::GrabHandle(int mode, std::initializer_list<luProperty*> changed)
{
    if (m_GrabBlocked)
        return;
    m_HandleGrabbed = true;
    m_HandleMode = mode;
    luUndoController* undo = GetUndoController();
    if (!undo)
        return;
    // The values are cloned now, before DragHandle changes them, so the step holds the state from
    // before the drag.
    undo->BeginStep();
    for (luProperty* property : changed)
        undo->AddChange(property, property->CloneValue());
}

void poDrawObject::ReleaseHandle()
{
    m_HandleGrabbed = false;
    m_HandleMode = 0;
}

void poDrawObject::KeepWithinPlan(luFloatProperty& value)
{
    const double limit = luCanvasPositionProperty::kMaxCoordinate;
    if (value.GetValue() > limit)
        value.SetValue(limit);
    else if (value.GetValue() < -limit)
        value.SetValue(-limit);
}

double poDrawObject::TurnedBy90(double degrees)
{
    // 270 gives 360 and wraps to 0, 300 gives 30; a sum below 360, negative ones included, is
    // returned as it is.
    const double turned = degrees + 90;
    // fmod, not a loop: a huge angle from a file would never come down.
    return turned >= 360 ? std::fmod(turned, 360.0) : turned;
}

void poDrawObject::AnnounceChange()
{
    Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

void poDrawObject::DrawSelectionCross(wxGraphicsContext* gc, double cx, double cy)
{
    gc->StrokeLine(cx - 5, cy - 5, cx + 5, cy + 5);
    gc->StrokeLine(cx - 5, cy + 5, cx + 5, cy - 5);
}

bool poDrawObject::IsNearSegment(double px, double py, int tolerance, double x1, double y1, double x2, double y2)
{
    // A vertical segment divides by zero, and the infinite slope gives an angle of 90 degrees, so
    // it needs no case of its own.
    const float angle = std::atan(static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1));
    const float dx = static_cast<float>(x1 - px);
    const float dy = static_cast<float>(y1 - py);
    float distance = 0.0f;
    // The first end point itself lies on the line.
    if (dx != 0.0f || dy != 0.0f)
        distance = std::fabs(std::sin(angle - std::atan(dy / dx)) * std::sqrt(dx * dx + dy * dy));
    // For the segment (0, 0) to (10, 0) and the point (5, 3) the distance is 3. The negated test
    // also turns away NaN, which a zero-length segment yields for a point off it.
    if (!(distance <= static_cast<float>(tolerance)))
        return false;
    // The distance is to the endless line, so the box keeps out points beyond the ends: with
    // tolerance 5, (20, 0) lies on the line above but past the limit of 15.
    const double minX = std::trunc(std::min(x1, x2)) - tolerance;
    const double maxX = std::trunc(std::max(x1, x2)) + tolerance;
    const double minY = std::trunc(std::min(y1, y2)) - tolerance;
    const double maxY = std::trunc(std::max(y1, y2)) + tolerance;
    return px >= minX && px <= maxX && py >= minY && py <= maxY;
}
