#include "Platform/luSymbolPatchCache.h"

#include <cairo.h>

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
luSymbolPatchCache* g_Current = nullptr;

// What of the context the patch's bytes depend on besides the symbol: the
// whole matrix (placement included, so a kept patch is only used where it
// was drawn) and the drawing settings the symbol does not set itself.
struct ContextPart
{
    double matrix[6];
    double tolerance;
    int32_t operation;
    int32_t antialias;
    int32_t format;
    int32_t width;
    int32_t height;
};

// The image surface the context draws on unclipped, without offset or
// scale of the surface, and without rotation; null otherwise.
cairo_surface_t* ServableTarget(cairo_t* cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return nullptr;
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (dx != 0 || dy != 0 || sx != 1 || sy != 1)
        return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !std::isfinite(m.xx) ||
        !std::isfinite(m.yy) || !std::isfinite(m.x0) || !std::isfinite(m.y0))
        return nullptr;
    // Unclipped, the clip's extents are the whole surface's.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    const double slack = 0.01;
    if (x0 > slack || y0 > slack || x1 < w - slack || y1 < h - slack)
        return nullptr;
    return target;
}

std::string FullKey(cairo_t* cr, cairo_surface_t* target, const std::string& key)
{
    ContextPart part;
    std::memset(&part, 0, sizeof(part));
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    part.matrix[0] = m.xx, part.matrix[1] = m.yx, part.matrix[2] = m.xy;
    part.matrix[3] = m.yy, part.matrix[4] = m.x0, part.matrix[5] = m.y0;
    part.tolerance = cairo_get_tolerance(cr);
    part.operation = static_cast<int32_t>(cairo_get_operator(cr));
    part.antialias = static_cast<int32_t>(cairo_get_antialias(cr));
    part.format = static_cast<int32_t>(cairo_image_surface_get_format(target));
    part.width = cairo_image_surface_get_width(target);
    part.height = cairo_image_surface_get_height(target);
    std::string full(reinterpret_cast<const char*>(&part), sizeof(part));
    full += key;
    return full;
}

uint32_t* Row(cairo_surface_t* target, int y, int x)
{
    unsigned char* data = cairo_image_surface_get_data(target);
    return reinterpret_cast<uint32_t*>(data +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(target)) +
           x;
}

void Read(cairo_surface_t* target, int x, int y, int width, int height, std::vector<uint32_t>* pixels)
{
    pixels->resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels->data() + static_cast<size_t>(row) * width, Row(target, y + row, x), width * 4u);
}
} // namespace

luSymbolPatchCache::Scope::Scope(luSymbolPatchCache* cache, bool keep) : m_Cache(cache), m_Outer(g_Current)
{
    if (m_Cache)
        ++m_Cache->m_Render;
    g_Current = keep ? m_Cache : nullptr;
}

luSymbolPatchCache::Scope::~Scope()
{
    if (m_Cache)
        m_Cache->Sweep();
    g_Current = m_Outer;
}

luSymbolPatchCache* luSymbolPatchCache::GetCurrent()
{
    return g_Current;
}

void luSymbolPatchCache::Sweep()
{
    for (auto it = m_Patches.begin(); it != m_Patches.end();)
    {
        if (it->second.used == m_Render)
        {
            ++it;
            continue;
        }
        m_Bytes -= PatchBytes(it->second);
        Recycle(it->second);
        it = m_Patches.erase(it);
    }
}

// A render after a pan or a zoom drops every patch and keeps as many new
// ones of the same size: their buffers are used again rather than freed
// and allocated.
void luSymbolPatchCache::Recycle(Patch& patch)
{
    const size_t bytes = (patch.before.capacity() + patch.after.capacity()) * 4;
    if (m_SpareBytes + bytes > kMaxSpareBytes)
        return;
    m_SpareBytes += bytes;
    patch.before.clear();
    patch.after.clear();
    m_Spare.push_back(std::move(patch.before));
    m_Spare.push_back(std::move(patch.after));
}

// A kept patch whose starting bytes are those under it now gives the
// bytes the draw would: its after is copied in. Each row is compared and
// copied while it is at hand; at the first row that differs, the rows
// already copied get their starting bytes back.
bool luSymbolPatchCache::Copy(void* surface, Patch& patch)
{
    cairo_surface_t* target = static_cast<cairo_surface_t*>(surface);
    cairo_surface_flush(target);
    const size_t rowBytes = patch.width * 4u;
    for (int row = 0; row < patch.height; ++row)
    {
        const size_t offset = static_cast<size_t>(row) * patch.width;
        uint32_t* pixels = Row(target, patch.y + row, patch.x);
        if (std::memcmp(patch.before.data() + offset, pixels, rowBytes) != 0)
        {
            for (int back = 0; back < row; ++back)
                std::memcpy(Row(target, patch.y + back, patch.x),
                            patch.before.data() + static_cast<size_t>(back) * patch.width, rowBytes);
            return false;
        }
        std::memcpy(pixels, patch.after.data() + offset, rowBytes);
    }
    cairo_surface_mark_dirty_rectangle(target, patch.x, patch.y, patch.width, patch.height);
    patch.used = m_Render;
    ++m_Copied;
    return true;
}

void luSymbolPatchCache::Keep(void* surface, std::string&& key, const Patch& where,
                              const std::function<void()>& draw)
{
    cairo_surface_t* target = static_cast<cairo_surface_t*>(surface);
    const size_t bytes = static_cast<size_t>(where.width) * where.height * 8;
    auto found = m_Patches.find(key);
    const size_t replaced = found != m_Patches.end() ? PatchBytes(found->second) : 0;
    if (m_Bytes - replaced + bytes > kMaxBytes)
    {
        draw();
        return;
    }
    const bool fresh = found == m_Patches.end();
    Patch& patch = fresh ? m_Patches[std::move(key)] : found->second;
    if (fresh && m_Spare.size() >= 2)
    {
        // The buffers of a dropped patch, most likely of the same size.
        patch.before.swap(m_Spare.back());
        m_Spare.pop_back();
        patch.after.swap(m_Spare.back());
        m_Spare.pop_back();
        m_SpareBytes -= (patch.before.capacity() + patch.after.capacity()) * 4;
    }
    m_Bytes -= replaced;
    patch.x = where.x, patch.y = where.y, patch.width = where.width, patch.height = where.height;
    cairo_surface_flush(target);
    Read(target, patch.x, patch.y, patch.width, patch.height, &patch.before);
    draw();
    cairo_surface_flush(target);
    Read(target, patch.x, patch.y, patch.width, patch.height, &patch.after);
    patch.used = m_Render;
    m_Bytes += PatchBytes(patch);
}

bool luSymbolPatchCache::Draw(wxGraphicsContext* gc, const std::string& key, const std::function<Box()>& box,
                              const std::function<void()>& draw)
{
#if wxUSE_CAIRO
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return false;
    cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    cairo_surface_t* target = cr ? ServableTarget(cr) : nullptr;
    if (!target)
        return false;
    std::string full = FullKey(cr, target, key);
    auto found = m_Patches.find(full);
    if (found != m_Patches.end() && Copy(target, found->second))
        return true;

    // The device pixels of the box, with one to spare: antialiasing
    // covers no pixel the shapes do not reach, but hinting may move a
    // glyph by a fraction of one.
    const Box b = box();
    double x0 = b.left, y0 = b.top, x1 = b.right, y1 = b.bottom;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double left = std::floor(std::min(x0, x1)) - 1, top = std::floor(std::min(y0, y1)) - 1;
    double right = std::ceil(std::max(x0, x1)) + 1, bottom = std::ceil(std::max(y0, y1)) + 1;
    // A symbol at the surface's edge keeps the part of its patch on the
    // surface: nothing is drawn beyond it, and the key holds the surface's
    // size, so the same draw clips the same way.
    const double width = cairo_image_surface_get_width(target),
                 height = cairo_image_surface_get_height(target);
    left = std::max(left, 0.0), top = std::max(top, 0.0);
    right = std::min(right, width), bottom = std::min(bottom, height);
    if (!(right > left && bottom > top))
    {
        // Wholly off the surface: nothing to keep.
        draw();
        return true;
    }
    Patch where;
    where.x = static_cast<int>(left), where.y = static_cast<int>(top);
    where.width = static_cast<int>(right - left), where.height = static_cast<int>(bottom - top);
    Keep(target, std::move(full), where, draw);
    return true;
#else
    (void)gc, (void)key, (void)box, (void)draw;
    return false;
#endif
}
