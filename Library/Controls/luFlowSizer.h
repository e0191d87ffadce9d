#pragma once

#include <wx/sizer.h>

#include <vector>

// A row of controls that goes on in further lines, as text wraps, where the
// width it is given is less than its items need side by side. A line holds
// as many items as their least widths (with their borders) fit, at least
// one, and shares the rest of the width among them by their proportions, as
// a horizontal box sizer does; an item is as high as its line with wxEXPAND,
// else at its least height, placed by its vertical alignment. Its least
// width is that of its widest item, so that it can be as narrow as that;
// its least height is that of its lines at the width it was last given (on
// one line before it was given any). A box sizer gives its items their width
// before it asks for their heights (InformFirstDirection), and the width it
// is laid out at is remembered too. GUI thread.
class luFlowSizer : public wxSizer
{
public:
    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;

    // The shown items of each line at that width, in order.
    std::vector<std::vector<wxSizerItem*>> Lines(int width) const;

    // Where the sizer lies in a scrolled view narrower than itself (a page
    // that scrolls sideways for another, wider control), the part of its
    // width the view shows: its lines are filled only that far, so that a
    // row of buttons goes on below rather than off the view's side. -1, as
    // made: its whole width.
    void SetShownWidth(int width) { m_ShownWidth = width; }

private:
    // The width its lines are filled to, of the width it is given.
    int LineWidth(int width) const;

    // The width last given; -1 before any.
    int m_Width = -1;
    int m_ShownWidth = -1;
};
