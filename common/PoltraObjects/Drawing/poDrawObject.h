#pragma once

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"

class luProperty;

// A drawing on the plan view: a line, rectangle, circle, text, image or a
// connection between show objects. It is a show object ("Draw Object") in
// the pool, saved in the show's "DrawObjects" section, and the plan view
// paints, hit-tests and drags it like its other objects.
//
// Handles: a selected shape answers a hit test close to one of its handles
// by grabbing that handle (it opens an undo step holding the values the
// handle changes); the canvas then moves the handle with DragHandle until
// the left button is released, and clears the grab.
class poDrawObject : public luCanvasObjectWithProperties
{
public:
    enum
    {
        // The context-menu entry "Duplicate".
        ID_DUPLICATE = 6100,
    };

    poDrawObject();
    // Builds the members only: no properties, no undo controller.
    explicit poDrawObject(int);
    ~poDrawObject() override = default;

    // Sends, then lets the shape recompute its box.
    void Send(wxEventType type, void* clientData = nullptr, int value = -1,
              const wxString& text = wxEmptyString) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    // Every property of the same name takes the source's value as it is
    // held, not as it is shown.
    void CopyFrom(luObjectWithProperties* source) override;

    // The box from the shape's properties; nothing in the base.
    virtual void UpdateSize();
    // Moves the grabbed handle to the world point; nothing in the base.
    virtual void DragHandle(double x, double y);
    // A new default drawing of the same kind; null for the base and the
    // connection, which cannot be copied.
    virtual poDrawObject* CreateNew();
    // What the drawing covers on the plan, in world units: the box, or more
    // where the shape reaches past it (a rotated rectangle, the lines of a
    // connection). The plan view culls with it.
    virtual void GetVisibleBounds(double* left, double* top, double* right, double* bottom);

    // "Duplicate": a copy 100 units right of and below this drawing, added
    // to the show's pool and selected in its place. Nothing for a drawing
    // that cannot be copied. The copy, or null.
    poDrawObject* Duplicate();

    bool IsDrawOnTop() const { return m_DrawOnTop.GetValue(); }
    void SetDrawOnTop(bool onTop) { m_DrawOnTop.SetValue(onTop); }
    wxString GetType() const { return m_Type.GetValue(); }
    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }
    luStringProperty& GetNameProperty() { return m_Name; }
    // The hit test as a right click or a menu command asks it: a point on a
    // handle hits, but grabs nothing and opens no undo step, and a grab
    // that is held stays as it is.
    bool HitTestWithoutGrab(double x, double y);
    bool IsHandleGrabbed() const { return m_HandleGrabbed; }
    void SetHandleGrabbed(bool grabbed) { m_HandleGrabbed = grabbed; }
    int GetHandleMode() const { return m_HandleMode; }

    // True when the point lies within tolerance of the segment's line and
    // of its box widened by the tolerance (the box's corners truncated to
    // whole units first).
    static bool IsNearSegment(double px, double py, int tolerance, double x1, double y1, double x2, double y2);

    // The colour of a selected drawing's outline or text.
    static wxColour SelectedColour() { return wxColour(200, 200, 200, 255); }

protected:
    // Grabs a handle: the mode, and one undo step holding the properties
    // the handle changes, in the order given.
    void GrabHandle(int mode, std::initializer_list<luProperty*> changed);
    void ReleaseHandle();
    // Sends the change a handle drag made.
    void AnnounceChange();
    // A length, width or rotation held within what the plan can draw: a
    // number from a file or an edit beyond it is put at the edge.
    static void KeepWithinPlan(luFloatProperty& value);
    // Rotation + 90, brought below a full turn.
    static double TurnedBy90(double degrees);
    // The selection cross about a point (the shape's centre).
    static void DrawSelectionCross(wxGraphicsContext* gc, double cx, double cy);
    // The axis-aligned bounds of a box of width × length about the
    // position, turned by the angle (degrees).
    void GetRotatedBounds(double width, double length, double degrees, double* left, double* top,
                          double* right, double* bottom) const;

    luCategoryProperty m_GenericCategory;
    luStringProperty m_Name;
    luStringProperty m_Location;
    luStringProperty m_Description;
    luStringProperty m_Type;
    luCategoryProperty m_PlanViewCategory;
    luCategoryProperty m_InformationCategory;
    luBoolProperty m_DrawOnTop;

    bool m_HandleGrabbed = false;
    int m_HandleMode = 0;
    // Set while HitTestWithoutGrab runs: GrabHandle does nothing.
    bool m_GrabBlocked = false;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObject);
};
