#pragma once

#include "common/Views/UniverseView/poUniverseButtonStrip.h"
#include "common/Views/UniverseView/poUniverseViewData.h"

#include <wx/datetime.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class luObjectWithProperties;
class luTextLayoutCache;
class luPool;
class poTabInfo;
class poUniverse;
class poVRKNode;
class wxColour;
class wxGraphicsContext;
class wxMenu;

// The universe view: a tab that shows the 512 channels of one universe, or
// of the output of one node port, live. Three modes: Channel (a grid of
// channel cells with level bars and values), Fixture (one strip of cells per
// fixture part patched to the universe) and History (one graph per channel
// of its levels over the universe's log). A strip of text buttons at the
// top chooses the mode, the value format, the source, zooms and pauses the
// history and switches the change-activity display. A 100 ms timer
// repaints when the universe's data, output or activity changed.
//
// The view listens to its universe, to the node of a port it shows and to
// the show pool through a handler of its own (their notices are no
// commands of the windows above it). GUI thread.
class poUniverseCanvas : public wxScrolled<wxPanel>
{
public:
    static constexpr int ChannelCount = 512;
    static constexpr int CellWidth = 33;
    static constexpr int CellHeight = 59;
    static constexpr int FixtureRowHeight = 72;
    static constexpr int HistoryRowPitch = 118;
    static constexpr int HistoryRowHeight = 109;
    static constexpr int TopMargin = 20;

    enum Mode
    {
        MODE_CHANNEL = 0,
        MODE_FIXTURE = 1,
        MODE_HISTORY = 2,
    };
    enum Format
    {
        FORMAT_DECIMAL = 0,
        FORMAT_HEX = 1,
        FORMAT_PERCENT = 2,
    };
    enum Button
    {
        BUTTON_MODE = 0,
        BUTTON_VIEW,
        BUTTON_SOURCE,
        BUTTON_ZOOM_OUT,
        BUTTON_ZOOM_IN,
        BUTTON_PAUSE,
        BUTTON_ACTIVITY,
        BUTTON_RESET,
        BUTTON_COUNT,
    };
    enum
    {
        ID_TIMER = 6000,
        ID_MODE_CHANNEL = 6001,
        ID_MODE_FIXTURE = 6002,
        ID_MODE_HISTORY = 6003,
        ID_VIEW_DECIMAL = 6004,
        ID_VIEW_HEX = 6005,
        ID_VIEW_PERCENT = 6006,
        ID_SOURCE_FIRST = 6008,
        ID_PORT_FIRST = 6012,
    };
    // A tab record's Options bit of a node-port view: its Filter names the
    // node by IP address and Universe_ID is the port's index.
    static constexpr int OPTION_NODE_PORT = 1 << 6;

    // For the class factory: no universe, no buttons, no timer.
    poUniverseCanvas();
    poUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& name, poUniverse* universe);
    ~poUniverseCanvas() override;

    // A view made from a tab record: the universe of its number and type
    // (created when missing), or for a node-port record that port of the
    // node (marked viewed), the record applied.
    static poUniverseCanvas* CreateFromTabInfo(wxWindow* parent, const poTabInfo& info);

    // Shows the output of a port of the node; the universe given to the
    // constructor is that port's monitor universe, marked viewed by the
    // caller. A null node changes nothing.
    void SetNodePort(poVRKNode* node, int portIndex);
    void SelectNodePort(int portIndex);

    void GetTabInfo(poTabInfo* info) const;
    void SetTabInfo(const poTabInfo* info);

    // 0 Channel, 1 Fixture, 2 History; anything else is Channel.
    void SetMode(int mode);
    void Relayout();
    // The change detection of one timer tick; true when it asked for a
    // repaint.
    bool Tick();
    // Stops the view's own timer: whoever calls Tick drives it (tests,
    // benchmarks).
    void StopTimer();
    // What a click on the strip's button does.
    void OnButton(int index);
    // What a menu item does.
    void OnMenuCommand(int id);

    // Paints the whole view (client size width x height) into the context.
    void PaintView(wxGraphicsContext* gc, int width, int height);

    // --- State (tests and records) ---
    poUniverse* GetUniverse() const { return m_Data.GetUniverse(); }
    poVRKNode* GetNode() const { return m_Node; }
    int GetPortIndex() const { return m_PortIndex; }
    bool IsNodePortMode() const { return m_NodePortMode; }
    int GetMode() const { return m_Mode; }
    int GetValueFormat(int mode) const { return mode >= 0 && mode < 3 ? m_ValueFormats[mode] : 0; }
    bool IsShowingActivity() const { return m_ShowActivity; }
    bool IsPaused() const { return m_Paused; }
    int GetLogTime() const { return m_LogTime; }
    int GetSpan() const { return m_Span; }
    const poUniverseViewData& GetData() const { return m_Data; }
    const wxString& GetButtonLabel(int index) const;
    // The label as the strip draws it: cut with ".." when the strip has no
    // room for the whole Source label.
    const wxString& GetDrawnButtonLabel(int index) const;
    bool IsButtonShown(int index) const;
    // The number (1-based) of the channel the Channel mode shows first:
    // it scrolls by whole rows of cells.
    int GetFirstShownChannel() const;
    // Where a button of the strip lies (for clicks); empty for a hidden
    // one.
    wxRect GetButtonRect(int index) const;
    // The patched parts: fixture and part index per entry, in address
    // order, and the count of parts per channel (1-based number).
    size_t GetPartCount() const { return m_Parts.size(); }
    luObjectWithProperties* GetPartFixture(size_t entry) const { return m_Parts[entry]; }
    int GetPartIndex(size_t entry) const { return m_PartIndexes[entry]; }
    int GetPatchCount(int number) const
    {
        return number >= 1 && number <= ChannelCount ? m_PatchCount[number - 1] : 0;
    }

    // The text of a value in a format: decimal, hexadecimal, or percent.
    static wxString FormatValue(int value, int format);

    // Shows a popup menu (tests replace it to read and answer the menu).
    static std::function<void(wxWindow* view, wxMenu& menu)> s_PopupMenu;

private:
    class Listener;
    void RememberUniverse(const poUniverse* universe);
    // Shows the recorded universe again when the view lost its universe and
    // the show holds one of that number and type.
    void FindRecordedUniverse();
    friend class Listener;

    struct SourceItem
    {
        poUniverse* m_Universe = nullptr;
        bool m_HasSender = false;
        poUniverseSenderKey m_Sender;
        int m_Priority = -1;
        wxString m_Label;
        bool m_Checked = false;
    };

    void Init();
    void BuildButtons(const wxString& sourceLabel);
    void ShowMenu(wxMenu& menu);
    void Listen(poUniverse* universe);
    void StopListening(poUniverse* universe);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnClick(int x, int y);

    // Notices of the universe, node and pool the view listens to.
    void OnObjectDeleted(wxObject* object);
    void OnPatchChanged(wxObject* object);
    void OnPoolChanged(int code, luObjectWithProperties* object);

    // Sources.
    std::vector<SourceItem> EnumerateSources() const;
    void ShowSourceMenu();
    void SelectSource(const SourceItem& item);
    wxString GetSourceLabel() const;
    void ApplyLogTime();

    // Layout.
    int CollectPatchedParts();
    void CountPatchedChannels();
    int GetHistoryOffset() const;

    // Painting (poUniverseCanvasPaint.cpp).
    // The universe's levels count: its status is OK (or better), or it is
    // the monitor universe of the port shown.
    bool IsUniverseOnline() const;
    struct PaintPass;
    void DrawChannelMode(wxGraphicsContext* gc, PaintPass& pass);
    void DrawFixtureMode(wxGraphicsContext* gc, PaintPass& pass);
    void DrawHistoryMode(wxGraphicsContext* gc, PaintPass& pass);
    void DrawChannelCell(wxGraphicsContext* gc, PaintPass& pass, int x, int y, int number, int height);
    // The value's text (decimal, hexadecimal or percent) in the colour of
    // the font set, centred on the origin or from it.
    void DrawValueText(wxGraphicsContext* gc, int value, int format, bool centred, bool showZero,
                       const wxColour& colour);
    void DrawPatchOutline(wxGraphicsContext* gc, PaintPass& pass, size_t entry);
    void DrawOutlineRows(wxGraphicsContext* gc, PaintPass& pass, int startRow, int startColumn, int endRow,
                         int endColumn);
    void DrawChannelHistory(wxGraphicsContext* gc, PaintPass& pass, int row, int channel, double x, double y,
                            double width, double height);
    void DrawHistoryAxis(wxGraphicsContext* gc, PaintPass& pass, double width);

    poUniverseViewData m_Data;
    std::unique_ptr<Listener> m_Listener;
    luPool* m_Pool = nullptr;
    int m_Mode = MODE_CHANNEL;
    int m_ValueFormats[3] = {0, 0, 0};
    bool m_ShowActivity = false;
    std::vector<luObjectWithProperties*> m_Parts;
    std::vector<int> m_PartIndexes;
    int m_PatchCount[ChannelCount] = {};
    int m_LogTime = 300;
    int m_Span = 300000;
    bool m_Paused = false;
    uint32_t m_PauseClock = 0;
    wxDateTime m_PauseTime;
    // The strip's buttons, indexed by Button; the Source button gives way
    // when the view is too narrow for all of them.
    poUniverseButtonStrip m_Buttons{*this};
    bool m_NodePortMode = false;
    // The universe the view was made for or last shown (number and type,
    // -1 for none): a view that lost it (the show cleared under a layout
    // that stays) finds the new show's universe again and still names it
    // in its record.
    int m_RecordedUniverseId = -1;
    int m_RecordedUniverseType = -1;
    poVRKNode* m_Node = nullptr;
    int m_PortIndex = 0;
    bool m_LayoutBusy = false;
    int m_MouseState = 1;
    wxFont m_CellFont;
    // The cells' numbers and levels keep their laid-out text: shaping
    // each of them again was most of a Channel mode repaint.
    std::unique_ptr<luTextLayoutCache> m_CellText;
    wxTimer* m_Timer = nullptr;
    std::vector<SourceItem> m_MenuSources;
    // The sACN priority of the chosen sender, for the Source button.
    int m_ChosenPriority = -1;
    // Inside the pool's bulk update: the layout waits for its end.
    bool m_InBulkUpdate = false;

    wxDECLARE_DYNAMIC_CLASS(poUniverseCanvas);
    wxDECLARE_EVENT_TABLE();
};
