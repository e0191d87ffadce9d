/*
 * Judges by the type of the event GTK is dispatching; pointer motion and scrolling count as no
 * input.
 */
#include "Platform/luUserInput.h"

#include <gtk/gtk.h>

bool luUserInput::IsBeingHandled()
{
    GdkEvent* event = gtk_get_current_event();
    if (!event)
        return false;
    bool input = false;
    switch (gdk_event_get_event_type(event))
    {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_END:
        input = true;
        break;
    default:
        break;
    }
    // GTK returned a copy, which the caller must free.
    gdk_event_free(event);
    return input;
}
