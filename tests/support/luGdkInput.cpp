/*
 * Plays user input into GTK widgets by building GDK events and passing them to GTK's dispatcher
 * within the process. Pointer input first goes through FindTarget, which turns a point of a wx
 * window into a GDK window and coordinates; key input goes to the top-level window, and GTK passes
 * it on to the focused widget. Dispatch delivers an event, frees it and runs what it queued before
 * the next one is built. The event times come from one shared counter, and a drag keeps its GDK
 * window referenced from press to release.
 */
#include "tests/support/luGdkInput.h"

#include "tests/support/luTestApp.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <wx/defs.h>
#include <wx/slider.h>
#include <wx/window.h>

#include <algorithm>
#include <cctype>

namespace
{
// Events carry rising times, as the server stamps them; some handlers
// compare them (double clicks, repeated keys).
guint32 EventTime()
{
    static guint32 last = 0;
    const guint32 now = static_cast<guint32>(g_get_monotonic_time() / 1000);
    // Two events in the same millisecond still get different times: if the clock reads 500 twice,
    // the second event is stamped 501.
    last = now > last ? now : last + 1;
    return last;
}

// The state of one search step, passed through the single data pointer of gtk_container_forall.
// m_X and m_Y are in the coordinates of m_Parent, m_FoundX and m_FoundY in those of m_Found.
struct ChildSearch
{
    int m_X = 0;
    int m_Y = 0;
    GtkWidget* m_Parent = nullptr;
    GtkWidget* m_Found = nullptr;
    int m_FoundX = 0;
    int m_FoundY = 0;
};

void ConsiderChild(GtkWidget* child, gpointer data)
{
    ChildSearch* search = static_cast<ChildSearch*>(data);
    // gtk_container_forall cannot be stopped early, so once a child is found the remaining calls
    // return here and the first match wins.
    if (search->m_Found || !gtk_widget_get_mapped(child))
        return;
    int x = 0;
    int y = 0;
    // Fails when one of the widgets is not realized or they have no common ancestor; such a child
    // is passed over.
    if (!gtk_widget_translate_coordinates(search->m_Parent, child, search->m_X, search->m_Y, &x, &y))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(child, &allocation);
    // The right and bottom edges lie outside: in a child 100 pixels wide, x = 99 hits and x = 100
    // misses.
    if (x < 0 || y < 0 || x >= allocation.width || y >= allocation.height)
        return;
    search->m_Found = child;
    search->m_FoundX = x;
    search->m_FoundY = y;
}

// The innermost mapped widget under the point (in the widget's own
// coordinates), internal children (a scrolled window's bars) included;
// the point is changed to that widget's coordinates.
GtkWidget* WidgetAt(GtkWidget* widget, int* x, int* y)
{
    // Each pass goes down one level. The loop ends at a widget that is no container, or at a
    // container with no mapped child under the point, which is then the result itself.
    while (GTK_IS_CONTAINER(widget))
    {
        ChildSearch search;
        search.m_X = *x;
        search.m_Y = *y;
        search.m_Parent = widget;
        gtk_container_forall(GTK_CONTAINER(widget), ConsiderChild, &search);
        if (!search.m_Found)
            break;
        widget = search.m_Found;
        *x = search.m_FoundX;
        *y = search.m_FoundY;
    }
    return widget;
}

// The innermost GDK window of the widget (its own or an input window it
// created, such as a scale's or a button's) that holds the point given in
// root coordinates.
GdkWindow* WindowOf(GtkWidget* widget, GdkWindow* window, int rootX, int rootY)
{
    GdkWindow* found = nullptr;
    for (GList* child = gdk_window_peek_children(window); child; child = child->next)
    {
        GdkWindow* candidate = GDK_WINDOW(child->data);
        if (!gdk_window_is_visible(candidate))
            continue;
        gpointer owner = nullptr;
        gdk_window_get_user_data(candidate, &owner);
        int left = 0;
        int top = 0;
        gdk_window_get_origin(candidate, &left, &top);
        const bool inside = rootX >= left && rootY >= top && rootX < left + gdk_window_get_width(candidate) &&
                            rootY < top + gdk_window_get_height(candidate);
        // Only windows of this widget are entered, so the recursion gives at least the candidate
        // itself. If several siblings match, the last one in the list is kept.
        if (owner == widget && inside)
            found = WindowOf(widget, candidate, rootX, rootY);
    }
    if (found)
        return found;
    gpointer owner = nullptr;
    gdk_window_get_user_data(window, &owner);
    // A widget without a window of its own reports its parent's window, which belongs to the
    // parent. The null returned then makes FindTarget try the next ancestor.
    return owner == widget ? window : nullptr;
}

// Where an event at the point of the wx window goes: the GDK window and the
// coordinates in it and on the root window.
struct Target
{
    // Borrowed, without a reference of its own; the events built from it take theirs.
    GdkWindow* m_Window = nullptr;
    double m_X = 0;
    double m_Y = 0;
    double m_RootX = 0;
    double m_RootY = 0;
};

// Fills the target only when it returns true. The default position stands for the middle: a widget
// of 200 by 30 pixels is hit at (100, 15).
bool FindTarget(wxWindow* window, const wxPoint& point, Target* target)
{
    GtkWidget* top = window ? window->GetHandle() : nullptr;
    if (!top || !gtk_widget_get_realized(top))
        return false;
    GtkAllocation allocation;
    gtk_widget_get_allocation(top, &allocation);
    int x = point == wxDefaultPosition ? allocation.width / 2 : point.x;
    int y = point == wxDefaultPosition ? allocation.height / 2 : point.y;
    GtkWidget* widget = WidgetAt(top, &x, &y);
    // The root position of the point: a widget without a window of its
    // own is placed by its allocation inside its parent's window.
    gtk_widget_get_allocation(widget, &allocation);
    int rootX = 0;
    int rootY = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &rootX, &rootY);
    if (!gtk_widget_get_has_window(widget))
    {
        rootX += allocation.x;
        rootY += allocation.y;
    }
    // For example, a parent window at root x 50, a windowless widget allocated at 10 and a point 5
    // pixels into it give root x 65.
    rootX += x;
    rootY += y;
    // Events go to the innermost window of that widget, or up to an
    // ancestor's window as the server would send them.
    GdkWindow* gdkWindow = nullptr;
    for (GtkWidget* owner = widget; owner && !gdkWindow; owner = gtk_widget_get_parent(owner))
        gdkWindow = WindowOf(owner, gtk_widget_get_window(owner), rootX, rootY);
    if (!gdkWindow)
        return false;
    int left = 0;
    int top2 = 0;
    gdk_window_get_origin(gdkWindow, &left, &top2);
    target->m_Window = gdkWindow;
    // The window found may belong to an ancestor or be an input window, so the coordinates are
    // worked out again from its own origin: root x 65 in a window starting at 60 gives 5.
    target->m_X = rootX - left;
    target->m_Y = rootY - top2;
    target->m_RootX = rootX;
    target->m_RootY = rootY;
    return true;
}

GdkSeat* SeatOf(GdkWindow* window)
{
    return gdk_display_get_default_seat(gdk_window_get_display(window));
}

// Hands the event to GTK as the main loop does with the server's events,
// then frees it and lets wx handle what was queued.
void Dispatch(GdkEvent* event, GdkDevice* device)
{
    // GTK looks up grabs by the event's device, so the device has to be set before the event is
    // dispatched.
    gdk_event_set_device(event, device);
    gdk_event_set_source_device(event, device);
    gtk_main_do_event(event);
    gdk_event_free(event);
    luProcessPendingEvents();
}

// Translates the wxMOD_ flags for Shift, Control and Alt into GDK state bits; other flags are
// ignored.
guint ModifierMask(int modifiers)
{
    guint mask = 0;
    if (modifiers & wxMOD_SHIFT)
        mask |= GDK_SHIFT_MASK;
    if (modifiers & wxMOD_CONTROL)
        mask |= GDK_CONTROL_MASK;
    if (modifiers & wxMOD_ALT)
        mask |= GDK_MOD1_MASK;
    return mask;
}

guint KeySymbol(int keyCode)
{
    switch (keyCode)
    {
    case WXK_LEFT:
        return GDK_KEY_Left;
    case WXK_RIGHT:
        return GDK_KEY_Right;
    case WXK_UP:
        return GDK_KEY_Up;
    case WXK_DOWN:
        return GDK_KEY_Down;
    case WXK_PAGEUP:
        return GDK_KEY_Page_Up;
    case WXK_PAGEDOWN:
        return GDK_KEY_Page_Down;
    case WXK_HOME:
        return GDK_KEY_Home;
    case WXK_END:
        return GDK_KEY_End;
    case WXK_RETURN:
        return GDK_KEY_Return;
    case WXK_BACK:
        return GDK_KEY_BackSpace;
    case WXK_TAB:
        return GDK_KEY_Tab;
    case WXK_ESCAPE:
        return GDK_KEY_Escape;
    case WXK_DELETE:
        return GDK_KEY_Delete;
    default:
        break;
    }
    // Letters are lowered to the symbol of the key without Shift: 'A' (65) becomes the symbol for
    // 'a' (97), and SendKey applies Shift through the key map. Codes that are neither listed above
    // nor within 1 to 127 give the void symbol, which the callers turn into false.
    if (keyCode > 0 && keyCode < 128)
        return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(keyCode)));
    return GDK_KEY_VoidSymbol;
}

// One key event of the keyboard: the symbol the key map gives for that
// key with the state held, and the key's hardware code.
void SendKey(GdkWindow* window, GdkEventType type, guint keyval, guint state, bool isModifier)
{
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(window));
    guint16 keycode = 0;
    guint8 group = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count) && count > 0)
    {
        int chosen = 0;
        // Prefers the first entry at level 0, where the key gives the symbol without Shift, and
        // falls back to entry 0. With levels 1, 0, 0 the choice moves from entry 0 to entry 1 and
        // stays there.
        for (int i = 0; i < count; ++i)
            chosen = keys[i].level == 0 && keys[chosen].level != 0 ? i : chosen;
        keycode = static_cast<guint16>(keys[chosen].keycode);
        group = static_cast<guint8>(keys[chosen].group);
        guint translated = keyval;
        // With Shift in the state, the key for 'a' now gives 'A'. If the translation fails, or the
        // key map has no key for the symbol, the symbol is sent as it came in.
        if (gdk_keymap_translate_keyboard_state(keymap, keycode, static_cast<GdkModifierType>(state), group,
                                                &translated, nullptr, nullptr, nullptr))
            keyval = translated;
    }
    g_free(keys);
    GdkEvent* event = gdk_event_new(type);
    // The event owns a reference to its window, which gdk_event_free gives back in Dispatch.
    // Without the extra reference here, that would release one held by somebody else.
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = FALSE;
    event->key.time = EventTime();
    event->key.state = state;
    event->key.keyval = keyval;
    event->key.hardware_keycode = keycode;
    event->key.group = group;
    event->key.is_modifier = isModifier ? 1 : 0;
    Dispatch(event, gdk_seat_get_keyboard(SeatOf(window)));
}

// The window that key events are sent to, borrowed from its widget; null unless the wx window sits
// in a realized GtkWindow.
GdkWindow* TopLevelWindow(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !GTK_IS_WINDOW(top) || !gtk_widget_get_realized(top))
        return nullptr;
    return gtk_widget_get_window(top);
}

// Builds the pointer's arrival at the target. The caller passes the event to Dispatch, which frees
// it; the same goes for NewButton.
GdkEvent* NewCrossing(const Target& target, GdkEventType type)
{
    GdkEvent* event = gdk_event_new(type);
    event->crossing.window = GDK_WINDOW(g_object_ref(target.m_Window));
    event->crossing.time = EventTime();
    event->crossing.x = target.m_X;
    event->crossing.y = target.m_Y;
    event->crossing.x_root = target.m_RootX;
    event->crossing.y_root = target.m_RootY;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_NONLINEAR;
    return event;
}

// The state is what was held just before the event, so a press leaves out its own button and a
// release includes it.
GdkEvent* NewButton(const Target& target, GdkEventType type, guint state, guint button = 1)
{
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(target.m_Window));
    event->button.time = EventTime();
    event->button.x = target.m_X;
    event->button.y = target.m_Y;
    event->button.x_root = target.m_RootX;
    event->button.y_root = target.m_RootY;
    event->button.button = button;
    event->button.state = state;
    return event;
}
} // namespace

bool luGdkWheel(wxWindow* window, bool up, const wxPoint& point)
{
    Target target;
    if (!FindTarget(window, point, &target))
        return false;
    GdkDevice* pointer = gdk_seat_get_pointer(SeatOf(target.m_Window));
    // The pointer enters before it scrolls, as it would for a user, so a widget that tracks the
    // pointer knows it is there.
    Dispatch(NewCrossing(target, GDK_ENTER_NOTIFY), pointer);
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(target.m_Window));
    event->scroll.time = EventTime();
    event->scroll.x = target.m_X;
    event->scroll.y = target.m_Y;
    event->scroll.x_root = target.m_RootX;
    event->scroll.y_root = target.m_RootY;
    event->scroll.direction = up ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
    Dispatch(event, pointer);
    return true;
}

bool luGdkFocus(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !GTK_IS_WINDOW(top))
        return false;
    window->SetFocus();
    // Setting the focus can queue further work, so that is handled before GTK is asked where the
    // focus is.
    luProcessPendingEvents();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // A wx window may consist of several GTK widgets, so focus on an inner one counts too.
    return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

bool luGdkKey(wxWindow* window, int keyCode, int modifiers)
{
    GdkWindow* top = TopLevelWindow(window);
    const guint keyval = KeySymbol(keyCode);
    if (!top || keyval == GDK_KEY_VoidSymbol)
        return false;
    // The key may close its window (a shortcut that replaces a floating
    // panel): the window is held, and what would still go to it once it is
    // destroyed is not sent (the server would send it elsewhere).
    g_object_ref(top);
    auto send = [top](GdkEventType type, guint key, guint held, bool isModifier)
    {
        if (!gdk_window_is_destroyed(top))
            SendKey(top, type, key, held, isModifier);
    };
    // The modifier keys go down first and come up last, each event
    // carrying the state held before it, as the server reports them.
    guint state = 0;
    // With Control and Shift the states sent are: Control down with none, Shift down with Control,
    // the key down and up with both, Shift up with both, Control up with Control alone.
    const guint shift = ModifierMask(modifiers) & GDK_SHIFT_MASK;
    const guint control = ModifierMask(modifiers) & GDK_CONTROL_MASK;
    if (control)
    {
        send(GDK_KEY_PRESS, GDK_KEY_Control_L, state, true);
        state |= control;
    }
    if (shift)
    {
        send(GDK_KEY_PRESS, GDK_KEY_Shift_L, state, true);
        state |= shift;
    }
    // Alt only appears in the state; no press or release of an Alt key is sent.
    state |= ModifierMask(modifiers) & GDK_MOD1_MASK;
    send(GDK_KEY_PRESS, keyval, state, false);
    send(GDK_KEY_RELEASE, keyval, state, false);
    if (shift)
    {
        send(GDK_KEY_RELEASE, GDK_KEY_Shift_L, state, true);
        state &= ~shift;
    }
    if (control)
        send(GDK_KEY_RELEASE, GDK_KEY_Control_L, state, true);
    g_object_unref(top);
    return true;
}

bool luGdkClick(wxWindow* window, const wxPoint& point, int modifiers)
{
    Target target;
    if (!FindTarget(window, point, &target))
        return false;
    GdkDevice* pointer = gdk_seat_get_pointer(SeatOf(target.m_Window));
    const guint held = ModifierMask(modifiers);
    Dispatch(NewCrossing(target, GDK_ENTER_NOTIFY), pointer);
    Dispatch(NewButton(target, GDK_BUTTON_PRESS, held), pointer);
    Dispatch(NewButton(target, GDK_BUTTON_RELEASE, GDK_BUTTON1_MASK | held), pointer);
    return true;
}

bool luGdkRightClick(wxWindow* window, const wxPoint& point)
{
    Target target;
    if (!FindTarget(window, point, &target))
        return false;
    GdkDevice* pointer = gdk_seat_get_pointer(SeatOf(target.m_Window));
    Dispatch(NewCrossing(target, GDK_ENTER_NOTIFY), pointer);
    // Button 3 is the right button in GDK.
    Dispatch(NewButton(target, GDK_BUTTON_PRESS, 0, 3), pointer);
    Dispatch(NewButton(target, GDK_BUTTON_RELEASE, GDK_BUTTON3_MASK, 3), pointer);
    return true;
}

// Stores the press position in window and root coordinates as the base for later moves. If no
// target is found, m_Window stays null, and MoveTo and Release do nothing.
luGdkDrag::luGdkDrag(wxWindow* window, const wxPoint& press, int modifiers)
    : m_Press(press), m_Last(press), m_State(ModifierMask(modifiers))
{
    Target target;
    if (!FindTarget(window, press, &target))
        return;
    // Held until Release, because handlers that run between the events could otherwise free the
    // window.
    m_Window = g_object_ref(target.m_Window);
    m_X = target.m_X;
    m_Y = target.m_Y;
    m_RootX = target.m_RootX;
    m_RootY = target.m_RootY;
    GdkDevice* pointer = gdk_seat_get_pointer(SeatOf(target.m_Window));
    Dispatch(NewCrossing(target, GDK_ENTER_NOTIFY), pointer);
    Dispatch(NewButton(target, GDK_BUTTON_PRESS, m_State), pointer);
}

luGdkDrag::~luGdkDrag()
{
    Release();
}

// The point is not looked up again; its distance from the press is added to the stored
// coordinates. Pressed at x = 10 with m_X = 4, a move to x = 30 sends 24. Points outside the
// window are allowed, as in a real grab.
void luGdkDrag::MoveTo(const wxPoint& point)
{
    if (!m_Window)
        return;
    m_Last = point;
    GdkWindow* window = GDK_WINDOW(m_Window);
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.time = EventTime();
    event->motion.x = m_X + (point.x - m_Press.x);
    event->motion.y = m_Y + (point.y - m_Press.y);
    event->motion.x_root = m_RootX + (point.x - m_Press.x);
    event->motion.y_root = m_RootY + (point.y - m_Press.y);
    event->motion.state = GDK_BUTTON1_MASK | m_State;
    Dispatch(event, gdk_seat_get_pointer(SeatOf(window)));
}

void luGdkDrag::Release()
{
    if (!m_Window)
        return;
    GdkWindow* window = GDK_WINDOW(m_Window);
    Target target;
    target.m_Window = window;
    target.m_X = m_X + (m_Last.x - m_Press.x);
    target.m_Y = m_Y + (m_Last.y - m_Press.y);
    target.m_RootX = m_RootX + (m_Last.x - m_Press.x);
    target.m_RootY = m_RootY + (m_Last.y - m_Press.y);
    Dispatch(NewButton(target, GDK_BUTTON_RELEASE, GDK_BUTTON1_MASK | m_State),
             gdk_seat_get_pointer(SeatOf(window)));
    g_object_unref(window);
    // Marks the drag as over, so a second call, such as the destructor's after an explicit
    // Release, sends nothing.
    m_Window = nullptr;
}

bool luGdkDragSliderTo(wxSlider* slider, int level)
{
    const int range = slider ? slider->GetMax() - slider->GetMin() : 0;
    // A null slider has range 0, so the first test returns before the slider is used.
    if (range <= 0 || slider->HasFlag(wxSL_VERTICAL) || level < slider->GetMin() || level > slider->GetMax())
        return false;
    // Where a value sits, roughly: the knob travels the width less about
    // its own length; the moves below correct the guess by what the
    // slider reads.
    const wxSize size = slider->GetSize();
    const int travel = size.x > 40 ? size.x - 28 : size.x;
    // A slider 128 pixels wide with values 0 to 100 has a travel of 100, so value 30 is expected
    // at pixel 14 + 30 = 44.
    auto pixelOf = [&](int value) { return 14 + (value - slider->GetMin()) * travel / range; };
    int x = pixelOf(slider->GetValue());
    luGdkDrag drag(slider, wxPoint(x, size.y / 2));
    if (!drag.IsPressed())
        return false;
    x = pixelOf(level);
    // The limit ends the loop for a slider that never reads the level.
    for (int move = 0; move < 40; ++move)
    {
        drag.MoveTo(wxPoint(x, size.y / 2));
        const int error = level - slider->GetValue();
        if (error == 0)
            break;
        const int step = error * travel / range;
        // The error is converted to pixels, but at least one pixel is moved: with travel 100 and
        // range 255, an error of 1 rounds to 0 and becomes a step of 1 towards the level.
        x += step != 0 ? step : (error > 0 ? 1 : -1);
        x = std::max(0, std::min(x, size.x - 1));
    }
    drag.Release();
    // Read again after the release, since handling that event may still change the value.
    return slider->GetValue() == level;
}

namespace
{
// Sends one half of a keystroke with no modifiers in its state. Nothing remembers that a key is
// down, so the caller has to pair a press with its release.
bool SendLoneKey(wxWindow* window, int keyCode, GdkEventType type)
{
    GdkWindow* top = TopLevelWindow(window);
    const guint keyval = KeySymbol(keyCode);
    if (!top || keyval == GDK_KEY_VoidSymbol)
        return false;
    SendKey(top, type, keyval, 0, false);
    return true;
}
} // namespace

bool luGdkKeyPress(wxWindow* window, int keyCode)
{
    return SendLoneKey(window, keyCode, GDK_KEY_PRESS);
}

bool luGdkKeyRelease(wxWindow* window, int keyCode)
{
    return SendLoneKey(window, keyCode, GDK_KEY_RELEASE);
}

// Only reads GTK's state and, unlike luGdkFocus, does not move the focus.
bool luGdkHasKeyboardFocus(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !GTK_IS_WINDOW(top))
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // A scrolled window's own widget holds the drawn area it scrolls.
    return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}
