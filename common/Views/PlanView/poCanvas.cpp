/*
 * Shows the plan's objects in a panel and turns menu commands, keys and picked points into changes
 * of the view or of the objects. SetObjects fills the canvas and hooks m_ObjectEvents to each
 * object, whose notices keep the selection and work lists in step and set m_Dirty and
 * m_RepaintRequested. The tick in OnTimer turns those flags into a repaint and afterwards handles
 * closed dialogs, so a deletion the user was asked about happens there and not in the command.
 * Arranging runs over several events: StartArrange captures objects, Pick gathers points,
 * ApplyArrangement moves. Commands that move the whole plan work on g_Pool and must record the
 * undo step before the first object moves.
 */
#include "common/Views/PlanView/poCanvas.h"

#include "Library/Controls/luKeyboardFocus.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/Wizard/luWizard.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Wizards/poArrangeObjectsWizard.h"
#include "common/Wizards/poDrawObjectWizard.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

// When set, this hook replaces the modal run of a wizard and its result alone decides whether the
// wizard counts as finished; when empty, RunWizard runs it itself.
std::function<bool(luWizard& wizard)> poCanvas::s_RunWizard;
// When set, ShowMenu hands a menu to this hook in place of the toolkit's own popup.
std::function<void(wxWindow* window, wxMenu& menu)> poCanvas::s_PopupMenu;

namespace
{
// Gives null for a null object and for pool objects that have no place on the plan; loops over
// g_Pool must test the result, while loops over m_Objects need not, as SetObjects has filtered
// them.
luCanvasObjectWithProperties* AsCanvasObject(luObjectWithProperties* object)
{
    return dynamic_cast<luCanvasObjectWithProperties*>(object);
}

// Every canvas there is, for the host's ticks; GUI thread.
std::vector<poCanvas*>& AllCanvases()
{
    static std::vector<poCanvas*> canvases;
    return canvases;
}

// Kept apart from the canvases so that one created after SetTickedByHost also follows the setting:
// the constructor reads it and stops its timer.
bool g_TickedByHost = false;

// A move of the whole plan sets places without the notice an edit sends;
// the property grid and the lists learn of new places only from notices.
// The pool's list is copied first, as a notice may change it.
void AnnounceNewPlaces(luPool* pool)
{
    const std::vector<luObjectWithProperties*> all = pool->GetList()->GetVector();
    for (luObjectWithProperties* object : all)
        if (pool->Contains(object) && AsCanvasObject(object))
            object->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

// Without the hook both tests must hold: the wizard ran to its end and its return code is wxID_OK.
bool RunWizard(luWizard& wizard)
{
    if (poCanvas::s_RunWizard)
        return poCanvas::s_RunWizard(wizard);
    return wizard.Run() && wizard.GetReturnCode() == wxID_OK;
}
} // namespace

bool poCanvas::IsDrawObject(const luObjectWithProperties* object)
{
    return dynamic_cast<const poDrawObject*>(object) != nullptr;
}

// The timer id 6000 given here must equal the one in the Bind of wxEVT_TIMER below, or OnTimer
// would get no ticks from the timer. The view starts with the program's grid size.
poCanvas::poCanvas(wxWindow* parent, int id, const wxString&)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER | wxWANTS_CHARS, "panel"),
      m_View(static_cast<float>(g_GridSize)), m_Timer(this, 6000)
{
    // Tells the toolkit that the paint handler covers the whole area, so it does not erase the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_View.SetClientSize(GetClientSize().GetWidth(), GetClientSize().GetHeight());
    Bind(wxEVT_TIMER, &poCanvas::OnTimer, this, 6000);
    Bind(wxEVT_SIZE, &poCanvas::OnSize, this);
    Bind(wxEVT_PAINT, &poCanvas::OnPaint, this);
    Bind(wxEVT_MENU, &poCanvas::OnMenu, this);
    Bind(wxEVT_KEY_DOWN, &poCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &poCanvas::OnKeyUp, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
                             wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &poCanvas::OnMouse, this);
    // These four are bound on m_ObjectEvents and not on the panel, as that is the handler
    // SetObjects passes to each object with AddReference.
    m_ObjectEvents.Bind(luEVT_PROPERTY_CHANGED, &poCanvas::OnObjectChanged, this);
    m_ObjectEvents.Bind(luEVT_OBJECT_SELECTED, &poCanvas::OnObjectSelected, this);
    m_ObjectEvents.Bind(luEVT_OBJECT_DESELECTED, &poCanvas::OnObjectDeselected, this);
    m_ObjectEvents.Bind(luEVT_OBJECT_DELETED, &poCanvas::OnObjectDeleted, this);
    luKeyboardFocus::MakeView(this);

    // Plain letters without a modifier. As accelerators they arrive as wxEVT_MENU in OnMenu, just
    // like a click on the menu item with the same id, so key and menu share one path through
    // RunCommand.
    const struct
    {
        int m_Key;
        int m_Command;
    } keys[] = {{'G', ID_GRID_ON},          {'S', ID_SNAP_TO_GRID},      {'L', ID_DRAG_LOCK},
                {'M', ID_SHOW_MOUSE_POSITION}, {'C', ID_SHOW_CONNECTIONS}, {'D', ID_SHOW_DETAILS},
                {'A', ID_ARRANGE},          {'O', ID_ADD_DRAW_OBJECT},   {'Z', ID_ZOOM_TO_FIT}};
    // The count 9 stands here, in the loop and in the table below; a new key needs all three
    // changed together with the list above.
    wxAcceleratorEntry entries[9];
    for (int i = 0; i < 9; ++i)
        entries[i].Set(wxACCEL_NORMAL, keys[i].m_Key, keys[i].m_Command);
    SetAcceleratorTable(wxAcceleratorTable(9, entries));
    // Started once in any case: the interval is what the host's ticks
    // carry.
    m_Timer.Start(50);
    if (g_TickedByHost)
        m_Timer.Stop();
    // Joins the list last, when the canvas is complete, so that TickAll can call it from then on.
    AllCanvases().push_back(this);
}

// Leaves the list of canvases first, so no host tick can reach it. ReleaseObjects must run before
// m_Objects is cleared, as it walks that list to unhook m_ObjectEvents; otherwise the objects
// would keep a handler that dies with the canvas.
poCanvas::~poCanvas()
{
    std::vector<poCanvas*>& canvases = AllCanvases();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
    m_Timer.Stop();
    ReleaseObjects();
    m_SelectedObjects.Clear();
    m_Objects.Clear();
}

// ---- the objects ----------------------------------------------------------

void poCanvas::AddChild(wxWindowBase* child)
{
    wxPanel::AddChild(child);
    // The canvas's only children are its dialogs (the delete question, the
    // grid size, the wizards), windows of their own: while one is open the
    // canvas still takes the keyboard on a click, which the toolkit would
    // refuse to a panel with children that take it.
    SetCanFocus(true);
}

void poCanvas::RemoveChild(wxWindowBase* child)
{
    wxPanel::RemoveChild(child);
    SetCanFocus(true);
}

// Replaces what the canvas shows. Objects that are not canvas objects are left out, and a null
// pool empties the view. The new list is built apart and compared with the old one, so that only a
// real change touches references, lists and flags.
void poCanvas::SetObjects(const luObjectWithPropertiesPool* objects)
{
    luObjectWithPropertiesPool next;
    if (objects)
    {
        next.Reserve(objects->GetCount());
        for (luObjectWithProperties* object : *objects)
        {
            if (AsCanvasObject(object))
                next.Append(object);
        }
    }
    // The same objects in the same order (the show gained or lost only
    // what this view does not draw, as in most slices of received data):
    // the scene and its visible lists stay as they are. Selection and
    // property changes reach the view through its objects' own events.
    if (next.GetCount() == m_Objects.GetCount() && std::equal(next.begin(), next.end(), m_Objects.begin()))
        return;
    // Objects no longer shown are let go of and leave every list.
    std::vector<luObjectWithProperties*> sortedNext(next.begin(), next.end());
    // Sorted by address just for the lookup: each test below is a binary search instead of a walk
    // through the whole list. The order of next, which HitTest and the equality test above depend
    // on, is left alone.
    std::sort(sortedNext.begin(), sortedNext.end());
    auto stays = [&](luObjectWithProperties* object)
    { return std::binary_search(sortedNext.begin(), sortedNext.end(), object); };
    for (luObjectWithProperties* object : m_Objects)
    {
        if (!stays(object))
        {
            object->RemoveReference(&m_ObjectEvents);
            // Forget leaves m_Objects as it is, so this loop over m_Objects stays valid; the list
            // is replaced as a whole further down.
            Forget(object);
        }
    }
    for (luObjectWithProperties* object : next)
        object->AddReference(&m_ObjectEvents);
    m_Objects = next;
    m_VisibleObjects.Clear();
    m_VisibleDrawObjects.Clear();
    // Selected objects that were handed over again (a reload) stay listed;
    // new ones that are already selected join the list.
    std::unordered_set<const luObjectWithProperties*> listed(m_SelectedObjects.begin(), m_SelectedObjects.end());
    for (luObjectWithProperties* object : m_Objects)
    {
        // insert reports true only for an object not yet listed, so neither one kept from before
        // nor one that occurs twice in m_Objects is listed a second time.
        if (object->IsSelected() && listed.insert(object).second)
            m_SelectedObjects.Append(object);
    }
    m_Dirty = true;
    m_RepaintRequested = true;
}

// Takes one object out of the view without deleting it. Null or an object not shown changes
// nothing.
void poCanvas::RemoveObject(luObjectWithProperties* object)
{
    // One search of the shown objects and of each list, so that a removal
    // costs the same however many objects the view keeps showing (Remove
    // Selected of thousands of universes used to hand every other object
    // over again for each one).
    std::vector<luObjectWithProperties*>& objects = m_Objects.GetVector();
    const auto at = std::find(objects.begin(), objects.end(), object);
    if (!object || at == objects.end())
        return;
    // Starts at the first match, since nothing before it can match, and drops further entries of
    // the same object too. Reference and remaining lists follow, so no list keeps the pointer.
    objects.erase(std::remove(at, objects.end(), object), objects.end());
    object->RemoveReference(&m_ObjectEvents);
    Forget(object);
}

// Only unhooks the events; m_Objects keeps its entries, and the destructor clears it afterwards.
void poCanvas::ReleaseObjects()
{
    for (luObjectWithProperties* object : m_Objects)
        object->RemoveReference(&m_ObjectEvents);
}

// Strikes the object from every working list and pointer of the canvas except m_Objects, which the
// callers handle themselves. It compares addresses and never looks into the object, so
// OnObjectDeleted can use it for one that is already being destroyed.
void poCanvas::Forget(luObjectWithProperties* object)
{
    for (luObjectWithPropertiesPool* list : {&m_SelectedObjects, &m_VisibleObjects, &m_VisibleDrawObjects,
                                             &m_MovedObjects, &m_ArrangeObjects, &m_PendingDelete})
    {
        std::vector<luObjectWithProperties*>& entries = list->GetVector();
        entries.erase(std::remove(entries.begin(), entries.end(), object), entries.end());
    }
    if (m_GrabbedObject == object)
    {
        m_GrabbedObject = nullptr;
        // A drag has nothing left to move once its object is gone; other mouse states do not
        // depend on m_GrabbedObject here and stay.
        if (m_MouseState == MOUSE_DRAGGING)
            m_MouseState = MOUSE_IDLE;
    }
    if (m_LastZoomedObject == object)
        m_LastZoomedObject = nullptr;
    m_Dirty = true;
    m_RepaintRequested = true;
}

void poCanvas::OnObjectDeleted(wxCommandEvent& event)
{
    // The object is past its own destructors: it is only compared, never
    // looked at as what it was.
    const wxObject* gone = event.GetEventObject();
    for (luObjectWithProperties* object : m_Objects)
    {
        if (static_cast<const wxObject*>(object) == gone)
        {
            luObjectWithProperties* entry = object;
            // Repeats until no entry is left, in case the object was listed more than once. The
            // list changes under the outer loop, so the function must return without going on to
            // the next element.
            while (m_Objects.DeleteObject(entry))
            {
            }
            Forget(entry);
            return;
        }
    }
    // Reached when the object is no longer in m_Objects but may still stand in a selection or work
    // list. Forget clears all of them at once, hence the return after the first match.
    for (luObjectWithPropertiesPool* list : {&m_SelectedObjects, &m_MovedObjects, &m_ArrangeObjects, &m_PendingDelete})
    {
        for (luObjectWithProperties* object : *list)
        {
            if (static_cast<const wxObject*>(object) == gone)
            {
                Forget(object);
                return;
            }
        }
    }
}

// Any property may alter the picture, so no attempt is made to see which one changed. Skip lets
// further handlers have the notice as well.
void poCanvas::OnObjectChanged(wxCommandEvent& event)
{
    m_Dirty = true;
    m_RepaintRequested = true;
    event.Skip();
}

// Keeps m_SelectedObjects in the order of selection; a second notice for an object already listed
// adds nothing.
void poCanvas::OnObjectSelected(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    if (object && !m_SelectedObjects.Contains(object))
        m_SelectedObjects.Append(object);
    m_Dirty = true;
    m_RepaintRequested = true;
}

void poCanvas::OnObjectDeselected(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    while (object && m_SelectedObjects.DeleteObject(object))
    {
    }
    m_Dirty = true;
    m_RepaintRequested = true;
}

// ---- the view -------------------------------------------------------------

void poCanvas::SetTabInfo(const poTabInfo& info)
{
    m_View.SetTabInfo(info);
    m_Dirty = true;
    m_RepaintRequested = true;
}

void poCanvas::GetTabInfo(poTabInfo& info) const
{
    m_View.GetTabInfo(info);
}

// When the view reports no change, neither the scene nor the overview is touched. No repaint is
// requested here: the next timed check finds m_Dirty, and an animated zoom repaints through the
// view's Tick.
void poCanvas::SetZoom(float zoom, int durationMs)
{
    if (!m_View.SetZoom(zoom, durationMs))
        return;
    m_Dirty = true;
    UpdateOverview();
}

// Collects all reasons to repaint into at most one Refresh per tick. The view is ticked every
// time, so animations advance even when the timed check is not yet due.
void poCanvas::OnTimer(wxTimerEvent& event)
{
    bool refresh = false;
    m_TickTime += event.GetInterval();
    // Adds up intervals so that faster ticks do not run the costly check each time: with ticks of
    // 20 ms the sum goes 20, 40, 60 and the third one checks; with 50 ms each tick does.
    if (m_TickTime >= 50)
    {
        m_TickTime = 0;
        refresh = IsTimedRepaintDue();
    }
    if (m_View.Tick(event))
        refresh = true;
    // m_RepaintRequested is honoured on its own, without waiting for the 50 ms sum or asking
    // whether the canvas is in sight.
    if (refresh || m_RepaintRequested)
    {
        Refresh(false);
        ++m_TickRepaints;
        m_RepaintRequested = false;
        m_InputSinceRepaint = false;
        // Remembered as the state this repaint shows; IsTimedRepaintDue compares against it, so a
        // later difference brings the next repaint and an equal value brings none.
        m_DrawnState = ComputeDrawnState();
    }
    // Stays last: the work on a closed dialog can end in this canvas being destroyed, so nothing
    // of it may be used after this call.
    ProcessClosedDialogs();
}

// Applies to the canvases that exist now and, through the flag, to those created later. A timer
// already running is not started again, which would restart its interval.
void poCanvas::SetTickedByHost(bool byHost)
{
    g_TickedByHost = byHost;
    for (poCanvas* canvas : AllCanvases())
    {
        if (byHost)
            canvas->m_Timer.Stop();
        else if (!canvas->m_Timer.IsRunning())
            canvas->m_Timer.Start(50);
    }
}

bool poCanvas::IsTickedByHost()
{
    return g_TickedByHost;
}

void poCanvas::TickAll()
{
    // A copy: a tick may close a dialog whose end destroys a canvas.
    const std::vector<poCanvas*> canvases = AllCanvases();
    for (poCanvas* canvas : canvases)
    {
        const std::vector<poCanvas*>& live = AllCanvases();
        // Compares addresses only, so a canvas destroyed earlier in this round is skipped without
        // being touched. One created during the round waits for the next.
        if (std::find(live.begin(), live.end(), canvas) == live.end())
            continue;
        // Called, not sent: a tick that finds nothing to repaint passes no
        // event through the toolkit, so the host sees that it changed
        // nothing.
        wxTimerEvent tick(canvas->m_Timer);
        canvas->OnTimer(tick);
    }
}

bool poCanvas::IsTimedRepaintDue() const
{
    // A canvas out of sight paints nothing (and so keeps a pending
    // rebuild); the toolkit paints it whole when it shows again.
    if (!IsShownOnScreen())
        return false;
    // The order matters for cost: the two flags are tested first, and the walk over all visible
    // objects is made only when neither is set.
    return m_Dirty || m_InputSinceRepaint || ComputeDrawnState() != m_DrawnState;
}

// Folds the state of the objects in the details layer into one number, so that a change without a
// notice is still seen. With details off the result is 0, which no object can alter.
uint64_t poCanvas::ComputeDrawnState() const
{
    // Only the details layer is drawn live from the objects' state; the
    // symbols come from the scene picture, which a notice rebuilds.
    const poCanvasOptions& options = m_View.Options();
    if (!options.m_ShowDetails)
        return 0;
    const float zoom = m_View.GetZoom();
    // Passed on to each object beside the zoom, since with matrix pixels shown more of its state
    // is visible and has to count.
    const int extra = options.m_ShowMatrixPixels ? 1 : 0;
    // Starts from the number of visible objects, so that a change in how many are shown enters the
    // stamp too.
    uint64_t stamp =
        luCanvasObjectWithProperties::MixDrawnState(0, static_cast<uint64_t>(m_VisibleObjects.GetCount()));
    // Objects in m_MovedObjects are stamped as well, even if m_VisibleObjects does not hold them.
    for (const luObjectWithPropertiesPool* list : {&m_VisibleObjects, &m_MovedObjects})
    {
        for (luObjectWithProperties* object : *list)
        {
            // Every object these lists hold is a canvas object: SetObjects
            // takes no other.
            const luCanvasObjectWithProperties* canvasObject =
                static_cast<luCanvasObjectWithProperties*>(object);
            stamp =
                luCanvasObjectWithProperties::MixDrawnState(stamp, canvasObject->GetDrawnState(zoom, extra));
        }
    }
    return stamp;
}

void poCanvas::OnSize(wxSizeEvent& event)
{
    m_View.SetClientSize(GetClientSize().GetWidth(), GetClientSize().GetHeight());
    m_Dirty = true;
    event.Skip();
}

// Gives the first object in list order that contains the point, or null. Drawings are passed over
// when their selection is disabled, so the object behind one can be hit.
luObjectWithProperties* poCanvas::HitTest(double x, double y, bool grabHandle) const
{
    for (luObjectWithProperties* object : m_Objects)
    {
        poDrawObject* drawing = dynamic_cast<poDrawObject*>(object);
        if (drawing && m_View.Options().m_DisableSelectDrawObject)
            continue;
        // The condition reads as (drawing && !grabHandle): a drawing is tested without its grab
        // handles unless the caller wants them, and everything else takes the normal test.
        if (drawing && !grabHandle ? drawing->HitTestWithoutGrab(x, y) : AsCanvasObject(object)->HitTest(x, y))
            return object;
    }
    return nullptr;
}

// Finds the box around all objects, or around the selected ones when all is false. If none
// qualifies the box is all zeros and the count 0. The count covers only objects that are not
// drawings: a fixture and a line together give a box around both but return 1.
int poCanvas::GetBounds(bool all, double* minX, double* minY, double* maxX, double* maxY) const
{
    int count = 0;
    bool first = true;
    *minX = *minY = *maxX = *maxY = 0;
    for (luObjectWithProperties* object : m_Objects)
    {
        if (!all && !object->IsSelected())
            continue;
        luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object);
        double x = 0, y = 0;
        canvasObject->GetPosition(&x, &y);
        // The position is the centre, so half the size goes to each side: x = 100 with width 40
        // spans 80 to 120.
        const double left = x - canvasObject->GetWidth() / 2, right = x + canvasObject->GetWidth() / 2;
        const double top = y - canvasObject->GetHeight() / 2, bottom = y + canvasObject->GetHeight() / 2;
        // Drawings widen the box but do not count: one object alone is
        // fitted at the closest zoom only when it is no drawing.
        if (!IsDrawObject(object))
            ++count;
        // The first box is taken as it is. Merging it with the zeros set above would always pull
        // the origin into the result.
        if (first)
        {
            *minX = left, *maxX = right, *minY = top, *maxY = bottom;
            first = false;
            continue;
        }
        *minX = std::min(*minX, left), *maxX = std::max(*maxX, right);
        *minY = std::min(*minY, top), *maxY = std::max(*maxY, bottom);
    }
    return count;
}

void poCanvas::ZoomToFit()
{
    if (m_Objects.IsEmpty())
    {
        m_View.ZoomToFit(true, 0, 0, 0, 0, 0);
        m_Dirty = true;
        return;
    }
    // A changed selection makes the next fit go to the selected objects. RunCommand flips m_FitAll
    // after each fit, so repeated commands alternate: selection, whole plan, selection.
    if (m_SelectionChanged)
    {
        m_FitAll = false;
        m_SelectionChanged = false;
    }
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const int count = GetBounds(m_FitAll, &minX, &minY, &maxX, &maxY);
    const float before = m_View.GetZoom();
    m_View.ZoomToFit(false, minX, minY, maxX, maxY, count);
    m_Dirty = true;
    // The zoom is compared with the value read before the fit, so the overview is updated only
    // when the zoom is about to change or an animation is running.
    if (m_View.GetZoomTarget() != before || m_View.IsAnimating())
        UpdateOverview();
}

// Must be called before anything moves, as it stores a clone of each current place. Objects
// without a place are passed over, and without a controller or pool nothing is recorded.
void poCanvas::RecordPlaceStep(bool withRotations) const
{
    if (!g_UndoController || !g_Pool)
        return;
    // One step for the whole plan: the steps before it hold places in the
    // plan as it was, and undoing this one first brings the plan back to
    // that frame, so each of them still puts its objects where they were.
    g_UndoController->BeginStep();
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object);
        if (!canvasObject)
            continue;
        luCanvasPositionProperty& position = canvasObject->GetPositionProperty();
        g_UndoController->AddChange(&position, position.CloneValue());
        // Rotations are stored only for drawings and only when the caller turns the plan;
        // SetOrigin merely shifts places and passes false. A drawing without such a property gives
        // null and is left out.
        luProperty* rotation = withRotations && IsDrawObject(object) ? object->FindPropertyByLabel("Rotation") : nullptr;
        if (rotation)
            g_UndoController->AddChange(rotation, rotation->CloneValue());
    }
}

// Turns each object itself and then its place around (0, 0), mapping (x, y) to (-y, x): (10, 0)
// goes to (0, 10), and (0, 10) to (-10, 0). Both are needed, or the objects would keep their old
// heading at the new places.
void poCanvas::RotatePlanView()
{
    if (!g_Pool)
        return;
    RecordPlaceStep(true);
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object);
        if (!canvasObject)
            continue;
        canvasObject->Rotate90();
        double x = 0, y = 0;
        canvasObject->GetPosition(&x, &y);
        canvasObject->SetPosition(static_cast<float>(-y), static_cast<float>(x), false);
    }
    // Sent only after the loop, so that whoever reacts sees the whole plan turned, not half of it,
    // and so that no handler can change the pool's list while the loop walks it.
    AnnounceNewPlaces(g_Pool);
    m_View.PanBy(0, 0, 0);
    m_Dirty = true;
}

// Makes (x, y) the new zero point by shifting every object in the pool the opposite way: with
// (200, 50) picked, an object at (250, 50) ends at (50, 0). The view is panned by the same shift
// to follow the objects.
void poCanvas::SetOrigin(double x, double y)
{
    if (g_Pool)
    {
        RecordPlaceStep(false);
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object))
                canvasObject->MoveBy(-x, -y);
        }
        AnnounceNewPlaces(g_Pool);
    }
    m_View.PanBy(static_cast<float>(-x), static_cast<float>(-y), 0);
    m_Dirty = true;
}

// Works on the whole pool, so objects this canvas does not show are deselected too. Null matches
// no object and therefore clears the selection.
void poCanvas::SelectOnly(luObjectWithProperties* object)
{
    if (g_Pool)
    {
        // A copy: selection notices may change the pool's list.
        const std::vector<luObjectWithProperties*> all = g_Pool->GetList()->GetVector();
        for (luObjectWithProperties* other : all)
        {
            if (other == object)
                other->SetSelected(true, true, 0);
            else if (other->IsSelected() && g_Pool->Contains(other))
                other->SetSelected(false, true, 0);
        }
    }
    UpdateSceneCache();
}

// Returns a pool of its own in the order of selection, so callers can walk it while notices change
// m_SelectedObjects.
luObjectWithPropertiesPool poCanvas::GetCurrentSelection() const
{
    // An object deselected without a notice is still listed; its own flag
    // is what counts.
    luObjectWithPropertiesPool selected;
    for (luObjectWithProperties* object : m_SelectedObjects)
    {
        if (object->IsSelected())
            selected.Append(object);
    }
    return selected;
}

void poCanvas::DeleteSelected()
{
    // Only what this canvas shows: the selection of other views stays.
    DeleteObjects(GetCurrentSelection());
}

void poCanvas::DeleteObjects(const luObjectWithPropertiesPool& objects)
{
    // Copied because ProcessClosedDialogs passes m_PendingDelete itself, from which Forget strikes
    // entries while this loop runs.
    const luObjectWithPropertiesPool asked = objects;
    for (luObjectWithProperties* object : asked)
    {
        // An earlier removal may have taken this one with it; the canvas
        // has then forgotten it. One deselected since it was listed is not
        // what the user asked to delete.
        if (!m_Objects.Contains(object) || !object->IsSelected())
            continue;
        // Deselected with a notice while the object is still whole, so that the selection lists
        // let go of it before the pool removes it.
        object->SetSelected(false, true, 0);
        if (g_Pool && g_Pool->Contains(object))
            g_Pool->Remove(object, true, true, true);
    }
    m_PendingDelete.Clear();
    m_Dirty = true;
}

// ---- menus and commands -----------------------------------------------------

std::unique_ptr<wxMenu> poCanvas::BuildOptionsMenu() const
{
    const poCanvasOptions& o = m_View.Options();
    std::unique_ptr<wxMenu> menu(new wxMenu);
    const struct
    {
        int m_Id;
        const char* m_Text;
        const char* m_Help;
        bool m_Checked;
    } checks[] = {
        {ID_GRID_ON, "Grid On", "If checked, the grid is visible", o.m_GridOn},
        {ID_SNAP_TO_GRID, "Snap To Grid On", "If checked, the objects snap to the grid when dragging", o.m_SnapToGrid},
        {ID_DRAG_LOCK, "Drag Lock On", "If checked, the objects can't be dragged", o.m_DragLock},
        {ID_SHOW_MOUSE_POSITION, "Show Mouse Position", "If checked, the mouse position is displayed",
         o.m_ShowMousePosition},
        {ID_SHOW_CONNECTIONS, "Show Connections",
         "If checked, the connections from Network Items to Universes are shown", o.m_ShowConnections},
        {ID_SHOW_DETAILS, "Show Details", "If checked, the details of the objects are shown", o.m_ShowDetails},
        {ID_SHOW_MATRIX_PIXELS, "Show Matrix Pixels",
         "If checked, all the individual pixels are shown in the Fixture Details", o.m_ShowMatrixPixels},
    };
    // The table holds plain texts, which are translated only here, when the item is made.
    for (const auto& check : checks)
        menu->AppendCheckItem(check.m_Id, wxGetTranslation(check.m_Text), wxGetTranslation(check.m_Help))
            ->Check(check.m_Checked);
    menu->Append(ID_GRID_SIZE, _("Set Grid Size"), _("Set the grid size"));
    menu->Append(ID_ARRANGE, _("Arrange Selected Objects"), _("Arrange the selected objects"));
    menu->Append(ID_SET_ORIGIN, _("Set Origin"), wxString::FromUTF8("Select a new position for the (0,0) coördinate"));
    menu->Append(ID_ROTATE_PLAN_VIEW, _("Rotate Plan View"),
                 _("Rotate the Plan View 90 degrees clockwise around the Origin"));
    return menu;
}

std::unique_ptr<wxMenu> poCanvas::BuildDrawingsMenu() const
{
    std::unique_ptr<wxMenu> menu(new wxMenu);
    menu->Append(ID_ADD_DRAW_OBJECT, _("Add Draw Object"), _("Add a Line, Rectangle, etc."));
    menu->AppendCheckItem(ID_DISABLE_SELECT_DRAW_OBJECT, _("Disable Select Draw Object"),
                          _("Disables the selection of Draw Objects"))
        ->Check(m_View.Options().m_DisableSelectDrawObject);
    menu->AppendCheckItem(ID_SHOW_DRAW_OBJECTS, _("Show Draw Objects"),
                          _("If checked, the plan view shows the Draw Objects"))
        ->Check(m_View.Options().m_ShowDrawObjects);
    return menu;
}

std::unique_ptr<wxMenu> poCanvas::BuildContextMenu(luObjectWithProperties* hit) const
{
    std::unique_ptr<wxMenu> menu(new wxMenu);
    menu->Append(ID_REMOVE_SELECTED, _("Remove Selected Objects"), _("Remove the selected objects"));
    menu->Append(ID_REMOVE_HYBRID, _("Remove Hybrid Partner"), _("Remove the hybrid partnership from these objects"));
    menu->Append(ID_ARRANGE, _("Arrange Objects"), _("Arrange the selected objects"));
    const luObjectWithPropertiesPool selected = GetCurrentSelection();
    if (selected.GetCount() > 1)
        menu->Append(ID_ADD_CONNECTION, _("Add Connection"), _("Connect the selected objects"));
    // Offered only for exactly two objects, one of each kind in either order; CreateHybrid sorts
    // out which is which.
    if (selected.GetCount() == 2)
    {
        const wxString a = selected[0]->GetValueString("GenericDescription");
        const wxString b = selected[1]->GetValueString("GenericDescription");
        if ((a == "Fixture" && b == "Network Item") || (a == "Network Item" && b == "Fixture"))
            menu->Append(ID_CREATE_HYBRID, _("Create Hybrid Fixture"),
                         _("Create a hybrid fixture from the selected objects"));
    }
    menu->AppendSeparator();
    // The object adds its own entries below the separator. Their commands come back through OnMenu
    // and reach an object by way of RunObjectCommand.
    if (hit)
        hit->AppendContextMenu(menu.get());
    return menu;
}

void poCanvas::ShowMenu(wxMenu& menu)
{
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        wxPanel::PopupMenu(&menu);
}

void poCanvas::OnMenu(wxCommandEvent& event)
{
    m_InputSinceRepaint = true;
    const int id = event.GetId();
    // Depends on the canvas's ids lying in one run from ID_GRID_ON to ID_PAN_DOWN. A new canvas
    // command must be placed inside that run, or it would be sent to the object under the mouse
    // instead.
    if (id >= ID_GRID_ON && id <= ID_PAN_DOWN)
        RunCommand(id);
    else
        RunObjectCommand(event);
    m_RepaintRequested = true;
}

void poCanvas::RunObjectCommand(wxCommandEvent& event)
{
    // Looks the object up again from the mouse position instead of keeping a pointer from when the
    // menu was built, so one deleted meanwhile is never addressed. With nothing at that point the
    // command is dropped.
    luObjectWithProperties* hit = HitTest(m_MouseX, m_MouseY);
    // The command may delete objects, the hit one too; the canvas hears of
    // each deletion and touches none of them afterwards.
    if (hit)
        hit->OnContextMenuCommand(event, this);
}

// Carries out one of the canvas's own commands. Options that are part of the scene picture also
// set m_Dirty or rebuild it at once; those drawn live, such as the details, need only the repaint
// requested at the end.
void poCanvas::RunCommand(int id)
{
    poCanvasOptions& o = m_View.Options();
    switch (id)
    {
    case ID_GRID_ON:
        o.m_GridOn = !o.m_GridOn;
        UpdateSceneCache();
        break;
    case ID_SNAP_TO_GRID: o.m_SnapToGrid = !o.m_SnapToGrid; break;
    case ID_DRAG_LOCK: o.m_DragLock = !o.m_DragLock; break;
    case ID_GRID_SIZE: SetGridSizeFromDialog(); break;
    case ID_SHOW_MOUSE_POSITION: o.m_ShowMousePosition = !o.m_ShowMousePosition; break;
    case ID_SHOW_CONNECTIONS:
        o.m_ShowConnections = !o.m_ShowConnections;
        m_Dirty = true;
        break;
    case ID_SHOW_DETAILS: o.m_ShowDetails = !o.m_ShowDetails; break;
    case ID_SHOW_MATRIX_PIXELS: o.m_ShowMatrixPixels = !o.m_ShowMatrixPixels; break;
    case ID_ARRANGE: StartArrange(); break;
    case ID_REMOVE_SELECTED: DeleteSelected(); break;
    // Borrows the picking mode of an arrangement for a single point. Pick looks at m_PickingOrigin
    // first, so the mode and objects of an earlier arrangement play no part.
    case ID_SET_ORIGIN:
        m_Arranging = true;
        m_Arrange.m_Snap = 1;
        m_ArrangePhase = 0;
        m_PickingOrigin = true;
        break;
    case ID_ROTATE_PLAN_VIEW: RotatePlanView(); break;
    case ID_ADD_DRAW_OBJECT: AddDrawObject(); break;
    case ID_DISABLE_SELECT_DRAW_OBJECT: o.m_DisableSelectDrawObject = !o.m_DisableSelectDrawObject; break;
    case ID_SHOW_DRAW_OBJECTS:
        o.m_ShowDrawObjects = !o.m_ShowDrawObjects;
        m_Dirty = true;
        break;
    case ID_ADD_CONNECTION: AddConnection(); break;
    case ID_CREATE_HYBRID: CreateHybrid(); break;
    case ID_REMOVE_HYBRID: RemoveHybrid(); break;
    case ID_ZOOM_TO_FIT:
        ZoomToFit();
        // Flipped after the fit, so the next command shows the other extent unless the selection
        // changes in between, which sets it back to the selected objects.
        m_FitAll = !m_FitAll;
        break;
    case ID_PAN_LEFT:
    case ID_PAN_RIGHT:
    case ID_PAN_UP:
    case ID_PAN_DOWN:
        m_View.PanBy(id == ID_PAN_LEFT ? -50.0f : id == ID_PAN_RIGHT ? 50.0f : 0.0f,
                     id == ID_PAN_UP ? -50.0f : id == ID_PAN_DOWN ? 50.0f : 0.0f, 0);
        m_Dirty = true;
        UpdateSceneCache();
        break;
    default: break;
    }
    m_RepaintRequested = true;
}

void poCanvas::SetGridSizeFromDialog()
{
    poStringDialog* dialog = new poStringDialog(this, wxID_ANY, _("Set grid size"), _("Grid size"),
                                                wxString::Format("%.2f", m_View.GetGridSize()));
    if (luPrompt::Get().ShowModal(dialog) == wxID_OK)
    {
        double value = 0;
        // A text that is no number, "nan", "inf", a size below 0 or one
        // wider than the plan keeps the grid.
        if (dialog->GetValue().ToCDouble(&value) && std::isfinite(value) &&
            std::fabs(value) <= luCanvasPositionProperty::kMaxCoordinate)
            m_View.SetGridSize(static_cast<float>(value));
    }
    dialog->Destroy();
    m_Dirty = true;
    UpdateSceneCache();
}

void poCanvas::AddDrawObject()
{
    poDrawObjectWizard* wizard = new poDrawObjectWizard(this, m_View.GetPanX(), m_View.GetPanY());
    const bool ok = RunWizard(*wizard);
    // Built even after a cancel, so every path has to settle who owns the drawing: the pool once
    // it is added, otherwise the delete below, which accepts null.
    poDrawObject* drawing = wizard->BuildDrawObject();
    if (ok && drawing && g_Pool)
    {
        g_Pool->Add(drawing, true, false);
        drawing->SetSelected(true, true, 0);
        drawing->UpdateSize();
    }
    else
    {
        delete drawing;
    }
    wizard->Destroy();
}

void poCanvas::AddConnection()
{
    if (!g_Pool)
        return;
    poDrawObjectConnection* connection = new poDrawObjectConnection;
    // Connects what is selected now, before the connection joins the pool and others can react to
    // it.
    connection->ConnectSelection();
    g_Pool->Add(connection, true, false);
}

void poCanvas::CreateHybrid()
{
    const luObjectWithPropertiesPool selected = GetCurrentSelection();
    if (selected.GetCount() < 2)
        return;
    // Takes the two ends of the selection; the menu offers this command only for two objects,
    // where these are both of them.
    luObjectWithProperties* a = selected.GetFirst();
    luObjectWithProperties* b = selected.GetLast();
    // The text only decides the order, so that a should be the fixture. The casts below are the
    // real test, and nothing is linked unless both succeed.
    if (a->GetValueString("GenericDescription") != "Fixture")
        std::swap(a, b);
    poFixture* fixture = dynamic_cast<poFixture*>(a);
    poNetworkItem* item = dynamic_cast<poNetworkItem*>(b);
    if (!fixture || !item)
        return;
    // The link is held on both sides, so both must be set together.
    fixture->SetPartner(item);
    item->SetPartner(fixture);
}

void poCanvas::RemoveHybrid()
{
    const luObjectWithPropertiesPool selected = GetCurrentSelection();
    for (luObjectWithProperties* object : selected)
    {
        // Clearing a partner may change the selection while this copy is walked. Contains is asked
        // first because it compares only the pointer, before the object itself is read.
        if (!m_SelectedObjects.Contains(object) || !object->IsSelected())
            continue;
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixture->ClearPartner();
        else if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(object))
            item->ClearPartner();
    }
}

void poCanvas::AskToDelete()
{
    const luObjectWithPropertiesPool selected = GetCurrentSelection();
    // The question is not modal, so it can be asked for again while open; the lookup by its id 0
    // keeps it to one. The answer is picked up in ProcessClosedDialogs on a later tick.
    if (selected.IsEmpty() || m_DialogManager.Find(0))
        return;
    // The question covers what is selected here now; a selection made while
    // it is open is not what the user said Yes to, and what is deselected
    // meanwhile stays.
    m_PendingDelete = selected;
    luMessageDialog* dialog =
        new luMessageDialog(this, 0, _("Warning"), _("Are you sure you want to delete the selected objects?"),
                            wxYES | wxCANCEL, GetMessageXpm());
    m_DialogManager.Add(dialog);
}

void poCanvas::ProcessClosedDialogs()
{
    while (wxDialog* dialog = m_DialogManager.TakeHidden())
    {
        // Read before Destroy. Only the question with id 0 answered Yes deletes anything; any
        // other ending just drops the pending list below.
        const bool yes = dialog->GetId() == 0 && dialog->GetReturnCode() == wxYES;
        dialog->Destroy();
        if (yes)
            DeleteObjects(m_PendingDelete);
        m_PendingDelete.Clear();
    }
}

// ---- arrangement ----------------------------------------------------------

void poCanvas::StartArrange()
{
    m_ArrangeObjects.Clear();
    double vw = 0, vh = 0;
    m_View.GetViewSize(&vw, &vh);
    // The pan position is the centre of the view, so half the view lies on each side: a pan of 100
    // and a view 400 wide give -100 to 300.
    const int left = static_cast<int>(m_View.GetPanX() - vw / 2), top = static_cast<int>(m_View.GetPanY() - vh / 2);
    const int right = static_cast<int>(m_View.GetPanX() + vw / 2), bottom = static_cast<int>(m_View.GetPanY() + vh / 2);
    const wxRect view(left, top, right - left, bottom - top);
    for (luObjectWithProperties* object : GetCurrentSelection())
    {
        if (AsCanvasObject(object)->IntersectsRect(view, true))
            m_ArrangeObjects.Append(object);
    }
    if (m_ArrangeObjects.IsEmpty())
    {
        luPrompt::Get().ShowMessage(this, _("Please select objects first"), "Message", wxOK | wxCENTRE);
        return;
    }
    poArrangeObjectsWizard* wizard = new poArrangeObjectsWizard(this);
    wizard->SetTitle(_("Arrange Objects"));
    if (RunWizard(*wizard))
    {
        // Nothing moves yet: this only opens the picking, and Pick counts the points from phase 0.
        m_Arranging = true;
        m_PickingOrigin = false;
        m_ArrangePhase = 0;
        m_Arrange.m_Mode = wizard->m_ArrangeType;
        m_Arrange.m_Snap = wizard->m_SnapOptions;
        m_Arrange.m_Columns = wizard->m_ArrayWidth;
        m_Arrange.m_CounterClockwise = wizard->m_Direction;
        m_Arrange.m_Align = wizard->m_AlignMode != 0;
    }
    wizard->Destroy();
}

poCanvasArrangement::Point poCanvas::Snapped(poCanvasArrangement::Point point) const
{
    poCanvasArrangement::Point snapped;
    m_View.SnapPoint(point.x, point.y, &snapped.x, &snapped.y);
    return snapped;
}

// Takes one picked point in plan coordinates. A pick for the origin ends the mode at once;
// otherwise points are stored until the chosen arrangement has enough of them.
void poCanvas::Pick(double x, double y)
{
    if (m_PickingOrigin)
    {
        const poCanvasArrangement::Point origin = Snapped({x, y});
        m_PickingOrigin = false;
        m_Arranging = false;
        SetOrigin(origin.x, origin.y);
        return;
    }
    poCanvasArrangement::Point p{x, y};
    // Bit 0 of the snap options asks for picked points to be put on the grid; the other bits are
    // left to the placement.
    if (m_Arrange.m_Snap & 1)
        p = Snapped(p);
    m_ArrangePoints[m_ArrangePhase] = p;
    const bool alignedArray = m_Arrange.m_Mode == poArrangeSettings::Array && m_Arrange.m_Align;
    const int picks = alignedArray ? 1 : m_Arrange.m_Mode == poArrangeSettings::Line ? 2 : 3;
    if (++m_ArrangePhase >= picks)
        ApplyArrangement();
}

// Ends the picking and moves the captured objects. The mode and phase are reset first, so the
// canvas is ready for a new start whatever follows.
void poCanvas::ApplyArrangement()
{
    m_Arranging = false;
    m_ArrangePhase = 0;
    // The objects arranged, as they were captured when the wizard ended;
    // those deleted since have left the list.
    const luObjectWithPropertiesPool arranged = m_ArrangeObjects;
    std::vector<luCanvasObjectWithProperties*> objects;
    for (luObjectWithProperties* object : arranged)
        objects.push_back(AsCanvasObject(object));
    if (g_UndoController && !objects.empty())
    {
        // One step for all objects, filled with the old places before any is moved, so a single
        // undo brings the whole arrangement back.
        g_UndoController->BeginStep();
        for (luCanvasObjectWithProperties* object : objects)
            g_UndoController->AddChange(&object->GetPositionProperty(), object->GetPositionProperty().CloneValue());
    }
    // All three points are passed whatever the mode; for one that needs fewer, the later slots
    // were not set by this round of picks. The result is read by index and must hold a place for
    // each object, in the same order.
    const auto places =
        poCanvasArrangement::Place(m_Arrange, m_ArrangePoints[0], m_ArrangePoints[1], m_ArrangePoints[2], objects,
                                   [this](poCanvasArrangement::Point p) { return Snapped(p); });
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->SetPosition(static_cast<float>(places[i].x), static_cast<float>(places[i].y), false);
    m_ArrangeObjects.Clear();
    m_Dirty = true;
    UpdateSceneCache();
}

// Reads a colour from text like "rgb(12, 34, 56)", giving 12, 34, 56 and full opacity. Only what
// follows the first bracket counts, so a text without one gives black.
wxColour StringToColour(const wxString& text)
{
    // Skips blanks, takes a sign and reads digits up to the first other character; no digits give
    // 0. Only the low 8 bits are kept, so 256 becomes 0, 300 becomes 44 and -1 becomes 255.
    auto number = [](const wxString& part)
    {
        size_t i = 0;
        while (i < part.length() && (part[i] == ' ' || part[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < part.length() && (part[i] == '-' || part[i] == '+'))
            negative = part[i++] == '-';
        long value = 0;
        while (i < part.length() && part[i] >= '0' && part[i] <= '9')
        {
            // The mask keeps a long run of digits from overflowing. It cuts only high bits, which
            // never affect the low 8 that are returned.
            value = (value * 10 + (part[i++] - '0')) & 0xFFFFFF;
        }
        return static_cast<unsigned char>((negative ? -value : value) & 0xFF);
    };
    const wxString afterOpen = text.AfterFirst('(');
    const wxString red = afterOpen.BeforeFirst(',');
    const wxString afterComma = afterOpen.Find(',') == wxNOT_FOUND ? wxString() : afterOpen.AfterFirst(',');
    const wxString green = afterComma.Find(',') == wxNOT_FOUND ? wxString() : afterComma.BeforeLast(',');
    const wxString blue = afterOpen.AfterLast(',').BeforeFirst(')');
    // With no comma AfterLast returns the whole text, so without this test blue would repeat red:
    // "(5)" gives 5, 0, 0.
    return wxColour(number(red), number(green), afterOpen.Find(',') == wxNOT_FOUND ? 0 : number(blue), 255);
}
