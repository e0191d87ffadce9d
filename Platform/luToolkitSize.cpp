/*
 * Asks GTK how small a control may become, and lets a drop-down list become narrower than its
 * longest entry; both work on the GTK widget behind the window.
 */
#include "Platform/luToolkitSize.h"

#include <wx/window.h>

#include <gtk/gtk.h>

wxSize luToolkitSize::GetLeastSize(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WIDGET(widget))
        return wxDefaultSize;
    // The size request the window was given is set aside: it is what the
    // program asks, not what the toolkit needs.
    int requestedWidth = -1;
    int requestedHeight = -1;
    gtk_widget_get_size_request(widget, &requestedWidth, &requestedHeight);
    // A size request raises the minimum GTK reports: with 200 requested and 80 needed, the width
    // measured would be 200. -1 means no request.
    gtk_widget_set_size_request(widget, -1, -1);
    int width = 0;
    int height = 0;
    gtk_widget_get_preferred_width(widget, &width, nullptr);
    gtk_widget_get_preferred_height(widget, &height, nullptr);
    gtk_widget_set_size_request(widget, requestedWidth, requestedHeight);
    return wxSize(width, height);
}

void luToolkitSize::LetChoiceTextShorten(wxWindow* choice)
{
    GtkWidget* widget = choice ? choice->GetHandle() : nullptr;
    if (!widget || !GTK_IS_COMBO_BOX(widget))
        return;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
    for (GList* cell = cells; cell; cell = cell->next)
    {
        if (GTK_IS_CELL_RENDERER_TEXT(cell->data))
            g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    }
    // The list is ours to free, but its renderers still belong to the combo box.
    g_list_free(cells);
}
