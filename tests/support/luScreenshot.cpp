#include "tests/support/luScreenshot.h"

#include "tests/support/luTestApp.h"

#include <gtk/gtk.h>

#include <wx/window.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace
{
// Bounds of the waits for the toolkit, not expectations of its speed: a
// window the toolkit never draws gives an empty picture after them.
constexpr int kMapWait = 10000;
constexpr int kDrawWait = 10000;

gboolean DrawSeen(GtkWidget*, cairo_t*, gpointer capture)
{
    static_cast<luDrawnCapture*>(capture)->OnDraw();
    return FALSE;
}

void AfterPaint(GdkFrameClock*, gpointer capture)
{
    static_cast<luDrawnCapture*>(capture)->OnAfterPaint();
}

// The widget drawn into an image of that size.
wxImage DrawInto(GtkWidget* widget, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return wxImage();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cairo = cairo_create(surface);
    gtk_widget_draw(widget, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);

    wxImage image(size.x, size.y);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (data && stride >= 4 * size.x)
    {
        for (int y = 0; y < size.y; ++y)
        {
            for (int x = 0; x < size.x; ++x)
            {
                // Pixels of 32 bits, 0x00RRGGBB in the machine's byte order.
                uint32_t pixel;
                std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

wxImage GrabWhenDrawn(GtkWidget* widget, const luDrawnCapture::SizeSource& size)
{
    luDrawnCapture capture;
    // Mapped first: only then has it a frame clock to wait on.
    luRunEventLoopUntil(
        [&]
        {
            gdk_display_sync(gdk_display_get_default());
            return capture.Start(widget, size);
        },
        kMapWait);
    if (!capture.IsStarted())
        return wxImage();
    luRunEventLoopUntil([&] { return capture.IsDone(); }, kDrawWait);
    return capture.GetImage();
}
} // namespace

luDrawnCapture::~luDrawnCapture()
{
    Stop();
}

bool luDrawnCapture::Start(void* widget, const SizeSource& size)
{
    if (IsStarted())
        return true;
    GtkWidget* gtk = static_cast<GtkWidget*>(widget);
    if (!gtk || !gtk_widget_get_mapped(gtk))
        return false;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(gtk);
    if (!clock)
        return false;
    m_Widget = g_object_ref(gtk);
    m_Clock = g_object_ref(clock);
    m_Size = size;
    m_Drawn = false;
    m_Done = false;
    m_Image = wxImage();
    m_DrawHandler = g_signal_connect(gtk, "draw", G_CALLBACK(DrawSeen), this);
    m_PaintHandler = g_signal_connect(clock, "after-paint", G_CALLBACK(AfterPaint), this);
    // A frame that draws it, whether or not one was due.
    gtk_widget_queue_draw(gtk);
    return true;
}

void luDrawnCapture::OnDraw()
{
    m_Drawn = true;
}

void luDrawnCapture::OnAfterPaint()
{
    if (m_Done || !m_Widget)
        return;
    GtkWidget* widget = static_cast<GtkWidget*>(m_Widget);
    // A frame lays out before it paints: a widget the frame drew has its
    // size. One that was not drawn (not laid out yet, or hidden again)
    // waits for the next frame.
    if (!m_Drawn || !gtk_widget_get_mapped(widget) || gtk_widget_get_allocated_width(widget) <= 1 ||
        gtk_widget_get_allocated_height(widget) <= 1)
    {
        m_Drawn = false;
        if (gtk_widget_get_mapped(widget))
            gtk_widget_queue_draw(widget);
        return;
    }
    const wxSize size =
        m_Size ? m_Size()
               : wxSize(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    // The picture's own drawing must not count as a frame's: the signals
    // go first, the widget is held until it is drawn.
    g_object_ref(widget);
    Stop();
    m_Image = DrawInto(widget, size);
    m_Done = true;
    g_object_unref(widget);
}

void luDrawnCapture::Stop()
{
    if (m_Clock)
    {
        g_signal_handler_disconnect(m_Clock, m_PaintHandler);
        g_object_unref(m_Clock);
        m_Clock = nullptr;
    }
    if (m_Widget)
    {
        g_signal_handler_disconnect(m_Widget, m_DrawHandler);
        g_object_unref(m_Widget);
        m_Widget = nullptr;
    }
    m_PaintHandler = 0;
    m_DrawHandler = 0;
}

wxImage luGrabWindow(wxWindow* window)
{
    if (!window || !window->IsShownOnScreen() || !window->GetHandle())
        return wxImage();
    window->Refresh();
    return GrabWhenDrawn(window->GetHandle(), [window] { return window->GetSize(); });
}

wxImage luGrabWidget(void* widget)
{
    return GrabWhenDrawn(static_cast<GtkWidget*>(widget), luDrawnCapture::SizeSource());
}

bool luSaveWindowScreenshot(wxWindow* window, const wxString& path)
{
    const wxImage image = luGrabWindow(window);
    return image.IsOk() && image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

size_t luCountColours(const wxImage& image)
{
    if (!image.IsOk())
        return 0;
    std::set<unsigned long> colours;
    const unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < pixels; ++i)
        colours.insert((static_cast<unsigned long>(data[3 * i]) << 16) |
                       (static_cast<unsigned long>(data[3 * i + 1]) << 8) | data[3 * i + 2]);
    return colours.size();
}

bool luImageIsBlank(const wxImage& image)
{
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return true;
    const unsigned char* data = image.GetData();
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 3; i < bytes; ++i)
    {
        if (data[i] != data[i % 3])
            return false;
    }
    return true;
}
