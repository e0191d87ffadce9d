#pragma once

#include "Library/Dialogs/luDialogManager.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Platform/luSymbolPatchCache.h"
#include "common/Views/PlanView/poCanvasArrangement.h"
#include "common/Views/PlanView/poCanvasButtons.h"
#include "common/Views/PlanView/poCanvasView.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>

class luCanvasObjectWithProperties;
class luObjectWithProperties;
class luWizard;
class poTabInfo;
class wxGraphicsBitmap;
class wxGraphicsContext;
class wxMenu;

// The plan view: the canvas objects it is given (network items, nodes,
// fixtures, universes, drawings) at their places on the world plane, over a
// grid, with an animated zoom and pan, selection by click and rubber band,
// dragging with one undo step per drag, the six on-canvas buttons, the
// options, drawings and context menus, arrangement and origin picks.
//
// It does not own the objects: its owner hands them over with SetObjects
// and again whenever the show changes. It registers with every object it
// shows and forgets an object the moment the object is destroyed, from
// every list it keeps (shown, selected, moved, arranged, the one asked to
// delete), so nothing it holds is ever gone. Painting draws a cached
// picture of the resting scene and, live, what moves. GUI thread.
class poCanvas : public wxPanel
{
public:
    // Commands of the menus and keys.
    enum
    {
        ID_GRID_ON = 6001,
        ID_SNAP_TO_GRID = 6002,
        ID_DRAG_LOCK = 6003,
        ID_GRID_SIZE = 6004,
        ID_SHOW_MOUSE_POSITION = 6005,
        ID_SHOW_CONNECTIONS = 6006,
        ID_SHOW_DETAILS = 6007,
        ID_SHOW_MATRIX_PIXELS = 6008,
        ID_ARRANGE = 6010,
        ID_REMOVE_SELECTED = 6011,
        ID_SET_ORIGIN = 6012,
        ID_ROTATE_PLAN_VIEW = 6013,
        ID_ADD_DRAW_OBJECT = 6014,
        ID_DISABLE_SELECT_DRAW_OBJECT = 6015,
        ID_SHOW_DRAW_OBJECTS = 6016,
        ID_ADD_CONNECTION = 6017,
        ID_CREATE_HYBRID = 6018,
        ID_REMOVE_HYBRID = 6019,
        ID_ZOOM_TO_FIT = 6020,
        ID_PAN_LEFT = 6021,
        ID_PAN_RIGHT = 6022,
        ID_PAN_UP = 6023,
        ID_PAN_DOWN = 6024,
    };
    // Mouse states.
    enum
    {
        MOUSE_OUTSIDE = 0,
        MOUSE_IDLE = 1,
        MOUSE_PRESSED = 2,
        MOUSE_BAND = 3,
        MOUSE_DRAGGING = 4,
        MOUSE_PANNING = 6,
    };

    poCanvas(wxWindow* parent, int id, const wxString& name = wxEmptyString);
    ~poCanvas() override;

    void AddChild(wxWindowBase* child) override;
    void RemoveChild(wxWindowBase* child) override;

    // Shows the canvas objects of the list in its order (others are passed
    // over); null shows nothing. Objects no longer shown are let go of.
    void SetObjects(const luObjectWithPropertiesPool* objects);
    // The object leaves the view (it left the show and may be deleted right
    // after): let go of at once, from every list, without handing the
    // other objects over again. Not shown: nothing changes.
    void RemoveObject(luObjectWithProperties* object);
    void ReleaseObjects();
    void SetTabInfo(const poTabInfo& info);
    void GetTabInfo(poTabInfo& info) const;

    void PanBy(float dx, float dy, int durationMs) { m_View.PanBy(dx, dy, durationMs), m_Dirty = true; }
    void SetZoom(float zoom, int durationMs);
    void ZoomToFit();
    void RotatePlanView();
    void SetOrigin(double x, double y);
    // The first shown object under the point. Only the hit test of a left
    // press leaving its point (grabHandle) lets a selected drawing grab
    // the handle under the point.
    luObjectWithProperties* HitTest(double x, double y, bool grabHandle = false) const;
    // The box of the objects (all, or the selected ones); the count.
    int GetBounds(bool all, double* minX, double* minY, double* maxX, double* maxY) const;
    void SelectOnly(luObjectWithProperties* object);
    // Removes the objects shown here that are selected now from the show.
    void DeleteSelected();
    // The listed selection less what was deselected without a notice, in
    // the order of selection.
    luObjectWithPropertiesPool GetCurrentSelection() const;
    // Deletes the objects of the list that are still shown here.
    void DeleteObjects(const luObjectWithPropertiesPool& objects);

    // The commands of the menus, as a menu choice runs them.
    void RunCommand(int id);
    // The context menu over the object, as a right click opens it.
    std::unique_ptr<wxMenu> BuildContextMenu(luObjectWithProperties* hit) const;
    std::unique_ptr<wxMenu> BuildOptionsMenu() const;
    std::unique_ptr<wxMenu> BuildDrawingsMenu() const;
    void OnCanvasButton(int index);
    // Pops the menu up at the mouse (or hands it to s_PopupMenu).
    void ShowMenu(wxMenu& menu);
    void StartArrange();
    // A left click while picking, at a world point.
    void Pick(double x, double y);
    void ApplyArrangement();
    void ProcessClosedDialogs();

    // Renders the visible lists and the scene picture again now.
    void UpdateSceneCache();
    // Paints the whole view into a context of the client size.
    void PaintView(wxGraphicsContext* gc);

    poCanvasView& GetView() { return m_View; }
    const poCanvasView& GetView() const { return m_View; }
    poCanvasOptions& Options() { return m_View.Options(); }
    const luObjectWithPropertiesPool& GetObjects() const { return m_Objects; }
    const luObjectWithPropertiesPool& GetSelectedObjects() const { return m_SelectedObjects; }
    const luObjectWithPropertiesPool& GetVisibleObjects() const { return m_VisibleObjects; }
    const luObjectWithPropertiesPool& GetVisibleDrawObjects() const { return m_VisibleDrawObjects; }
    const luObjectWithPropertiesPool& GetMovedObjects() const { return m_MovedObjects; }
    const luObjectWithPropertiesPool& GetArrangeObjects() const { return m_ArrangeObjects; }
    const luObjectWithPropertiesPool& GetPendingDelete() const { return m_PendingDelete; }
    int GetMouseState() const { return m_MouseState; }
    bool IsArranging() const { return m_Arranging; }
    bool IsPanMode() const { return (m_ButtonState & 1) != 0; }
    bool GetFitAll() const { return m_FitAll; }
    const poArrangeSettings& GetArrangeSettings() const { return m_Arrange; }
    void SetArrangeSettings(const poArrangeSettings& settings) { m_Arrange = settings; }
    const wxBitmap& GetSceneBitmap() const { return m_SceneBitmap; }
    const wxBitmap& GetOverviewBitmap() const { return m_OverviewBitmap; }
    // The symbols the scene keeps from its last render (tests, bench).
    const luSymbolPatchCache& GetSceneSymbols() const { return m_SceneSymbols; }
    const poCanvasButtons& GetButtons() const { return m_Buttons; }
    // Whether the view tick repaints although nothing asked for it: while
    // the scene is to be rebuilt, after user input (the pointer position
    // and hover are drawn), and when what an object in view draws live has
    // changed without a notice (levels, status: its drawn-state stamp
    // differs from the one of the last repaint). A canvas whose objects
    // stay as they are, left alone, draws the same picture: it rests.
    bool IsTimedRepaintDue() const;
    // The stamps of the objects in view folded together, as the details
    // layer would draw them now; constant while that layer is hidden.
    uint64_t ComputeDrawnState() const;
    // How many repaints the view tick asked for since the canvas was made.
    int GetTickRepaintCount() const { return m_TickRepaints; }

    static bool IsDrawObject(const luObjectWithProperties* object);

    // The view tick (animation, repaints, closed dialogs) comes every 50 ms
    // from the canvas's own timer, or, once a host says it ticks them, from
    // the host's TickAll on its own 50 ms timer: a program whose main timer
    // ticks anyway is then not woken by a second one out of step with it.
    static void SetTickedByHost(bool byHost);
    static bool IsTickedByHost();
    // One view tick of every canvas there is.
    static void TickAll();
    bool IsOwnTimerRunning() const { return m_Timer.IsRunning(); }

    // How the canvas runs its wizards and pops up its menus; tests answer
    // them. The wizard runner returns true when the wizard ended with OK.
    static std::function<bool(luWizard& wizard)> s_RunWizard;
    static std::function<void(wxWindow* window, wxMenu& menu)> s_PopupMenu;

private:
    void OnTimer(wxTimerEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnObjectChanged(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnObjectDeselected(wxCommandEvent& event);
    void OnObjectDeleted(wxCommandEvent& event);

    void OnLeftClick(const wxMouseEvent& event, bool drag);
    void LeavePressPoint(const wxMouseEvent& event);
    void DragMove(double dx, double dy);
    void EndDrag();
    void EndRubberBand();
    void OnRightUp();
    void OnWheel(const wxMouseEvent& event);
    // Lets go of every handle a shown drawing holds.
    void ReleaseHandles();
    void OnDoubleClick();
    void Forget(luObjectWithProperties* object);
    // Opens an undo step holding the place (and, with rotations, the
    // turn of each drawing) of every canvas object of the show.
    void RecordPlaceStep(bool withRotations) const;
    void AskToDelete();
    void AddDrawObject();
    void AddConnection();
    void SetGridSizeFromDialog();
    void CreateHybrid();
    void RemoveHybrid();
    void RunObjectCommand(wxCommandEvent& event);
    void SetCursorForMode();

    void UpdateVisibleLists();
    void UpdateOverview();
    // The shown objects whose boxes meet rect: drawings into drawings, the
    // rest into objects.
    void CollectObjectsInRect(const wxRect& rect, luObjectWithPropertiesPool* objects,
                              luObjectWithPropertiesPool* drawings) const;
    void RenderScene(wxGraphicsContext* gc, float zoom, double width, double height, double cx, double cy,
                     const luObjectWithPropertiesPool& objects, const luObjectWithPropertiesPool& drawings);
    void DrawGrid(wxGraphicsContext* gc, float zoom, double w, double h, double cx, double cy);
    void DrawConnections(wxGraphicsContext* gc);
    void DrawObjectsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool moving);
    void DrawDetailsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool moving);
    void DrawDrawObjectsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool upper);
    void DrawArrangePreview(wxGraphicsContext* gc);
    void DrawHandle(wxGraphicsContext* gc, double x, double y, const wxString& label);
    poCanvasArrangement::Point Snapped(poCanvasArrangement::Point point) const;

    poCanvasView m_View;
    luObjectWithPropertiesPool m_Objects;
    luObjectWithPropertiesPool m_SelectedObjects;
    luObjectWithPropertiesPool m_VisibleObjects;
    luObjectWithPropertiesPool m_VisibleDrawObjects;
    luObjectWithPropertiesPool m_MovedObjects;
    luObjectWithPropertiesPool m_ArrangeObjects;
    luObjectWithPropertiesPool m_PendingDelete;
    // Receives the shown objects' notices (not the window itself, so that
    // no notice travels on to the parents).
    wxEvtHandler m_ObjectEvents;

    bool m_FitAll = false;
    bool m_SelectionChanged = false;
    luObjectWithProperties* m_LastZoomedObject = nullptr;
    poCanvasButtons m_Buttons;
    int m_ButtonState = 0;

    int m_MouseState = MOUSE_IDLE;
    double m_MouseX = 0, m_MouseY = 0;
    double m_PressX = 0, m_PressY = 0;
    double m_DragStartX = 0, m_DragStartY = 0;
    bool m_SpacePan = false;
    luObjectWithProperties* m_GrabbedObject = nullptr;
    double m_GrabStartX = 0, m_GrabStartY = 0;
    bool m_DragStarted = false;

    wxTimer m_Timer;
    int m_TickTime = 0;
    bool m_Dirty = true;
    bool m_RepaintRequested = true;
    // Mouse, key or menu input reached the canvas since the tick's last
    // repaint.
    bool m_InputSinceRepaint = false;
    // ComputeDrawnState() when the tick last repainted.
    uint64_t m_DrawnState = 0;
    int m_TickRepaints = 0;
    luDialogManager m_DialogManager;

    wxBitmap m_SceneBitmap;
    // The scene's symbols as its last render drew them, and the place
    // (zoom, pan, size) of that render.
    luSymbolPatchCache m_SceneSymbols;
    double m_ScenePlace[5] = {0, 0, 0, 0, 0};
    wxBitmap m_OverviewBitmap;
    poCanvasOverview m_Overview;

    bool m_Arranging = false;
    bool m_PickingOrigin = false;
    int m_ArrangePhase = 0;
    poArrangeSettings m_Arrange;
    poCanvasArrangement::Point m_ArrangePoints[3];
};

// "(r,g,b)" as a colour; what is not a number gives 0, each part its low
// eight bits, always opaque.
wxColour StringToColour(const wxString& text);
