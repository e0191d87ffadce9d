#include "Platform/luTextScrolling.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace
{
// A text of one line stands at the top of its box. The view scrolls to the
// caret: after Enter put a line break in for a moment, the line under it
// (or, in a box lower than its line, the lower part of the line) stayed in
// view, and the text looked gone until the caret went to the start.
void KeepOneLineAtTheTop(GtkAdjustment* adjustment, gpointer data)
{
    GtkTextView* view = GTK_TEXT_VIEW(data);
    if (gtk_text_buffer_get_line_count(gtk_text_view_get_buffer(view)) != 1)
        return;
    const double top = gtk_adjustment_get_lower(adjustment);
    if (gtk_adjustment_get_value(adjustment) != top)
        gtk_adjustment_set_value(adjustment, top);
}
} // namespace

void luTextScrolling::ScrollWithoutBars(wxTextCtrl* text)
{
    GtkWidget* widget = text ? text->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return;
    // "External": the view keeps scrolling to the caret, no bar is drawn,
    // and the box does not grow with its text.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
    if (!view || !GTK_IS_TEXT_VIEW(view))
        return;
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(widget));
    if (!vertical)
        return;
    for (const char* signal : {"value-changed", "changed"})
        g_signal_connect_object(vertical, signal, G_CALLBACK(KeepOneLineAtTheTop), view, GConnectFlags(0));
}
