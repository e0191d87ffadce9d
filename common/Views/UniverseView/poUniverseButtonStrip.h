#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class poCanvasButtonList;
class wxGraphicsContext;
class wxWindow;

// The universe view's strip of text buttons, drawn at the top of the view
// from (3, 1), 3 pixels apart. Each button keeps its own width and whole
// label; the strip shows them as they fit: a button is as wide as its label
// needs (never narrower than its own width) and, when the strip is then
// wider than the window, the one button that gives way is narrowed, its
// label cut with "..". Until Build there are no buttons: every index is
// then hidden, without a label.
class poUniverseButtonStrip
{
public:
    // A button as the strip is built with it: its whole label, its own
    // width and whether it is shown.
    struct ButtonLayout
    {
        wxString m_Label;
        int m_Width;
        bool m_Shown;
    };

    explicit poUniverseButtonStrip(const wxWindow& window);
    ~poUniverseButtonStrip();

    poUniverseButtonStrip(const poUniverseButtonStrip&) = delete;
    poUniverseButtonStrip& operator=(const poUniverseButtonStrip&) = delete;

    // Makes the buttons anew, one per layout, in order; the button of index
    // giveWay is the one narrowed when the strip lacks room.
    void Build(const std::vector<ButtonLayout>& layouts, int giveWay);
    bool IsBuilt() const { return m_List != nullptr; }

    const wxString& GetLabel(int index) const;
    // The label as the strip draws it.
    const wxString& GetDrawnLabel(int index) const;
    bool IsShown(int index) const;
    void SetLabel(int index, const wxString& label);
    void Show(int index, bool shown);
    // Where a button lies (for clicks); empty for a hidden one.
    wxRect GetRect(int index) const;
    // Where the last shown button ends.
    int GetRight() const;
    // The index of the button at the point; -1 for none.
    int HitTest(int x, int y) const;
    // The window's width changed: the buttons are fitted again.
    void Unfit() { m_Fitted = false; }
    // Fits the buttons to their labels and the window's width when
    // something changed since the last time.
    void Fit() const;
    void Draw(wxGraphicsContext* gc) const;

private:
    bool IsIndex(int index) const
    {
        return m_List && index >= 0 && index < static_cast<int>(m_Labels.size());
    }

    const wxWindow& m_Window;
    std::unique_ptr<poCanvasButtonList> m_List;
    std::vector<int> m_Widths;
    std::vector<wxString> m_Labels;
    int m_GiveWay = -1;
    mutable bool m_Fitted = false;
};
