/*
 * Notes a top-level window and its GTK focus widget together or not at all, so that without a
 * focus IsWithin answers false and Restore does nothing.
 */
#include "Platform/luWindowFocus.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

luWindowFocus::luWindowFocus(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    GtkWidget* topWidget = top ? top->GetHandle() : nullptr;
    if (!topWidget || !GTK_IS_WINDOW(topWidget))
        return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(topWidget));
    if (!focus)
        return;
    // The references keep both objects' memory valid for IsWithin and Restore even if the widgets
    // are destroyed meanwhile.
    m_Top = g_object_ref(topWidget);
    m_Focus = g_object_ref(focus);
}

void luWindowFocus::KeepOnClick(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    // Only the click behaviour changes; the widget's can-focus flag, which Tab relies on, stays as
    // it is.
    if (widget)
        gtk_widget_set_focus_on_click(widget, FALSE);
}

luWindowFocus::~luWindowFocus()
{
    if (m_Focus)
        g_object_unref(m_Focus);
    if (m_Top)
        g_object_unref(m_Top);
}

bool luWindowFocus::IsWithin(wxWindow* window) const
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GtkWidget* focus = static_cast<GtkWidget*>(m_Focus);
    // GTK does not count a widget as its own ancestor, so equality is tested separately.
    return widget && focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

void luWindowFocus::Restore()
{
    GtkWidget* top = static_cast<GtkWidget*>(m_Top);
    GtkWidget* focus = static_cast<GtkWidget*>(m_Focus);
    if (!top || !focus || gtk_window_get_focus(GTK_WINDOW(top)) == focus)
        return;
    // A widget taken out of the window meanwhile, or one that can no longer
    // take the keyboard, is left alone.
    if (gtk_widget_get_toplevel(focus) != top || !gtk_widget_get_can_focus(focus) ||
        !gtk_widget_get_visible(focus))
        return;
    gtk_window_set_focus(GTK_WINDOW(top), focus);
}
