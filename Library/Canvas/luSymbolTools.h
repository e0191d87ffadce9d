#pragma once

#include "Platform/luTextLayoutCache.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/graphics.h>

#include <cstdint>
#include <string>

// What a plan-view symbol is drawn with: a rounded box (radius 2) filled
// in the object's colour and outlined 2 wide in it, or in the selection
// outline while selected, and a white label. An opaque box outlined in its
// own colour is the same shape as the box grown by the outline's outer
// half (radius 3), and is filled as that: stroking the outline was the
// dearest part of drawing a symbol (a scene at zoom 1 drew about a third
// faster without it). A big plan draws thousands of
// symbols of a few sizes and colours in a row: the box path, pens, brush
// and font are made once for them, not for each symbol, and each label
// keeps its laid-out text (luTextLayoutCache). The pixels are those of
// SetBrush, SetPen, DrawRoundedRectangle, SetFont and DrawText with the
// same values. The tools belong to the renderer of the context they were
// made for and are made again for another. GUI thread.
class luSymbolTools
{
public:
    luSymbolTools(const wxFont& font, const wxColour& selectedOutline);

    void DrawBox(wxGraphicsContext* gc, double width, double height, const wxColour& colour, bool selected);
    // The label in white at (x, y); text is UTF-8.
    void DrawLabel(wxGraphicsContext* gc, const std::string& text, double x, double y);

    // The box and its label together. While a scene keeps its symbols
    // (luSymbolPatchCache::Scope), a symbol that was drawn at the same
    // place onto the same pixels in the scene's last render is copied from
    // there.
    void DrawSymbol(wxGraphicsContext* gc, double width, double height, const wxColour& colour, bool selected,
                    const std::string& label, double x, double y);

    // Off, every symbol is drawn through the plain calls (the pixel
    // comparison of the two ways switches it, labels included). On by
    // default.
    static void SetQuick(bool quick);

private:
    // The box is filled grown by its outline, not filled and outlined.
    static bool OutlineIsRim(const wxColour& colour, bool selected);
    void ForRenderer(wxGraphicsContext* gc);
    void ForColour(wxGraphicsContext* gc, const wxColour& colour);
    std::string PatchKey(double width, double height, const wxColour& colour, bool selected,
                         const std::string& label, double x, double y) const;

    const wxFont m_FontFace;
    const wxColour m_SelectedColour;
    luTextLayoutCache m_Labels;
    const uint64_t m_Id;
    wxGraphicsRenderer* m_Renderer = nullptr;
    wxGraphicsFont m_Font;
    wxGraphicsPen m_SelectedOutline;
    wxGraphicsPath m_Box;
    wxGraphicsPath m_Outer;
    double m_Width = 0, m_Height = 0;
    bool m_HasBox = false;
    wxGraphicsBrush m_Fill;
    wxGraphicsPen m_Outline;
    wxColour m_Colour;
    bool m_HasColour = false;
};
