/*
 * Draws a symbol, a rounded box with a white label, from graphics objects kept between calls.
 * DrawSymbol asks the current patch cache first and falls back to DrawBox and DrawLabel; either
 * way the context ends with the symbol's brush, pen and font. ForRenderer and ForColour renew the
 * kept objects and have to run before these are used. The quick switch is shared by all instances;
 * switched off, plain context calls draw each symbol anew.
 */
#include "Library/Canvas/luSymbolTools.h"

#include "Platform/luSymbolPatchCache.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstring>

namespace
{
bool g_Quick = true;
// Tools made later never share an id with tools gone, as they may share
// an address: a kept symbol names its tools by id.
uint64_t g_LastId = 0;
const wxColour kWhite(255, 255, 255);
constexpr double kRadius = 2;
constexpr int kOutlineWidth = 2;
// How far the outline reaches out of the box.
constexpr double kRim = kOutlineWidth / 2.0;
} // namespace

luSymbolTools::luSymbolTools(const wxFont& font, const wxColour& selectedOutline)
    : m_FontFace(font), m_SelectedColour(selectedOutline), m_Labels(font), m_Id(++g_LastId)
{
}

void luSymbolTools::SetQuick(bool quick)
{
    g_Quick = quick;
    luTextLayoutCache::SetEnabled(quick);
}

void luSymbolTools::ForRenderer(wxGraphicsContext* gc)
{
    wxGraphicsRenderer* renderer = gc->GetRenderer();
    // Graphics objects belong to the renderer that made them, so a new renderer replaces them all.
    // The paths and the colour's brush and pen are only marked stale here and are rebuilt when
    // next needed.
    if (m_Renderer == renderer)
        return;
    m_Renderer = renderer;
    m_Font = gc->CreateFont(m_FontFace, kWhite);
    m_SelectedOutline = gc->CreatePen(wxPen(m_SelectedColour, kOutlineWidth));
    m_HasBox = false;
    m_HasColour = false;
}

void luSymbolTools::ForColour(wxGraphicsContext* gc, const wxColour& colour)
{
    // Comes first, because a change of renderer clears m_HasColour, which the next test reads.
    ForRenderer(gc);
    if (!m_HasColour || m_Colour != colour)
    {
        m_Fill = gc->CreateBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        m_Outline = gc->CreatePen(wxPen(colour, kOutlineWidth));
        m_Colour = colour;
        m_HasColour = true;
    }
}

bool luSymbolTools::OutlineIsRim(const wxColour& colour, bool selected)
{
    // An opaque outline in the fill's own colour merges with it, so one larger filled shape covers
    // the same area. A translucent colour would show where fill and outline overlap, and a
    // selected box has its own outline colour.
    return !selected && colour.Alpha() == wxALPHA_OPAQUE;
}

void luSymbolTools::DrawBox(wxGraphicsContext* gc, double width, double height, const wxColour& colour,
                            bool selected)
{
    const bool rim = OutlineIsRim(colour, selected);
    if (!g_Quick)
    {
        gc->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        if (rim)
        {
            gc->SetPen(*wxTRANSPARENT_PEN);
            // The pen straddles the edge, 1 unit each side: a 40 by 20 box fills 42 by 22 from -1,
            // -1 with radius 3.
            gc->DrawRoundedRectangle(-kRim, -kRim, width + 2 * kRim, height + 2 * kRim, kRadius + kRim);
        }
        else
        {
            gc->SetPen(wxPen(selected ? m_SelectedColour : colour, kOutlineWidth));
            gc->DrawRoundedRectangle(0, 0, width, height, kRadius);
        }
        // Both branches leave the same pen set, although the rim was filled with a transparent
        // one.
        gc->SetPen(wxPen(selected ? m_SelectedColour : colour, kOutlineWidth));
        return;
    }
    ForColour(gc, colour);
    if (!m_HasBox || m_Width != width || m_Height != height)
    {
        m_Box = gc->CreatePath();
        m_Box.AddRoundedRectangle(0, 0, width, height, kRadius);
        m_Outer = gc->CreatePath();
        m_Outer.AddRoundedRectangle(-kRim, -kRim, width + 2 * kRim, height + 2 * kRim, kRadius + kRim);
        m_Width = width;
        m_Height = height;
        m_HasBox = true;
    }
    gc->SetBrush(m_Fill);
    gc->SetPen(selected ? m_SelectedOutline : m_Outline);
    // The paths the context's own rounded rectangles would build, filled
    // and stroked in the same way.
    if (rim)
        gc->FillPath(m_Outer);
    else
        gc->DrawPath(m_Box);
}

void luSymbolTools::DrawLabel(wxGraphicsContext* gc, const std::string& text, double x, double y)
{
    if (!g_Quick)
    {
        gc->SetFont(m_FontFace, kWhite);
        gc->DrawText(wxString::FromUTF8(text.data(), text.size()), x, y);
        return;
    }
    ForRenderer(gc);
    gc->SetFont(m_Font);
    m_Labels.DrawText(gc, text, x, y, kWhite);
}

// Everything of the symbol its pixels depend on; the cache adds the
// context's.
std::string luSymbolTools::PatchKey(double width, double height, const wxColour& colour, bool selected,
                                    const std::string& label, double x, double y) const
{
    struct
    {
        uint64_t tools;
        uint64_t generation;
        double width, height, x, y;
        uint32_t colour;
        uint32_t selected;
    } part;
    // The key is made of the struct's raw bytes, so any padding has to be zero, or equal symbols
    // would get different keys.
    std::memset(&part, 0, sizeof(part));
    part.tools = m_Id;
    part.generation = m_Labels.GetGeneration();
    part.width = width, part.height = height, part.x = x, part.y = y;
    part.colour = (static_cast<uint32_t>(colour.Red()) << 24) |
                  (static_cast<uint32_t>(colour.Green()) << 16) |
                  (static_cast<uint32_t>(colour.Blue()) << 8) | colour.Alpha();
    part.selected = selected ? 1 : 0;
    std::string key(reinterpret_cast<const char*>(&part), sizeof(part));
    // The label goes last, behind a part of fixed size, so its length cannot shift the other
    // fields.
    key += label;
    return key;
}

void luSymbolTools::DrawSymbol(wxGraphicsContext* gc, double width, double height, const wxColour& colour,
                               bool selected, const std::string& label, double x, double y)
{
    luSymbolPatchCache* cache = g_Quick ? luSymbolPatchCache::GetCurrent() : nullptr;
    // Captures the arguments by reference, so it must not be run after this call returns.
    const auto draw = [&]()
    {
        DrawBox(gc, width, height, colour, selected);
        DrawLabel(gc, label, x, y);
    };
    if (!cache || !colour.IsOk() || !m_Labels.IsReady(gc))
    {
        draw();
        return;
    }
    const auto box = [&]()
    {
        // Starts from the outline's reach, -1 to 41 for a width of 40, and grows where the text
        // goes past it.
        luSymbolPatchCache::Box b{-kRim, -kRim, width + kRim, height + kRim};
        double left = 0, top = 0, right = 0, bottom = 0;
        m_Labels.GetTextBox(label, x, y, &left, &top, &right, &bottom);
        b.left = std::min(b.left, left), b.top = std::min(b.top, top);
        b.right = std::max(b.right, right), b.bottom = std::max(b.bottom, bottom);
        return b;
    };
    if (!cache->Draw(gc, PatchKey(width, height, colour, selected, label, x, y), box, draw))
    {
        draw();
        return;
    }
    // The context's own state as the draw leaves it: its brush, pen and
    // font are the symbol's, the text's colour its source.
    ForColour(gc, colour);
    gc->SetBrush(m_Fill);
    gc->SetPen(selected ? m_SelectedOutline : m_Outline);
    gc->SetFont(m_Font);
    m_Labels.LeaveAsDrawn(gc, label, x, y, kWhite);
}
