#include "tests/support/luScreenshot.h"
#include "tests/support/luToolkitSymbol.h"

#include <set>

#include "tests/support/luTestApp.h"

#include <wx/window.h>

#include <cstdint>
#include <cstring>

namespace
{
// The few toolkit and cairo calls needed, looked up in the running process:
// the test program is not built against the toolkit's own headers.
struct ToolkitDrawing
{
    using WidgetDraw = void (*)(void* widget, void* cairo);
    using SurfaceCreate = void* (*)(int format, int width, int height);
    using Create = void* (*)(void* surface);
    using Destroy = void (*)(void* object);
    using GetData = unsigned char* (*)(void* surface);
    using GetInt = int (*)(void* surface);

    WidgetDraw m_WidgetDraw = luFindToolkitSymbol<WidgetDraw>("gtk_widget_draw");
    SurfaceCreate m_SurfaceCreate = luFindToolkitSymbol<SurfaceCreate>("cairo_image_surface_create");
    Create m_Create = luFindToolkitSymbol<Create>("cairo_create");
    Destroy m_DestroyContext = luFindToolkitSymbol<Destroy>("cairo_destroy");
    Destroy m_Flush = luFindToolkitSymbol<Destroy>("cairo_surface_flush");
    Destroy m_DestroySurface = luFindToolkitSymbol<Destroy>("cairo_surface_destroy");
    GetData m_GetData = luFindToolkitSymbol<GetData>("cairo_image_surface_get_data");
    GetInt m_GetStride = luFindToolkitSymbol<GetInt>("cairo_image_surface_get_stride");

    bool IsComplete() const
    {
        return m_WidgetDraw && m_SurfaceCreate && m_Create && m_DestroyContext && m_Flush &&
               m_DestroySurface && m_GetData && m_GetStride;
    }

};

// Pixels of 32 bits, 0x00RRGGBB in the machine's byte order.
const int kCairoFormatRgb24 = 1;
} // namespace

wxImage luGrabWindow(wxWindow* window)
{
    if (!window || !window->IsShownOnScreen() || !window->GetHandle())
        return wxImage();
    window->Refresh();
    window->Update();
    luRunEventLoopFor(200);
    const wxSize size = window->GetSize();
    return luGrabWidget(window->GetHandle(), size.x, size.y);
}

wxImage luGrabWidget(void* widget, int width, int height)
{
    const wxSize size(width, height);
    if (!widget || size.x <= 0 || size.y <= 0)
        return wxImage();

    static const ToolkitDrawing drawing;
    if (!drawing.IsComplete())
        return wxImage();
    void* surface = drawing.m_SurfaceCreate(kCairoFormatRgb24, size.x, size.y);
    void* cairo = drawing.m_Create(surface);
    drawing.m_WidgetDraw(widget, cairo);
    drawing.m_DestroyContext(cairo);
    drawing.m_Flush(surface);

    wxImage image(size.x, size.y);
    const unsigned char* data = drawing.m_GetData(surface);
    const int stride = drawing.m_GetStride(surface);
    if (data && stride >= 4 * size.x)
    {
        for (int y = 0; y < size.y; ++y)
        {
            for (int x = 0; x < size.x; ++x)
            {
                uint32_t pixel;
                std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
    }
    drawing.m_DestroySurface(surface);
    return image;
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
