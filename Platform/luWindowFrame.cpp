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

// What the window manager's frame adds on each side of the window, as the
// window manager announces it on the window (none without one).
struct Borders
{
    long m_Left = 0;
    long m_Right = 0;
    long m_Top = 0;
    long m_Bottom = 0;
};

Borders FrameBorders(GdkWindow* window)
{
    Borders borders;
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    // Four 32-bit values, which the toolkit hands over as longs.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const gboolean found = gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                            gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type,
                                            &format, &length, &data);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (found && data && format == 32 && length >= static_cast<gint>(4 * sizeof(long)))
    {
        const long* values = reinterpret_cast<const long*>(data);
        // A frame wider than any screen is no frame.
        const auto side = [](long value) { return value >= 0 && value < 10000 ? value : 0; };
        borders.m_Left = side(values[0]);
        borders.m_Right = side(values[1]);
        borders.m_Top = side(values[2]);
        borders.m_Bottom = side(values[3]);
    }
    g_free(data);
    return borders;
}
} // namespace

wxRect luWindowFrame::GetOuterRect(const wxTopLevelWindow* window)
{
    GdkWindow* shown = ShownWindow(window);
    if (!shown)
        return window ? window->GetRect() : wxRect();
    // Both from the display server now: the toolkit's own record of the
    // window's size follows a moment later.
    int x = 0;
    int y = 0;
    gdk_window_get_origin(shown, &x, &y);
    int width = 0;
    int height = 0;
    gdk_window_get_geometry(shown, nullptr, nullptr, &width, &height);
    const Borders borders = FrameBorders(shown);
    return wxRect(x - static_cast<int>(borders.m_Left), y - static_cast<int>(borders.m_Top),
                  width + static_cast<int>(borders.m_Left + borders.m_Right),
                  height + static_cast<int>(borders.m_Top + borders.m_Bottom));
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
    const Borders borders = FrameBorders(shown);
    // The toolkit's own move and resize, past its estimate of the frame: a
    // move places the frame's top left corner (the window's gravity is the
    // north-west one), a resize sizes the window inside the frame.
    GtkWindow* gtkWindow = GTK_WINDOW(window->GetHandle());
    gtk_window_move(gtkWindow, outer.x, outer.y);
    gtk_window_resize(gtkWindow, std::max(1, size.x - static_cast<int>(borders.m_Left + borders.m_Right)),
                      std::max(1, size.y - static_cast<int>(borders.m_Top + borders.m_Bottom)));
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
    return gdk_x11_screen_supports_net_wm_hint(screen,
                                               gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}
