#include "tests/support/luWindowMapped.h"

#include "tests/support/luTestApp.h"

#include <gtk/gtk.h>

#include <wx/stopwatch.h>
#include <wx/toplevel.h>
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

namespace
{
// A frame of the toolkit that ended after the widget was drawn in it.
struct FrameWatch
{
    GtkWidget* m_Widget = nullptr;
    bool m_Drawn = false;
    bool m_Painted = false;

    static gboolean Draw(GtkWidget*, cairo_t*, gpointer watch)
    {
        static_cast<FrameWatch*>(watch)->m_Drawn = true;
        return FALSE;
    }

    static void AfterPaint(GdkFrameClock*, gpointer data)
    {
        FrameWatch* watch = static_cast<FrameWatch*>(data);
        if (watch->m_Drawn)
            watch->m_Painted = true;
        else if (gtk_widget_get_mapped(watch->m_Widget))
            gtk_widget_queue_draw(watch->m_Widget);
    }
};
} // namespace

bool luWaitUntilLaidOut(wxWindow* window, const wxSize& size, int timeoutMilliseconds)
{
    if (!window || !window->GetHandle() || !luWaitUntilMapped(wxGetTopLevelParent(window), timeoutMilliseconds))
        return false;
    GtkWidget* widget = window->GetHandle();
    const auto laidOut = [&]
    {
        return gtk_widget_get_allocated_width(widget) == size.x && gtk_widget_get_allocated_height(widget) == size.y &&
               window->GetSize() == size;
    };
    // Each round asks for a frame and waits for its end: a frame lays out
    // before it draws, and every notice the server owed by then is taken.
    wxStopWatch watch;
    while (true)
    {
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        GdkFrameClock* clock = gtk_widget_get_frame_clock(top);
        if (!clock || !gtk_widget_get_mapped(widget))
            return false;
        FrameWatch frame;
        frame.m_Widget = widget;
        g_object_ref(widget);
        g_object_ref(clock);
        const gulong drawHandler = g_signal_connect(widget, "draw", G_CALLBACK(FrameWatch::Draw), &frame);
        const gulong paintHandler = g_signal_connect(clock, "after-paint", G_CALLBACK(FrameWatch::AfterPaint), &frame);
        gtk_widget_queue_draw(widget);
        const long left = timeoutMilliseconds - watch.Time();
        luRunEventLoopUntil([&frame] { return frame.m_Painted; }, left > 0 ? static_cast<int>(left) : 0);
        g_signal_handler_disconnect(clock, paintHandler);
        g_signal_handler_disconnect(widget, drawHandler);
        g_object_unref(clock);
        g_object_unref(widget);
        luTakeWindowNotices();
        if (frame.m_Painted && laidOut())
            return true;
        if (watch.Time() >= timeoutMilliseconds)
            return false;
    }
}
