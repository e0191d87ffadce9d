#include "Platform/luTextScrolling.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

void luTextScrolling::ScrollWithoutBars(wxTextCtrl* text)
{
    GtkWidget* widget = text ? text->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return;
    // "External": the view keeps scrolling to the caret, no bar is drawn,
    // and the box does not grow with its text.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
    if (view && GTK_IS_TEXT_VIEW(view))
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
}
