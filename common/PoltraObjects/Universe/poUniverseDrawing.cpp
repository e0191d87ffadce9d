/*
 * Draws a universe on the plan view in two layers, the symbol and the zoom-dependent details, and
 * computes a stamp that tells when the details look different. The detail layer picks one of two
 * close-up forms by scale and status: a full panel with text and level bars, or a status lamp. The
 * stamp repeats the same scale and status tests, so a threshold or a drawn value changed in one
 * has to change in the other, or the view keeps showing an old picture.
 */
#include "common/PoltraObjects/Universe/poUniverseDrawing.h"

#include "Library/Canvas/luSymbolTools.h"
#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const wxColour kSelectedOutline(200, 200, 200);
const wxColour kLightGrey(150, 150, 150);

// Cuts a text with ".." so that it fits the width: characters kept in
// proportion to the room over the text's width, minus one.
wxString CutToFit(wxGraphicsContext* gc, const wxString& text, double room)
{
    // The text is measured in the font set last on the context, so the caller sets the font first.
    // Example: 20 characters that measure 100 with a room of 50 keep 20 * 0.5 - 1 = 9 characters,
    // plus "..".
    double width = 0;
    double height = 0;
    gc->GetTextExtent(text, &width, &height);
    // Also keeps the division below from dividing by zero, as with an empty text.
    if (width <= 0)
        return text;
    int keep = static_cast<int>(text.length() * (room / width)) - 1;
    // A room smaller than about one character, or a negative one, gives a negative count; cast to
    // size_t it would become huge and Left would keep the whole text.
    if (keep < 0)
        keep = 0;
    return text.Left(static_cast<size_t>(keep)) + "..";
}

const char* TypeLetter(poUniverseType type)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        return "S ";
    case poUNIVERSE_TYPE_BREVANT:
        return "N ";
    default:
        return "A ";
    }
}
} // namespace

void poUniverseDrawing::DrawObject(poUniverse& universe, wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    double width = 0;
    double height = 0;
    universe.GetInnerSize(&width, &height);
    // Created at the first draw and shared by all universes from then on, so the font and outline
    // colour are fixed at that moment.
    static luSymbolTools* tools = new luSymbolTools(GetBoldFont(-1), kSelectedOutline);
    const wxString number = universe.GetPlanViewNumber();
    tools->DrawSymbol(gc, width, height, universe.m_Color.GetValue(), universe.IsSelected(),
                      TypeLetter(universe.GetUniverseType()) + number.utf8_string(), 2, 0);
}

void poUniverseDrawing::DrawObjectDetails(poUniverse& universe, wxGraphicsContext* gc, float scale)
{
    if (!gc)
        return;
    const double w = universe.GetWidth();
    const double h = universe.GetHeight();

    // A selected universe shows its number in red and gets no red frame; an unselected one gets
    // the frame around its inner size.
    if (universe.HasControlledChannels())
    {
        if (universe.IsSelected())
        {
            gc->SetFont(universe.m_Font, *wxRED);
            gc->DrawText(universe.GetPlanViewNumber(), 2, 0);
        }
        else
        {
            double width = 0;
            double height = 0;
            universe.GetInnerSize(&width, &height);
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->SetPen(wxPen(*wxRED, 2));
            gc->DrawRoundedRectangle(0, 0, width, height, 2);
        }
    }

    // The panel needs both the close zoom and a status of at least OK. With a lower status the
    // same zoom falls through to the lamp below, and the return at the end of this block keeps the
    // lamp from being drawn over the panel.
    if (scale <= 0.08f && universe.m_Status >= poUNIVERSE_STATUS_OK)
    {
        gc->SetFont(GetBoldFont(2), *wxWHITE);
        wxString name = universe.GetName();
        double textWidth = 0;
        double textHeight = 0;
        gc->GetTextExtent(name, &textWidth, &textHeight);
        // The cut aims at 3 units less than the limit to leave space for the dots: with w = 100, a
        // name wider than 48 is cut for a room of 45.
        if (textWidth > w / 2 - 2)
            name = CutToFit(gc, name, w / 2 - 5);
        gc->DrawText(name, w / 2 - 1, 4);
        gc->SetFont(GetBoldFont(1), *wxWHITE);
        gc->DrawText("Sender: " + universe.GetSenderText(), w / 2 - 1, 7);
        gc->DrawText("Info: " + universe.GetInfo(), w / 2 - 1, 9);
        // The transparent pen also serves DrawLevels, which sets only brushes: with another pen
        // every bar would get an outline.
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(kLightGrey));
        gc->DrawRoundedRectangle(2, 11, w - 9, h - 18, 1);
        DrawLevels(universe, gc);
        return;
    }

    if (scale < 5 && universe.m_Status != poUNIVERSE_STATUS_NONE)
    {
        gc->SetBrush(wxBrush(poUniverse::GetLampColour(universe.m_Status)));
        gc->SetPen(wxPen(kLightGrey, 1));
        // A corner radius of half the side turns the square into a circle centred on (22, 22).
        gc->DrawRoundedRectangle(12, 12, 20, 20, 10);
        if (scale < 0.3f)
        {
            gc->SetFont(GetBoldFont(5), *wxWHITE);
            wxString name = universe.GetName();
            double textWidth = 0;
            double textHeight = 0;
            gc->GetTextExtent(name, &textWidth, &textHeight);
            if (textWidth > w - 10)
                name = CutToFit(gc, name, w - 12);
            gc->DrawText(name, 2, 36);
        }
    }
}

// Every channel's level as a bar, four rows of 128, in the panel's grey
// box: what the program puts out in red, what the active sender sends in
// white. Nothing without an active sender.
void poUniverseDrawing::DrawLevels(poUniverse& universe, wxGraphicsContext* gc)
{
    uint8_t levels[poUniverse::ChannelCount];
    if (!universe.CopyActiveSenderData(levels))
        return;
    gc->PushState();
    // From here on one world unit is 64 drawing units, so the sizes below are whole numbers: the
    // first row's y of 1090 is about 17 world units, and 128 bars at a pitch of 20 span 2560, or
    // 40 world units.
    gc->Scale(1.0 / 64, 1.0 / 64);
    gc->SetFont(GetBoldFont(60), *wxWHITE);
    const wxBrush white(*wxWHITE);
    const wxBrush red(*wxRED);
    for (int row = 0; row < 4; ++row)
    {
        const double y = 1090 + 500 * row;
        gc->DrawText(wxString::Format("%d", 128 * row + 1), 160, y);
        for (int k = 0; k < 128; ++k)
        {
            const int channel = 128 * row + k;
            const bool controlled = universe.m_Controlled[channel] != 0;
            const int level = controlled ? universe.m_OutputLevels[channel] : levels[channel];
            // A level of 0 or 1 still draws a stub 2 high, so each channel stays visible.
            const double barHeight = std::max(level, 2);
            gc->SetBrush(controlled ? red : white);
            // Bars grow upwards from a common base 10 above the row's labels. The tallest, 255,
            // ends 265 above y, well within the row pitch of 500.
            gc->DrawRectangle(160 + 20 * k, y - barHeight - 10, 15, barHeight);
        }
        gc->DrawText(wxString::Format("%d", 128 * row + 128), 2580, y);
    }
    gc->PopState();
}

// Values are mixed in a fixed order, from those visible at any detail zoom to those only the panel
// shows, with an early return before the costly level data.
uint64_t poUniverseDrawing::DrawnState(const poUniverse& universe, float scale)
{
    // No channel controlled compares equal to a zeroed block: one quick
    // compare instead of a loop over 512 flags, for each universe in view
    // on each tick.
    static const uint8_t kNoneControlled[poUniverse::ChannelCount] = {};
    uint64_t stamp = poUniverse::MixDrawnState(0, static_cast<uint64_t>(universe.m_Status));
    const bool controlled = std::memcmp(universe.m_Controlled, kNoneControlled, poUniverse::ChannelCount) != 0;
    stamp = poUniverse::MixDrawnState(stamp, controlled ? 1u : 0u);
    // One test covers both places that draw the name, since the panel's limit of 0.08 lies below
    // 0.3.
    if (scale < 0.3f)
        stamp = poUniverse::MixDrawnState(stamp, universe.m_Name.GetValueRef());
    // The exact opposite of the panel's condition in DrawObjectDetails.
    if (scale > 0.08f || universe.m_Status < poUNIVERSE_STATUS_OK)
        return stamp;
    // The panel: levels (controlled or received), Info and the senders,
    // told apart by their count and the active one's address and priority.
    uint8_t levels[poUniverse::ChannelCount];
    stamp = poUniverse::MixDrawnState(stamp, universe.CopyActiveSenderData(levels) ? 1u : 0u);
    stamp = poUniverse::MixDrawnState(stamp, levels, poUniverse::ChannelCount);
    // The flags are mixed one by one here, as the panel colours each bar by its own flag; the yes
    // or no above is enough for the red mark.
    stamp = poUniverse::MixDrawnState(stamp, universe.m_Controlled, poUniverse::ChannelCount);
    stamp = poUniverse::MixDrawnState(stamp, universe.m_OutputLevels, poUniverse::ChannelCount);
    stamp = poUniverse::MixDrawnState(stamp, universe.m_Info.GetValueRef());
    // Held until the return, so that it covers the sender count, the active sender's pointer and
    // the fields read through it.
    poUniverse::Locker lock(&universe);
    stamp = poUniverse::MixDrawnState(stamp, static_cast<uint64_t>(universe.GetSenderCount()));
    if (const poUniverseSender* sender = universe.GetActiveSender())
    {
        stamp = poUniverse::MixDrawnState(stamp, sender->m_Address);
        stamp = poUniverse::MixDrawnState(stamp, static_cast<uint64_t>(static_cast<int64_t>(sender->m_Priority)));
    }
    return stamp;
}
