#include "Platform/luScrollBars.h"

#include <wx/window.h>

#include <gtk/gtk.h>

void luScrollBars::ShowBesideContent(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return;
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}
