// The universe view's painting: the channel grid, the fixture strips, the
// history graphs and the strip of buttons over them.
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Platform/luTextLayoutCache.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

// What one painting pass reads once and every cell or row shares.
struct poUniverseCanvas::PaintPass
{
    int m_Width = 0;
    int m_Height = 0;
    // Whole cells across the width; 0 when the view is narrower than a cell, which DrawChannelMode
    // tests before it divides by it.
    int m_Columns = 0;
    // Filled in by DrawChannelMode alone, so DrawPatchOutline has to run after it has been set.
    int m_Rows = 0;
    // The view start in scroll units, which differ by mode: m_ScrollY counts rows of cells,
    // patched parts or channels, and m_ScrollX is the first footprint channel shown in Fixture
    // mode.
    int m_ScrollX = 0;
    int m_ScrollY = 0;
    // Channel mode: the index of the channel of the first cell.
    int m_FirstChannel = 0;
    // The levels of the sender shown, 0 while the universe is not OK.
    uint8_t m_Received[ChannelCount] = {};
    // Stays true for an offline universe that still has a sender; its levels are then zeroed and
    // drawn as neither bar nor text.
    bool m_HasSender = false;
    uint8_t m_Activity[ChannelCount] = {};
    wxGraphicsFont m_GreyFont;
    wxGraphicsFont m_WhiteFont;
    // The tools every cell draws with, made once a pass: the same pixels
    // as SetPen and SetBrush with the plain values, without making them
    // again for each of 512 cells.
    wxGraphicsPen m_GreyFrame;
    wxGraphicsPen m_RedFrame;
    wxGraphicsBrush m_BlueBar;
    wxGraphicsBrush m_RedBar;
    // The rounded frame of a cell of the standard height.
    wxGraphicsPath m_CellFrame;
    // History mode.
    poUniverseHistory m_History;
    // False when logging is off or the read gave no entries; each row then shows a text instead of
    // a graph.
    bool m_HasHistory = false;
    uint32_t m_Clock = 0;
    wxDateTime m_Time;
    // How far the graphs are scrolled back in time, in pixels of the graph.
    int m_HistoryOffset = 0;
};

// The percentage is cut, not rounded: 128 gives 50, 254 gives 99 and 255 alone gives 100.
// DrawValueText repeats this arithmetic, so a change here belongs there too.
wxString poUniverseCanvas::FormatValue(int value, int format)
{
    switch (format)
    {
    case FORMAT_HEX:
        return wxString::Format("%X", value);
    case FORMAT_PERCENT:
        return wxString::Format("%d", value * 100 / 255);
    default:
        return wxString::Format("%d", value);
    }
}

bool poUniverseCanvas::IsUniverseOnline() const
{
    // A port's monitor universe counts while the node's replies come.
    return m_Data.IsOnline();
}

void poUniverseCanvas::OnPaint(wxPaintEvent&)
{
    // Made before the early returns: a paint handler must create its paint DC even if it draws
    // nothing, or the window stays invalid and the system may keep asking for a repaint.
    wxBufferedPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    // Declared after the DC so that it is destroyed first: its drawing has to be finished before
    // the DC's destructor copies the buffer to the window.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    const wxSize client = GetClientSize();
    PaintView(gc.get(), client.x, client.y);
}

void poUniverseCanvas::PaintView(wxGraphicsContext* gc, int width, int height)
{
    gc->SetBrush(wxBrush(GetDarkGreyColour()));
    gc->SetPen(wxPen(GetDarkGreyColour(), 1));
    gc->PushState();
    gc->DrawRectangle(0, 0, width, height);
    poUniverse* universe = GetUniverse();
    if (universe)
    {
        PaintPass pass;
        pass.m_Width = width;
        pass.m_Height = height;
        pass.m_Columns = width / CellWidth;
        GetViewStart(&pass.m_ScrollX, &pass.m_ScrollY);
        // The Channel mode scrolls by rows of cells.
        pass.m_FirstChannel = pass.m_ScrollY * pass.m_Columns;
        pass.m_GreyFont = gc->CreateFont(m_CellFont, GetLightGreyColour());
        pass.m_WhiteFont = gc->CreateFont(m_CellFont, *wxWHITE);
        pass.m_GreyFrame = gc->CreatePen(wxPen(GetLightGreyColour(), 2));
        pass.m_RedFrame = gc->CreatePen(wxPen(wxColour(255, 0, 0), 2));
        pass.m_BlueBar = gc->CreateBrush(wxBrush(GetSelectionBlueColour()));
        pass.m_RedBar = gc->CreateBrush(wxBrush(wxColour(255, 0, 0)));
        pass.m_CellFrame = gc->CreatePath();
        // In the cell's own coordinates, since DrawChannelCell moves the origin to the cell before
        // drawing it. It spans x 3 to 29, so its middle is x 16, where the cell's texts are
        // centred.
        pass.m_CellFrame.AddRoundedRectangle(3, 3, 26, CellHeight - 7, 5);
        // Created at the first paint that has a universe and kept in the canvas, so later passes
        // reuse it.
        if (!m_CellText)
            m_CellText.reset(new luTextLayoutCache(m_CellFont));
        if (m_Mode == MODE_HISTORY)
        {
            DrawHistoryMode(gc, pass);
        }
        else
        {
            // The History mode skips all this: it reads the log, not the current levels.
            pass.m_HasSender = m_Data.CopyShownLevels(pass.m_Received);
            if (!IsUniverseOnline())
                std::fill(std::begin(pass.m_Received), std::end(pass.m_Received), 0);
            if (m_ShowActivity)
                m_Data.CopyActivity(pass.m_Activity);
            if (m_Mode == MODE_FIXTURE)
                DrawFixtureMode(gc, pass);
            else
                DrawChannelMode(gc, pass);
        }
    }
    gc->PopState();
    gc->SetPen(wxPen(GetLightGreyColour(), 2));
    gc->SetBrush(wxBrush(GetDarkGreyColour()));
    if (universe)
    {
        // The activity button is hidden while the universe is offline. The strip is refitted
        // before GetRight is read, as the warning is placed by it: a right edge of 400 puts the
        // text at 408, one of 380 leaves it at 395.
        if (!IsUniverseOnline())
        {
            m_Buttons.Show(BUTTON_ACTIVITY, false);
            m_Buttons.Fit();
            // Beside the strip, whose buttons are as wide as their labels.
            gc->SetFont(GetBoldFont(15), wxColour(255, 0, 0));
            gc->DrawText(_("Universe is offline!"), std::max(395, m_Buttons.GetRight() + 8), 3);
        }
        else
        {
            m_Buttons.Show(BUTTON_ACTIVITY, true);
        }
    }
    // Drawn last, so that the strip lies over whatever the mode has painted.
    m_Buttons.Draw(gc);
}

void poUniverseCanvas::DrawChannelMode(wxGraphicsContext* gc, PaintPass& pass)
{
    const int columns = pass.m_Columns;
    // Whole rows only. The test below also keeps DrawPatchOutline from dividing by 0 columns.
    pass.m_Rows = (pass.m_Height - TopMargin) / CellHeight;
    if (columns <= 0 || pass.m_Rows <= 0)
        return;
    int first = pass.m_FirstChannel;
    for (int row = 0; row < pass.m_Rows; ++row)
    {
        const int y = TopMargin + CellHeight * row;
        for (int column = 0; column < columns; ++column)
        {
            // The last row may be short: with 20 columns and a row starting at index 500, twelve
            // cells are drawn and eight places stay empty.
            if (first + column < ChannelCount)
                DrawChannelCell(gc, pass, CellWidth * column, y, first + column + 1, CellHeight);
        }
        first += columns;
    }
    // After all the cells, or their bars and frames would be painted over the outlines.
    for (size_t entry = 0; entry < m_Parts.size(); ++entry)
        DrawPatchOutline(gc, pass, entry);
}

// Takes the channel number from 1, while the arrays count from 0. Numbers outside the universe
// draw nothing; DrawFixtureMode relies on this for a footprint that runs past the last channel.
void poUniverseCanvas::DrawChannelCell(wxGraphicsContext* gc, PaintPass& pass, int x, int y, int number,
                                       int height)
{
    if (number < 1 || number > ChannelCount || !GetUniverse())
        return;
    const int channel = number - 1;
    gc->PushState();
    gc->Translate(x, y);
    // A transparent pen, as SetPen(*wxTRANSPARENT_PEN) sets it.
    gc->SetPen(wxNullGraphicsPen);

    const int received = pass.m_Received[channel];
    const bool controlled = m_Data.GetControlled()[channel] != 0;
    const int output = m_Data.GetOutputLevels()[channel];
    int level = 0;
    bool fill = true;
    // Activity comes before control: the bar is then full height and tells the change by colour
    // alone, from nearly yellow at 1 to pure red at 255. Without activity there is no bar.
    if (m_ShowActivity)
    {
        level = 255;
        const int activity = pass.m_Activity[channel];
        fill = activity > 0;
        if (fill)
            gc->SetBrush(wxBrush(wxColour(255, static_cast<unsigned char>(255 - activity), 0)));
    }
    else if (controlled)
    {
        // A controlled channel shows its output level in red; the received level is still written
        // as text below the output value.
        level = output;
        gc->SetBrush(pass.m_RedBar);
    }
    else
    {
        level = pass.m_HasSender ? received : 0;
        gc->SetBrush(pass.m_BlueBar);
    }
    // Scaled to 50 pixels and cut: 255 gives 50, 128 gives 25, and levels 1 to 5 give no bar at
    // all. The bar grows upwards from 5 pixels above the cell's bottom.
    const int bar = level * 50 / 255;
    if (fill && bar > 0)
        gc->DrawRectangle(4, (height - 5) - bar, 24, bar);

    const wxColour grey = GetLightGreyColour();
    gc->SetFont(pass.m_GreyFont);
    // Both ways of drawing the frame also fill it, so a brush left set here would cover the bar.
    gc->SetBrush(wxNullGraphicsBrush);
    // Two or more patches on one channel turn its frame red.
    const bool shared = m_PatchCount[channel] >= 2;
    gc->SetPen(shared ? pass.m_RedFrame : pass.m_GreyFrame);
    // The kept frame; the plain way (kept texts switched off, as the pixel
    // comparison does) through DrawRoundedRectangle itself.
    if (height == CellHeight && luTextLayoutCache::IsEnabled())
        gc->DrawPath(pass.m_CellFrame);
    else
        gc->DrawRoundedRectangle(3, 3, 26, height - 7, 5);

    const int format = m_ValueFormats[m_Mode];
    gc->PushState();
    // The origin goes to the middle of the cell, from which DrawValueText counts its centring
    // offsets.
    gc->Translate(16, 4);
    DrawValueText(gc, number, FORMAT_DECIMAL, true, false, grey);
    gc->PopState();
    if (pass.m_HasSender)
    {
        gc->PushState();
        gc->Translate(16, height - 20);
        DrawValueText(gc, received, format, true, false, grey);
        gc->PopState();
    }
    if (controlled)
    {
        gc->PushState();
        gc->Translate(16, height - 32);
        gc->SetFont(pass.m_WhiteFont);
        // Here a 0 is written out, so that a channel held at 0 can be told from one that is not
        // controlled.
        DrawValueText(gc, output, format, true, true, *wxWHITE);
        gc->PopState();
    }
    gc->PopState();
}

// Draws at the current origin through the kept text layouts. If centred, the text is moved left by
// 4 pixels for each digit.
void poUniverseCanvas::DrawValueText(wxGraphicsContext* gc, int value, int format, bool centred,
                                     bool showZero, const wxColour& colour)
{
    // Tests the raw value, not the percentage: levels 1 and 2 come out as 0 percent and are still
    // drawn as "0" when showZero is false.
    if (value == 0)
    {
        if (showZero)
            m_CellText->DrawText(gc, "0", centred ? -4 : 0, 0, colour);
        return;
    }
    const int shown = format == FORMAT_PERCENT ? value * 100 / 255 : value;
    const int base = format == FORMAT_HEX ? 16 : 10;
    double x = 0;
    // The number of digits depends on the base: 255 is three digits in decimal and moves by 12,
    // but is "FF" in hexadecimal and moves by 8.
    if (centred)
        x = shown < base ? -4 : (shown < base * base ? -8 : -12);
    // The text FormatValue gives, without a wxString for each cell.
    char text[16];
    std::snprintf(text, sizeof(text), format == FORMAT_HEX ? "%X" : "%d", shown);
    m_CellText->DrawText(gc, text, x, 0, colour);
}

// Turns the channel range of one patched part into grid rows and columns, clipped to the cells in
// view. The entry indexes m_Parts and m_PartIndexes alike, so the two must stay in step.
void poUniverseCanvas::DrawPatchOutline(wxGraphicsContext* gc, PaintPass& pass, size_t entry)
{
    const poMultiPatchProperty* patch = poMultiPatchProperty::FromObject(m_Parts[entry]);
    if (!patch)
        return;
    const int address = patch->GetPartAddress(m_PartIndexes[entry]);
    const int footprint = patch->GetPartFootprint(m_PartIndexes[entry]);
    if (address < 1 || address > ChannelCount || footprint <= 0)
        return;
    const int columns = pass.m_Columns;
    const int rows = pass.m_Rows;
    const int firstShown = pass.m_FirstChannel + 1;
    const int lastShown = pass.m_FirstChannel + rows * columns;
    // Channels past 512 are no cells of the universe.
    const int last = std::min(ChannelCount, address + footprint - 1);
    if (address > lastShown || last < firstShown)
        return;
    // Cell indexes from the first cell shown. With 10 columns, 4 rows and channel 21 first, a part
    // at 25 with 10 channels has start 4 and end 13: row 0, column 4 to row 1, column 3.
    const int start = address - firstShown;
    const int end = last - firstShown;
    // A part that begins above the view keeps column -1, which puts the outline's left end outside
    // the canvas, so it looks open there.
    int startRow = 0, startColumn = -1;
    if (start >= 0)
        startRow = start / columns, startColumn = start % columns;
    // Likewise, a part that goes on below the view ends past the last column of the last row.
    int endRow = rows - 1, endColumn = columns + 1;
    if (end < rows * columns)
        endRow = end / columns, endColumn = end % columns;
    DrawOutlineRows(gc, pass, startRow, startColumn, endRow, endColumn);
}

// Draws one rounded rectangle per row. Where the part continues on another row, the rectangle's
// end is pushed off the canvas, so that only the real start and end show a closed side.
void poUniverseCanvas::DrawOutlineRows(wxGraphicsContext* gc, PaintPass& pass, int startRow, int startColumn,
                                       int endRow, int endColumn)
{
    gc->SetPen(wxPen(wxColour(255, 0, 0), 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    const double beyond = pass.m_Width + 10;
    auto segment = [&](int row, double x0, double x1)
    { gc->DrawRoundedRectangle(x0, TopMargin + CellHeight * row, x1 - x0, 57, 5); };
    if (startRow == endRow)
    {
        segment(startRow, CellWidth * startColumn, CellWidth * endColumn + 31);
        return;
    }
    segment(startRow, CellWidth * startColumn, beyond);
    for (int row = startRow + 1; row < endRow; ++row)
        segment(row, -CellWidth, beyond);
    segment(endRow, -CellWidth, CellWidth * (endColumn + 1) - 2);
}

// One strip per patched part: a label line, then its channels as the same cells the Channel mode
// uses. Scrolling down moves by parts, scrolling sideways moves all strips by channels.
void poUniverseCanvas::DrawFixtureMode(wxGraphicsContext* gc, PaintPass& pass)
{
    if (m_Parts.empty())
    {
        gc->SetFont(pass.m_WhiteFont);
        gc->DrawText(_("No fixtures patched to this universe"), 3, 25);
        return;
    }
    const int rows = (pass.m_Height - TopMargin) / FixtureRowHeight;
    const int top = pass.m_ScrollY;
    const int left = pass.m_ScrollX;
    int y = 33;
    for (int i = std::max(0, top); i < top + rows && i < static_cast<int>(m_Parts.size()); ++i)
    {
        luObjectWithProperties* fixture = m_Parts[static_cast<size_t>(i)];
        const int part = m_PartIndexes[static_cast<size_t>(i)];
        const poMultiPatchProperty* patch = poMultiPatchProperty::FromObject(fixture);
        // Leaves no gap, since y moves on only after a strip has been drawn.
        if (!patch)
            continue;
        const int address = patch->GetPartAddress(part);
        const int footprint = patch->GetPartFootprint(part);
        gc->SetFont(pass.m_WhiteFont);
        const wxString label = fixture->GetValueString("GenericFixtureID") + " " +
                               fixture->GetValueString("GenericName") + ", " + patch->GetPartText(part);
        gc->DrawText(label, 4, y - 13);
        // j is the offset within the footprint: scrolled by 4, the first cell on the left is the
        // part's fifth channel.
        for (int j = std::max(0, left); j < footprint && j < left + pass.m_Columns; ++j)
            DrawChannelCell(gc, pass, CellWidth * (j - left), y, address + j, CellHeight);
        y += FixtureRowHeight;
    }
}

void poUniverseCanvas::DrawHistoryMode(wxGraphicsContext* gc, PaintPass& pass)
{
    const int rows = pass.m_Height / HistoryRowPitch;
    if (rows <= 0)
        return;
    // A pause freezes both the clock, which places the trace, and the time of day, which names the
    // ticks; they must be taken together or the labels would drift from the trace.
    pass.m_Clock = m_Paused ? m_PauseClock : poUniverseTimer::GetClock();
    pass.m_Time = m_Paused && m_PauseTime.IsValid() ? m_PauseTime : wxDateTime::UNow();
    pass.m_HistoryOffset = GetHistoryOffset();
    // One consistent read of the log (or the snapshot) for every row.
    poUniverse* universe = GetUniverse();
    // With logging off no graph is drawn, even when paused with a snapshot at hand.
    const bool logging = universe && universe->IsLoggingEnabled();
    if (logging)
        pass.m_HasHistory = m_Data.ReadHistory(pass.m_ScrollY, rows, m_Paused, &pass.m_History);
    for (int i = 0; i < rows; ++i)
    {
        DrawChannelHistory(gc, pass, i, pass.m_ScrollY + i, 2, TopMargin + HistoryRowPitch * i, pass.m_Width - 5,
                           HistoryRowHeight);
    }
}

// row picks the level within each entry of pass.m_History, whose first row is the scroll position;
// channel, counted from 0, serves for the range test and the title. The two must name the same
// channel.
void poUniverseCanvas::DrawChannelHistory(wxGraphicsContext* gc, PaintPass& pass, int row, int channel, double x,
                                          double y, double width, double height)
{
    if (channel < 0 || channel >= ChannelCount || !GetUniverse())
        return;
    gc->PushState();
    gc->Translate(x, y);
    gc->SetPen(wxPen(wxColour(128, 128, 128), 3));
    gc->SetBrush(wxBrush(GetDarkGreyColour()));
    gc->DrawRoundedRectangle(0, 0, width, height, 5);
    gc->PushState();
    if (!pass.m_HasHistory)
    {
        gc->SetFont(pass.m_WhiteFont);
        gc->DrawText(_("No channel history avaiable"), 5, 20);
    }
    else
    {
        // The origin becomes the top right corner of the graph. Time runs to the left from there,
        // so x is 0 or negative in the trace and in DrawHistoryAxis.
        gc->Translate(width - 30, 20);
        DrawHistoryAxis(gc, pass, width);
        const double graph = width - 40;
        const poUniverseHistory& history = pass.m_History;
        // Segments of one colour go into one path: a trace is a few
        // strokes, not one per pixel.
        std::array<wxGraphicsPath, 256> paths;
        std::array<bool, 256> used{};
        // Where each path ends: a segment that goes on from there needs no
        // new start, and a joined line strokes far quicker than pieces.
        std::array<int, 256> endX{};
        bool started = false;
        int previousX = 0;
        double previousY = 0;
        int level = 0;
        for (size_t e = 0; e < history.GetEntryCount(); ++e)
        {
            // Unsigned subtraction, so the age stays right when the 32-bit clock wraps around
            // between the entry and now.
            const uint32_t age = pass.m_Clock - history.m_Times[e];
            // With a span of 10000, a graph 500 wide and an age of 2000, p is 100; scrolled by 40,
            // the point lands at x -60.
            double p = static_cast<double>(age) / m_Span * graph;
            if (p < pass.m_HistoryOffset)
                continue;
            // An entry older than the span is pulled to the left edge, so that the trace reaches
            // the edge instead of stopping at the last entry inside.
            p = std::min(p - pass.m_HistoryOffset, graph);
            const int px = -static_cast<int>(p);
            const int next = history.GetLevel(e, row);
            // Level 255 lies at the top, 0 at the bottom: 128 gives 39.
            const double py = 78 - next * 78 / 255;
            if (!started)
            {
                started = true;
                previousX = px;
                previousY = py;
                level = next;
                continue;
            }
            // Entries run from newest to oldest, so of several that fall on one pixel column the
            // newest is kept.
            if (px == previousX)
            {
                // Older entries all fall on the left edge.
                if (p >= graph)
                    break;
                continue;
            }
            // The size of the step between neighbouring points picks the path, and with it the
            // colour.
            const int change = std::abs(level - next);
            const bool fresh = !used[change];
            if (fresh)
            {
                paths[change] = gc->CreatePath();
                used[change] = true;
            }
            // Comparing x is enough: the trace moves left with each point it keeps, so one x
            // stands for one point.
            if (fresh || endX[change] != previousX)
                paths[change].MoveToPoint(previousX, previousY);
            paths[change].AddLineToPoint(px, py);
            endX[change] = px;
            previousX = px;
            previousY = py;
            level = next;
        }
        // Lines of whole pixels: no smoothing to pay for.
        const wxAntialiasMode smoothing = gc->GetAntialiasMode();
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        // In rising order, so larger changes are stroked over smaller ones. No change is green;
        // others go from nearly yellow to red.
        for (int change = 0; change < 256; ++change)
        {
            if (!used[change])
                continue;
            const wxColour colour =
                change == 0 ? wxColour(0, 255, 0) : wxColour(255, static_cast<unsigned char>(255 - change), 0);
            gc->SetPen(wxPen(colour, 1));
            gc->StrokePath(paths[change]);
        }
        gc->SetAntialiasMode(smoothing);
    }
    gc->PopState();
    gc->SetFont(pass.m_GreyFont);
    // The origin is back at the row's corner here, so the title sits in the same place with or
    // without a graph.
    gc->DrawText(wxString::Format("Channel %d", channel + 1), 20, 3);
    gc->PopState();
}

// Expects the origin at the graph's top right corner, as DrawChannelHistory sets it, and the same
// width, so that ticks and trace share one scale.
void poUniverseCanvas::DrawHistoryAxis(wxGraphicsContext* gc, PaintPass& pass, double width)
{
    const double graph = width - 40;
    // Needed for the doubling loop below too: a spacing of 0 would not grow and the loop would not
    // end.
    if (graph <= 0)
        return;
    gc->SetPen(wxPen(wxColour(192, 192, 192), 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetFont(GetBoldFont(8), GetLightGreyColour());
    // Worked in floating point over the graph's own width, so that the
    // labels name the times the trace draws there; the span is never 0.
    const double span = std::max(1, m_Span);
    // How many times the span fits into the logged time, which is in seconds. For 300 seconds and
    // a span of 60000, zoom is 5 and a tick stands for 6 seconds; on a graph 600 wide that is 60
    // pixels.
    const int zoom = std::max(1, (m_LogTime * 1000) / m_Span);
    int step = std::max(1, 30 / zoom);
    double spacing = graph * step * 1000.0 / span;
    // Ticks closer than a label is wide would run into each other.
    while (spacing < 45)
    {
        // Doubling keeps the ticks on whole seconds: 20 pixels become 40, then 80.
        step *= 2;
        spacing *= 2;
    }
    const double msPerPixel = span / graph;
    const double offset = pass.m_HistoryOffset;
    auto label = [&](double p)
    {
        // p counts pixels left of the right edge, and the scroll offset is added to it. At 100 ms
        // per pixel, an offset of 50 and p 100 name the time 15 seconds back.
        const wxDateTime at = pass.m_Time - wxTimeSpan::Milliseconds(static_cast<wxLongLong_t>((offset + p) * msPerPixel));
        gc->DrawText(wxString::Format("%d:%d:%d", at.GetHour(), at.GetMinute(), at.GetSecond()), -(p + 15), 78);
    };
    gc->StrokeLine(0, 0, 0, 78);
    label(0);
    // Keeps the ticks fixed to their times while scrolling: with spacing 60 and offset 70 the
    // first is at 50, which is 120 from the newest time. At offset 0 it starts one spacing in, as
    // the edge already has its label.
    double p = spacing - std::fmod(offset, spacing);
    for (; p < graph; p += spacing)
    {
        gc->StrokeLine(-p, 0, -p, 78);
        label(p);
    }
    gc->StrokeLine(-graph, 0, -graph, 78);
    // Level lines at about each quarter of the 78 pixel height the trace uses.
    for (double level : {0.0, 19.0, 39.0, 58.0, 78.0})
        gc->StrokeLine(0, level, -graph, level);
}
