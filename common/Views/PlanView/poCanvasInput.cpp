// The plan view's mouse and keyboard: the part of poCanvas that turns
// presses, drags, wheel notches and keys into selections, moves and
// commands.
#include "common/Views/PlanView/poCanvas.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

#include <wx/menu.h>

#include <cmath>

namespace
{
// Gives null for an object of another kind. The callers here use the result unchecked, so what
// m_Objects holds must be canvas objects.
luCanvasObjectWithProperties* AsCanvasObject(luObjectWithProperties* object)
{
    return dynamic_cast<luCanvasObjectWithProperties*>(object);
}
} // namespace

void poCanvas::SetCursorForMode()
{
    SetCursor(wxCursor(IsPanMode() ? wxCURSOR_SIZING : wxCURSOR_ARROW));
}

// Runs the mouse as a state machine in m_MouseState. A left press gives PRESSED, and leaving the
// press point turns it into DRAGGING, BAND or PANNING. The release decides by the state reached
// whether it was a click, a move or a band. The mouse and press points are kept in world units, so
// they stay on the same spot of the plan while the view pans or zooms.
void poCanvas::OnMouse(wxMouseEvent& event)
{
    m_InputSinceRepaint = true;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW)
    {
        // Ends whatever was under way, as the release may never arrive here. Until the next enter
        // event the OUTSIDE state makes the handler return early, and a button still held on
        // re-entry continues nothing, since entering gives IDLE.
        SetCursor(wxCursor(wxCURSOR_ARROW));
        m_MouseState = MOUSE_OUTSIDE;
        EndDrag();
        m_SpacePan = false;
        m_RepaintRequested = true;
        return;
    }
    if (type == wxEVT_ENTER_WINDOW)
    {
        if (IsPanMode())
            SetCursor(wxCursor(wxCURSOR_SIZING));
        m_MouseState = MOUSE_IDLE;
    }
    if (m_MouseState == MOUSE_OUTSIDE)
        return;
    m_View.ScreenToWorld(event.GetX(), event.GetY(), &m_MouseX, &m_MouseY);

    if (type == wxEVT_LEFT_DOWN)
    {
        // A handle is grabbed afresh by each left press that leaves its
        // point; none held from before may take this drag.
        ReleaseHandles();
        m_MouseState = MOUSE_PRESSED;
        m_PressX = m_MouseX;
        m_PressY = m_MouseY;
    }
    else if (type == wxEVT_LEFT_UP)
    {
        // Mouse events do not climb to parent windows by themselves. Both calls are needed for the
        // parents to see the release as well.
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
        event.Skip();
        // Still PRESSED means the mouse never started a drag or band, so the release counts as a
        // click.
        if (m_MouseState == MOUSE_PRESSED)
            OnLeftClick(event, false);
        else if (m_MouseState == MOUSE_DRAGGING)
            EndDrag();
        else if (m_MouseState == MOUSE_BAND)
            EndRubberBand();
        ReleaseHandles();
        m_MouseState = MOUSE_IDLE;
    }
    else if (type == wxEVT_RIGHT_DOWN)
    {
        SetCursor(wxCursor(wxCURSOR_SIZING));
        m_MouseState = MOUSE_PANNING;
        m_PressX = m_MouseX;
        m_PressY = m_MouseY;
    }
    else if (type == wxEVT_LEFT_DCLICK)
    {
        // The toolkit sends the double click in place of the second press, so the press point is
        // set here too. The release that follows then runs OnLeftClick on this point.
        m_MouseState = MOUSE_PRESSED;
        m_PressX = m_MouseX;
        m_PressY = m_MouseY;
        OnDoubleClick();
    }
    else if (type == wxEVT_RIGHT_UP)
    {
        OnRightUp();
    }
    else if (type == wxEVT_MOTION)
    {
        if (event.Dragging())
        {
            event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
            event.Skip();
        }
        switch (m_MouseState)
        {
        case MOUSE_PRESSED:
            if (m_SpacePan)
            {
                // The press point is not moved on here. Panning by press minus mouse brings the
                // pressed spot back under the cursor: pressed at 100 and now at 110, the view
                // shifts by -10 and the same pixel reads 100 again.
                PanBy(static_cast<float>(m_PressX - m_MouseX), static_cast<float>(m_PressY - m_MouseY), 0);
                m_FitAll = false;
            }
            else if (std::fabs(static_cast<float>(m_MouseX - m_PressX)) > 2 ||
                     std::fabs(static_cast<float>(m_MouseY - m_PressY)) > 2)
            {
                LeavePressPoint(event);
            }
            break;
        case MOUSE_BAND: m_View.EdgePan(m_MouseX, m_MouseY), m_Dirty = true; break;
        case MOUSE_DRAGGING:
            // Here the view stands still and the objects move, so the press point must follow the
            // mouse. Otherwise each motion would add the whole distance again.
            DragMove(m_MouseX - m_PressX, m_MouseY - m_PressY);
            m_PressX = m_MouseX;
            m_PressY = m_MouseY;
            break;
        case MOUSE_PANNING:
            PanBy(static_cast<float>(m_PressX - m_MouseX), static_cast<float>(m_PressY - m_MouseY), 0);
            m_FitAll = false;
            break;
        default: break;
        }
    }
    else if (type == wxEVT_MOUSEWHEEL)
    {
        // A notch that arrives while the last zoom still runs is dropped.
        if (m_View.GetZoomValue().IsRunning())
            return;
        OnWheel(event);
    }
    m_RepaintRequested = true;
}

// Lets go of the handles of all drawings, selected or not. It runs at both press and release, so
// that LeavePressPoint sees only a handle grabbed by the current drag.
void poCanvas::ReleaseHandles()
{
    for (luObjectWithProperties* object : m_Objects)
    {
        if (poDrawObject* drawing = dynamic_cast<poDrawObject*>(object))
            drawing->SetHandleGrabbed(false);
    }
}

void poCanvas::OnWheel(const wxMouseEvent& event)
{
    // Without this test a rotation of 0 would fall into the branch that zooms out.
    if (event.GetWheelRotation() == 0)
        return;
    m_FitAll = false;
    // A pan by nothing fixes the centre where it is now and records it as the start of the
    // movement, which ComputeOverview reads.
    m_View.PanBy(0, 0, 0);
    const float zoom = m_View.GetZoom();
    // Zoom is world units per pixel, so dividing comes closer: from 1, a notch forward gives about
    // 0.926 and a notch back 1.08.
    SetZoom(event.GetWheelRotation() > 0 ? zoom / 1.08f : zoom * 1.08f, 30);
}

void poCanvas::OnDoubleClick()
{
    luObjectWithProperties* hit = HitTest(m_MouseX, m_MouseY);
    if (!hit)
        return;
    SelectOnly(hit);
    // The first double click on an object clears m_FitAll; further ones on the same object flip it
    // before ZoomToFit runs.
    if (hit == m_LastZoomedObject)
    {
        m_FitAll = !m_FitAll;
    }
    else
    {
        m_LastZoomedObject = hit;
        m_FitAll = false;
    }
    ZoomToFit();
}

void poCanvas::OnRightUp()
{
    SetCursorForMode();
    // The pan is over before the menu opens, so no motion after it can go on panning.
    m_MouseState = MOUSE_IDLE;
    luObjectWithProperties* hit = HitTest(m_MouseX, m_MouseY);
    if (!hit || !hit->IsSelected())
        return;
    std::unique_ptr<wxMenu> menu = BuildContextMenu(hit);
    ShowMenu(*menu);
}

// Decides what a left press becomes once the mouse is more than 2 world units away: a pan, a
// rubber band, the drag of a drawing's handle or a move of the selected objects.
void poCanvas::LeavePressPoint(const wxMouseEvent& event)
{
    if (IsPanMode())
    {
        m_MouseState = MOUSE_PANNING;
        return;
    }
    // Tests the press point and not the mouse, which has already moved on and may be over
    // something else.
    m_GrabbedObject = HitTest(m_PressX, m_PressY, true);
    // DragMove's caller advances m_PressX and m_PressY at every motion, so the start is kept apart
    // for the band and for snapping.
    m_DragStartX = m_PressX;
    m_DragStartY = m_PressY;
    if (m_View.Options().m_DragLock || !m_GrabbedObject)
    {
        m_MouseState = MOUSE_BAND;
        // With Ctrl held the band adds to the present selection.
        if (!event.ControlDown())
            SelectOnly(nullptr);
        return;
    }
    poDrawObject* drawing = dynamic_cast<poDrawObject*>(m_GrabbedObject);
    if (drawing && drawing->IsHandleGrabbed())
    {
        // The state stays PRESSED for a handle, so each later motion beyond the 2 units comes
        // through here again and drags it further.
        SelectOnly(drawing);
        double x = m_MouseX, y = m_MouseY;
        if (m_View.Options().m_SnapToGrid)
            m_View.SnapIfClose(m_MouseX, m_MouseY, &x, &y);
        drawing->DragHandle(x, y);
        return;
    }
    // Settles the selection first, because the undo step and the move below both work on the
    // selected objects. It can also run a button's command, hence the second look at
    // m_GrabbedObject.
    OnLeftClick(event, true);
    if (!m_GrabbedObject)
        return;
    m_MouseState = MOUSE_DRAGGING;
    AsCanvasObject(m_GrabbedObject)->GetPosition(&m_GrabStartX, &m_GrabStartY);
    if (g_UndoController)
    {
        // The whole drag is one step holding the places before it.
        g_UndoController->BeginStep();
        for (luObjectWithProperties* object : m_Objects)
        {
            if (!object->IsSelected())
                continue;
            luCanvasPositionProperty& position = AsCanvasObject(object)->GetPositionProperty();
            g_UndoController->AddChange(&position, position.CloneValue());
        }
    }
}

// Handles a click, or with drag set the start of a move. The order counts: canvas buttons first,
// then points for an arrangement, then the modifier keys, then the selection. While arranging, the
// buttons do not respond and a click goes to Pick.
void poCanvas::OnLeftClick(const wxMouseEvent& event, bool drag)
{
    // The buttons are tested in client pixels, the objects below in world units.
    const int button = m_Buttons.HitTest(event.GetX(), event.GetY());
    if (button >= 0 && !m_Arranging)
    {
        OnCanvasButton(button);
        m_RepaintRequested = true;
        return;
    }
    if (m_Arranging)
    {
        Pick(m_MouseX, m_MouseY);
        return;
    }
    luObjectWithProperties* hit = HitTest(m_PressX, m_PressY);
    if (event.ShiftDown())
        return;
    if (event.ControlDown())
    {
        if (hit)
            hit->SetSelected(!hit->IsSelected(), true, 0);
        return;
    }
    if (drag)
    {
        // An object already selected leaves the selection alone, so that all selected objects move
        // together.
        if (hit && !hit->IsSelected())
            SelectOnly(hit);
        return;
    }
    if (hit != m_LastZoomedObject)
        m_SelectionChanged = true;
    SelectOnly(hit);
}

// Moves the selected objects by the step since the last motion. They are flagged as moved, which
// takes them out of the cached scene and has PaintView draw them live.
void poCanvas::DragMove(double dx, double dy)
{
    if (!m_GrabbedObject || m_View.Options().m_DragLock)
        return;
    luCanvasObjectWithProperties* grabbed = AsCanvasObject(m_GrabbedObject);
    if (m_View.Options().m_SnapToGrid)
    {
        double x = 0, y = 0;
        grabbed->GetPosition(&x, &y);
        // The target is taken from the whole distance since the grab, not from the last step. With
        // a grid of 50 and a start at 100, small steps of 5 would each snap back from 105 to 100,
        // while a total of 40 gives 140, which snaps to 150.
        dx = m_View.SnapDragged(m_GrabStartX + (m_MouseX - m_DragStartX)) - x;
        dy = m_View.SnapDragged(m_GrabStartY + (m_MouseY - m_DragStartY)) - y;
    }
    m_MovedObjects.Clear();
    for (luObjectWithProperties* object : m_Objects)
    {
        if (!object->IsSelected())
            continue;
        luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object);
        canvasObject->MoveBy(dx, dy);
        canvasObject->SetMoved(true);
        m_MovedObjects.Append(object);
    }
    // The scene is drawn again once, without the moved objects. This has to follow SetMoved, or
    // they would stay in the picture at their old places.
    if (!m_DragStarted)
    {
        m_DragStarted = true;
        UpdateSceneCache();
    }
    m_View.EdgePan(m_MouseX, m_MouseY);
}

void poCanvas::EndDrag()
{
    m_GrabbedObject = nullptr;
    // Works on a copy with the member already emptied, as the notices sent below may reach back
    // into the canvas.
    const luObjectWithPropertiesPool moved = m_MovedObjects;
    m_MovedObjects.Clear();
    for (luObjectWithProperties* object : moved)
    {
        // A notice may delete another moved object; the canvas then forgets
        // it before it is reached here.
        if (!m_Objects.Contains(object))
            continue;
        AsCanvasObject(object)->SetMoved(false);
        object->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    }
    m_DragStarted = false;
    // The objects have new places, so the visible lists are gathered again before the scene is
    // drawn with them in it.
    m_Dirty = true;
    UpdateSceneCache();
}

void poCanvas::EndRubberBand()
{
    const int x = static_cast<int>(m_DragStartX), y = static_cast<int>(m_DragStartY);
    const wxRect band(x, y, static_cast<int>(m_MouseX - m_DragStartX), static_cast<int>(m_MouseY - m_DragStartY));
    // A band drawn leftwards, or with no width, is passed as touching; PaintView shows that kind
    // with a dashed outline.
    const bool touching = !(m_MouseX > m_DragStartX);
    // Selecting may change m_Objects, so the walk uses a copy and skips what has left the canvas.
    const luObjectWithPropertiesPool shown = m_Objects;
    for (luObjectWithProperties* object : shown)
    {
        if (!m_Objects.Contains(object))
            continue;
        if (IsDrawObject(object) && m_View.Options().m_DisableSelectDrawObject)
            continue;
        if (AsCanvasObject(object)->IntersectsRect(band, touching))
            object->SetSelected(true, true, 0);
    }
    m_FitAll = false;
    UpdateSceneCache();
}

void poCanvas::OnCanvasButton(int index)
{
    switch (index)
    {
    case 0:
    case 1:
        m_View.PanBy(0, 0, 0);
        SetZoom(index == 0 ? m_View.GetZoom() * 1.25f : m_View.GetZoom() / 1.25f, 125);
        m_FitAll = false;
        break;
    case 2: m_ButtonState ^= 1; break;
    case 3:
        // Fits by the present flag and then flips it for the next press; OnDoubleClick flips
        // first.
        ZoomToFit();
        m_FitAll = !m_FitAll;
        break;
    case 4:
    {
        std::unique_ptr<wxMenu> menu = BuildOptionsMenu();
        ShowMenu(*menu);
        break;
    }
    case 5:
    {
        std::unique_ptr<wxMenu> menu = BuildDrawingsMenu();
        ShowMenu(*menu);
        break;
    }
    default: break;
    }
    SetCursorForMode();
}

void poCanvas::OnKeyDown(wxKeyEvent& event)
{
    m_InputSinceRepaint = true;
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE)
    {
        // Holds until the key is released or the mouse leaves the window. Repeated key presses
        // only set it again.
        m_SpacePan = true;
        SetCursor(wxCursor(wxCURSOR_SIZING));
        return;
    }
    if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE)
    {
        AskToDelete();
        return;
    }
    // The arrows pan on their release. Their press stays here: passed on,
    // the toolkit would move the keyboard to the next control, and the
    // release (and every key after it) would go there.
    if (key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN)
        return;
    event.Skip();
}

void poCanvas::OnKeyUp(wxKeyEvent& event)
{
    m_InputSinceRepaint = true;
    switch (event.GetKeyCode())
    {
    case WXK_SPACE:
        m_SpacePan = false;
        SetCursor(wxCursor(wxCURSOR_ARROW));
        break;
    // One release is one pan command, however long the key was held.
    case WXK_LEFT: RunCommand(ID_PAN_LEFT); break;
    case WXK_UP: RunCommand(ID_PAN_UP); break;
    case WXK_RIGHT: RunCommand(ID_PAN_RIGHT); break;
    case WXK_DOWN: RunCommand(ID_PAN_DOWN); break;
    default: event.Skip(); break;
    }
}
