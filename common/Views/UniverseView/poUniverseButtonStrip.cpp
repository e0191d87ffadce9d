/*
 * Lays out, draws and hit-tests a row of text buttons. The whole labels and own widths are kept
 * apart from the button list, which holds what is drawn at the moment. A change of label or
 * visibility clears the fitted flag, and the next call that needs widths runs Fit, which works the
 * drawn labels and widths out anew from the kept ones. Build has to come first, since until then
 * there is no list and changes to buttons are ignored.
 */
#include "common/Views/UniverseView/poUniverseButtonStrip.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Views/PlanView/poCanvasButtonList.h"

#include <wx/graphics.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

poUniverseButtonStrip::poUniverseButtonStrip(const wxWindow& window) : m_Window(window) {}

poUniverseButtonStrip::~poUniverseButtonStrip() = default;

void poUniverseButtonStrip::Build(const std::vector<ButtonLayout>& layouts, int giveWay)
{
    const size_t count = layouts.size();
    // The list gets no count with the array; the extra last button, with width -1, closes it.
    poCanvasButton* buttons = new poCanvasButton[count + 1];
    m_Labels.assign(count, wxString());
    m_Widths.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        buttons[i].m_Label = layouts[i].m_Label;
        buttons[i].m_Width = layouts[i].m_Width;
        buttons[i].m_Shown = layouts[i].m_Shown;
        m_Labels[i] = layouts[i].m_Label;
        m_Widths[i] = layouts[i].m_Width;
    }
    m_GiveWay = giveWay;
    m_Fitted = false;
    buttons[count].m_Width = -1;
    m_List = std::make_unique<poCanvasButtonList>(buttons);
}

const wxString& poUniverseButtonStrip::GetLabel(int index) const
{
    // The result is a reference, so the empty label has to outlive the call.
    static const wxString none;
    if (!IsIndex(index))
        return none;
    return m_Labels[index];
}

const wxString& poUniverseButtonStrip::GetDrawnLabel(int index) const
{
    static const wxString none;
    if (!IsIndex(index))
        return none;
    Fit();
    return m_List->GetButtons()[index].m_Label;
}

bool poUniverseButtonStrip::IsShown(int index) const
{
    return IsIndex(index) && m_List->GetButtons()[index].m_Shown;
}

void poUniverseButtonStrip::Fit() const
{
    if (m_Fitted || !m_List)
        return;
    // Set before the work starts, because GetRight below calls Fit again and would otherwise
    // recurse without end.
    m_Fitted = true;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    if (!gc)
        return;
    // As the strip draws them: 3 pixels before the label, 3 after.
    gc->SetFont(GetBoldFont(10), GetLightGreyColour());
    const auto needs = [&gc](const wxString& label)
    {
        double width = 0, height = 0;
        gc->GetTextExtent(label, &width, &height);
        return static_cast<int>(std::ceil(width)) + 6;
    };
    poCanvasButton* buttons = m_List->GetButtons();
    // Starting from the whole labels and own widths undoes an earlier narrowing, so a widened
    // window shows the full name again.
    for (size_t i = 0; i < m_Labels.size(); ++i)
    {
        buttons[i].m_Label = m_Labels[i];
        // A label measuring 52.3 pixels needs 53 + 6 = 59, which wins over an own width of 45.
        buttons[i].m_Width = std::max(m_Widths[i], needs(m_Labels[i]));
    }
    const int room = m_Window.GetClientSize().x - 2;
    // With a client width of 450 the room is 448; a strip ending at 500 overflows by 52, and a
    // button 200 wide shrinks to 148. It stops at 60, even if the strip then still runs past the
    // window.
    const int overflow = GetRight() - room;
    if (room <= 0 || overflow <= 0 || !IsIndex(m_GiveWay) || !buttons[m_GiveWay].m_Shown)
        return;
    // That button's label (a name) gives way; the other labels are short.
    constexpr int kNarrowest = 60;
    poCanvasButton& narrowed = buttons[m_GiveWay];
    narrowed.m_Width = std::max(kNarrowest, narrowed.m_Width - overflow);
    const wxString& whole = m_Labels[m_GiveWay];
    size_t kept = whole.length();
    // Takes one character at a time off the end until the rest fits with the dots; at worst the
    // dots alone remain.
    while (kept > 0 && needs(whole.Left(kept) + "..") > narrowed.m_Width)
        --kept;
    narrowed.m_Label = whole.Left(kept) + "..";
}

int poUniverseButtonStrip::GetRight() const
{
    Fit();
    int right = 0;
    int x = 3;
    // Buttons 100 and 80 wide lie at 3 to 103 and 106 to 186, so the result is 186. With none
    // shown it is 0.
    for (size_t i = 0; i < m_Labels.size(); ++i)
    {
        if (!IsShown(static_cast<int>(i)))
            continue;
        right = x + m_List->GetButtons()[i].m_Width;
        x = right + 3;
    }
    return right;
}

wxRect poUniverseButtonStrip::GetRect(int index) const
{
    if (!IsShown(index))
        return wxRect();
    Fit();
    // The strip is drawn from (3, 1), its buttons 3 apart.
    int x = 3;
    // Hidden buttons take up neither width nor gap.
    for (int i = 0; i < index; ++i)
    {
        if (IsShown(i))
            x += m_List->GetButtons()[i].m_Width + 3;
    }
    return wxRect(x, 1, m_List->GetButtons()[index].m_Width, 16);
}

void poUniverseButtonStrip::SetLabel(int index, const wxString& label)
{
    if (IsIndex(index))
    {
        m_Labels[index] = label;
        m_Fitted = false;
    }
}

void poUniverseButtonStrip::Show(int index, bool shown)
{
    if (IsIndex(index) && m_List->GetButtons()[index].m_Shown != shown)
    {
        m_List->GetButtons()[index].m_Shown = shown;
        m_Fitted = false;
    }
}

int poUniverseButtonStrip::HitTest(int x, int y) const
{
    return m_List ? m_List->HitTest(x, y) : -1;
}

void poUniverseButtonStrip::Draw(wxGraphicsContext* gc) const
{
    Fit();
    if (m_List)
        m_List->Draw(3, 1, gc);
}
