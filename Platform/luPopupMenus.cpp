#include "Platform/luPopupMenus.h"

#include <gtk/gtk.h>

namespace
{
// The shown popup windows of the toolkit that carry a menu, that is, the
// menus that are open now.
template <typename Action> int ForEachShownMenu(Action action)
{
    int count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* entry = windows; entry; entry = entry->next)
    {
        GtkWidget* window = GTK_WIDGET(entry->data);
        if (!GTK_IS_WINDOW(window) || gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_POPUP ||
            !gtk_widget_get_visible(window))
            continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (!child || !GTK_IS_MENU(child))
            continue;
        ++count;
        action(child);
    }
    g_list_free(windows);
    return count;
}
} // namespace

int luPopupMenus::CloseAll()
{
    // A submenu lies in a popup window of its own; cancelling the menu it
    // belongs to closes it, and cancelling it again does nothing.
    return ForEachShownMenu([](GtkWidget* menu) { gtk_menu_shell_cancel(GTK_MENU_SHELL(menu)); });
}

int luPopupMenus::CountShown()
{
    return ForEachShownMenu([](GtkWidget*) {});
}

int luPopupMenus::CancelDialogs()
{
    int count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* entry = windows; entry; entry = entry->next)
    {
        GtkWidget* window = GTK_WIDGET(entry->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window))
            continue;
        ++count;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
    return count;
}
