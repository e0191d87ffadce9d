#include "Platform/luScrollBars.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace
{
// What the toolkit's theme gives the slider of an overlay bar under the
// pointer, with its margins, when the bar asks for less while it rests.
constexpr int kHoveredOverlayWidth = 12;
} // namespace

void luScrollBars::ShowBesideContent(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return;
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

int luScrollBars::OverlayWidth(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return 0;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget);
    if (!gtk_scrolled_window_get_overlay_scrolling(scrolled))
        return 0;
    const char* environment = g_getenv("GTK_OVERLAY_SCROLLING");
    if (environment && std::strcmp(environment, "0") == 0)
        return 0;
    gboolean setting = TRUE;
    g_object_get(gtk_widget_get_settings(widget), "gtk-overlay-scrolling", &setting, nullptr);
    if (!setting)
        return 0;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    if (!bar)
        return 0;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(bar, &minimum, &natural);
    return std::max({minimum, natural, kHoveredOverlayWidth});
}
