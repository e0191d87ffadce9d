#include "tests/support/luWindowMapped.h"

#include "tests/support/luTestApp.h"

#include <gtk/gtk.h>

#include <wx/window.h>

bool luWaitUntilMapped(wxWindow* window, int timeoutMilliseconds)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget)
        return false;
    return luRunEventLoopUntil(
        [widget]
        {
            // Ask the server for everything it still owes us, then let the
            // loop take the notices.
            gdk_display_sync(gdk_display_get_default());
            return gtk_widget_get_mapped(widget) != FALSE;
        },
        timeoutMilliseconds);
}

void luTakeWindowNotices()
{
    gdk_display_sync(gdk_display_get_default());
    luProcessPendingEvents();
}
