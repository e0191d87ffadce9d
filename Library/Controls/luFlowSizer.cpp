/*
 * Breaks the shown items of a sizer into lines, measures those lines and places the items on them.
 * Lines does the breaking both for CalcMin and for RepositionChildren. The two share m_Width,
 * which InformFirstDirection and each layout set and CalcMin turns into a height. The least item
 * sizes used here are the ones CalcMin has the items store, so it has to run before a layout.
 */
#include "Library/Controls/luFlowSizer.h"

#include <algorithm>
#include <climits>

namespace
{
int LineHeight(const std::vector<wxSizerItem*>& line)
{
    int height = 0;
    for (const wxSizerItem* item : line)
        height = std::max(height, item->GetMinSizeWithBorder().y);
    return height;
}
} // namespace

// Widths 40, 50 and 30 at a width of 100 give two lines: 40 + 50 fits, 90 + 30 does not. An item
// wider than the width gets a line to itself.
std::vector<std::vector<wxSizerItem*>> luFlowSizer::Lines(int width) const
{
    std::vector<std::vector<wxSizerItem*>> lines;
    int used = 0;
    for (wxSizerItem* item : m_children)
    {
        if (!item->IsShown())
            continue;
        const int itemWidth = item->GetMinSizeWithBorder().x;
        if (lines.empty() || (!lines.back().empty() && used + itemWidth > width))
        {
            lines.emplace_back();
            used = 0;
        }
        lines.back().push_back(item);
        used += itemWidth;
    }
    return lines;
}

int luFlowSizer::LineWidth(int width) const
{
    return m_ShownWidth >= 0 ? std::min(width, m_ShownWidth) : width;
}

wxSize luFlowSizer::CalcMin()
{
    int widest = 0;
    for (wxSizerItem* item : m_children)
    {
        if (!item->IsShown())
            continue;
        // Renews the item's stored least size, which Lines and LineHeight read below.
        item->CalcMin();
        widest = std::max(widest, item->GetMinSizeWithBorder().x);
    }
    int height = 0;
    for (const std::vector<wxSizerItem*>& line :
         Lines(m_Width >= 0 ? std::max(LineWidth(m_Width), widest) : INT_MAX))
        height += LineHeight(line);
    return wxSize(widest, height);
}

bool luFlowSizer::InformFirstDirection(int direction, int size, int)
{
    if (direction != wxHORIZONTAL || size <= 0)
        return false;
    m_Width = size;
    return true;
}

void luFlowSizer::RepositionChildren(const wxSize&)
{
    // The full width is stored, not the filled one, because CalcMin applies LineWidth itself.
    m_Width = m_size.x;
    const int width = LineWidth(m_size.x);
    int y = m_position.y;
    for (const std::vector<wxSizerItem*>& line : Lines(width))
    {
        const int lineHeight = LineHeight(line);
        int least = 0;
        int proportions = 0;
        for (const wxSizerItem* item : line)
        {
            least += item->GetMinSizeWithBorder().x;
            proportions += item->GetProportion();
        }
        // What is left of the width goes to the items by their proportions,
        // the last of them taking what the division leaves.
        int spare = std::max(0, width - least);
        int shares = proportions;
        int x = m_position.x;
        for (wxSizerItem* item : line)
        {
            const wxSize itemLeast = item->GetMinSizeWithBorder();
            int extra = 0;
            if (item->GetProportion() > 0 && shares > 0)
            {
                // A spare width of 100 over three items of proportion 1 gives 33, 33 and 34, since
                // both spare and shares shrink after each item.
                extra = spare * item->GetProportion() / shares;
                spare -= extra;
                shares -= item->GetProportion();
            }
            const int itemHeight = (item->GetFlag() & wxEXPAND) ? lineHeight : itemLeast.y;
            int top = y;
            if (item->GetFlag() & wxALIGN_BOTTOM)
                top += lineHeight - itemHeight;
            else if (item->GetFlag() & wxALIGN_CENTER_VERTICAL)
                top += (lineHeight - itemHeight) / 2;
            item->SetDimension(wxPoint(x, top), wxSize(itemLeast.x + extra, itemHeight));
            x += itemLeast.x + extra;
        }
        y += lineHeight;
    }
}
