#include "Platform/luWindowFrame.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace
{
// The window's drawable on the screen, or null while it has none.
GdkWindow* ShownWindow(const wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_mapped(widget))
        return nullptr;
    return gtk_widget_get_window(widget);
}
} // namespace

wxRect luWindowFrame::GetOuterRect(const wxTopLevelWindow* window)
{
    GdkWindow* shown = ShownWindow(window);
    if (!shown)
        return window ? window->GetRect() : wxRect();
    GdkRectangle frame;
    gdk_window_get_frame_extents(shown, &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

void luWindowFrame::SetOuterRect(wxTopLevelWindow* window, const wxRect& outer)
{
    if (!window)
        return;
    wxSize size = outer.GetSize();
    const wxSize best = window->GetBestSize();
    if (size.x < 0)
        size.x = best.x;
    if (size.y < 0)
        size.y = best.y;
    GdkWindow* shown = ShownWindow(window);
    if (!shown)
    {
        window->SetSize(wxRect(outer.GetPosition(), size));
        return;
    }
    GdkRectangle frame;
    gdk_window_get_frame_extents(shown, &frame);
    const int borderX = frame.width - gdk_window_get_width(shown);
    const int borderY = frame.height - gdk_window_get_height(shown);
    // The toolkit's own move and resize, past its estimate of the frame: a
    // move places the frame's top left corner (the window's gravity is the
    // north-west one), a resize sizes the window inside the frame.
    GtkWindow* gtkWindow = GTK_WINDOW(window->GetHandle());
    gtk_window_move(gtkWindow, outer.x, outer.y);
    gtk_window_resize(gtkWindow, std::max(1, size.x - borderX), std::max(1, size.y - borderY));
}

bool luWindowFrame::HasWindowManager(const wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget)
        return false;
    GdkScreen* screen = gtk_widget_get_screen(widget);
    // Elsewhere than on X the display server itself frames the windows.
    if (!GDK_IS_X11_SCREEN(screen))
        return true;
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}
