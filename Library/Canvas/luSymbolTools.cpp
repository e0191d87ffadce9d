#include "Library/Canvas/luSymbolTools.h"

#include <wx/brush.h>
#include <wx/pen.h>

namespace
{
bool g_Quick = true;
const wxColour kWhite(255, 255, 255);
constexpr double kRadius = 2;
constexpr int kOutlineWidth = 2;
} // namespace

luSymbolTools::luSymbolTools(const wxFont& font, const wxColour& selectedOutline)
    : m_FontFace(font), m_SelectedColour(selectedOutline), m_Labels(font)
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
    if (m_Renderer == renderer)
        return;
    m_Renderer = renderer;
    m_Font = gc->CreateFont(m_FontFace, kWhite);
    m_SelectedOutline = gc->CreatePen(wxPen(m_SelectedColour, kOutlineWidth));
    m_HasBox = false;
    m_HasColour = false;
}

void luSymbolTools::DrawBox(wxGraphicsContext* gc, double width, double height, const wxColour& colour,
                            bool selected)
{
    if (!g_Quick)
    {
        gc->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        gc->SetPen(wxPen(selected ? m_SelectedColour : colour, kOutlineWidth));
        gc->DrawRoundedRectangle(0, 0, width, height, kRadius);
        return;
    }
    ForRenderer(gc);
    if (!m_HasBox || m_Width != width || m_Height != height)
    {
        m_Box = gc->CreatePath();
        m_Box.AddRoundedRectangle(0, 0, width, height, kRadius);
        m_Width = width;
        m_Height = height;
        m_HasBox = true;
    }
    if (!m_HasColour || m_Colour != colour)
    {
        m_Fill = gc->CreateBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        m_Outline = gc->CreatePen(wxPen(colour, kOutlineWidth));
        m_Colour = colour;
        m_HasColour = true;
    }
    gc->SetBrush(m_Fill);
    gc->SetPen(selected ? m_SelectedOutline : m_Outline);
    // The path the context's own rounded rectangle would build, filled and
    // stroked in the same way.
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
