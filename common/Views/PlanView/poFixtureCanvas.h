#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <functional>

class luObjectWithPropertiesPool;
class poTabInfo;
class wxGraphicsContext;
class wxMenu;

// The fixture view's table: the fixtures of a list (not owned, only read)
// as rows of live parameter levels, fixtures of one library mode in a block
// under one header. It redraws every 50 ms in the value format picked from
// the small menu icon in its top-left corner (decimal, hexadecimal,
// percentage, range names). It scrolls by one fixture row vertically and
// one parameter column horizontally; a paint draws only the rows in the
// window, and the first of them always under its block's header. GUI
// thread.
class poFixtureCanvas : public wxScrolled<wxPanel>
{
public:
    enum
    {
        ID_VIEW_DECIMAL = 6000,
        ID_VIEW_HEX = 6001,
        ID_VIEW_PERCENTAGE = 6002,
        ID_VIEW_RANGES = 6003,
        ID_TIMER = 6004,
    };
    enum
    {
        MOUSE_OUTSIDE = 0,
        MOUSE_INSIDE = 1,
        MOUSE_PRESSED = 2,
    };
    // Geometry in pixels.
    static constexpr int kTopMargin = 30;
    static constexpr int kHeaderHeight = 30;
    static constexpr int kRowHeight = 15;
    static constexpr int kBlockGap = 15;
    static constexpr int kIdWidth = 50;
    static constexpr int kColumnWidth = 100;
    // The value-format icon's square.
    static constexpr int kIconX = 5;
    static constexpr int kIconY = 5;
    static constexpr int kIconSize = 16;
    // The value format of a record that gives none, and of one that gives
    // a format this view does not know.
    static constexpr int kDefaultRecordFormat = 1;

    // An empty canvas without a list, for the class factory.
    poFixtureCanvas();
    poFixtureCanvas(wxWindow* parent, wxWindowID id, const wxString& name, const luObjectWithPropertiesPool* fixtures);
    ~poFixtureCanvas() override;

    void GetTabInfo(poTabInfo& info) const;
    void SetTabInfo(const poTabInfo& info);
    // The scroll area and bars from the list as it is now.
    void UpdateScrollArea();
    // The scroll area (width, height) the list needs.
    static wxSize ComputeScrollArea(const luObjectWithPropertiesPool* fixtures);
    wxSize GetScrollArea() const { return m_ScrollArea; }

    // Paints the view of a client area of that size as the window shows it
    // at its scroll positions (first parameter column, first fixture).
    void PaintView(wxGraphicsContext* gc, const wxSize& client, int firstColumn, int firstFixture);
    static void DrawFormatIcon(wxGraphicsContext* gc, double x, double y);
    // The format menu, when the point (window pixels) is on the icon.
    void ShowFormatMenu(int x, int y);

    int GetValueFormat() const { return m_ValueFormat; }
    void SetValueFormat(int format) { m_ValueFormat = format; }
    int GetMouseState() const { return m_MouseState; }
    const luObjectWithPropertiesPool* GetFixtures() const { return m_Fixtures; }
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }

    // How the canvas pops up its menu; tests answer it.
    static std::function<void(wxWindow* window, wxMenu& menu)> s_PopupMenu;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    const luObjectWithPropertiesPool* m_Fixtures = nullptr;
    int m_ValueFormat = 3;
    int m_MouseState = MOUSE_INSIDE;
    wxSize m_ScrollArea;
    wxTimer m_Timer;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poFixtureCanvas);
    wxDECLARE_EVENT_TABLE();
};
