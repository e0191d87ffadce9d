/*
 * Shows the levels of one universe, or of a network node's port through its monitor universe, as
 * channel cells, fixture strips or a history. A listener object receives notices from the
 * universe, the node and the pool, and a timer polls the data and asks for repaints. Relayout
 * rebuilds the patched parts, the per-channel counts and the scroll bars, and has to follow
 * changes of mode, span, size or universe. Button clicks open menus or act directly, and menu
 * picks come back through OnMenuCommand. The universe's id and type are remembered, so a view that
 * lost its universe can find it again after a bulk update.
 */
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include "Library/Controls/luKeyboardFocus.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luTextLayoutCache.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(poUniverseCanvas, wxPanel);

wxBEGIN_EVENT_TABLE(poUniverseCanvas, wxPanel) EVT_MOUSE_EVENTS(poUniverseCanvas::OnMouse)
    EVT_PAINT(poUniverseCanvas::OnPaint) EVT_SIZE(poUniverseCanvas::OnSize)
        EVT_MENU(wxID_ANY, poUniverseCanvas::OnMenu)
            EVT_TIMER(poUniverseCanvas::ID_TIMER, poUniverseCanvas::OnTimer)
                EVT_SCROLLWIN(poUniverseCanvas::OnScroll) wxEND_EVENT_TABLE()

                    std::function<void(wxWindow*, wxMenu&)> poUniverseCanvas::s_PopupMenu;

namespace
{
// The longest log the view lays out (a day): its spans in milliseconds
// stay well inside an int.
constexpr int kLongestLogTime = 86400;
// Used to list the sources for the menu and again when one is picked, so both look at the same set
// of objects.
const char* const kUniverseQuery = "GenericDescription==Universe";
} // namespace

// Takes the notices of the universe, the node and the pool for the view.
// A handler apart from the window: the property notices a universe sends
// its listeners are no commands for the windows above the view.
class poUniverseCanvas::Listener : public wxEvtHandler
{
public:
    // The view owns this handler and takes it off the universe, node and pool in its destructor,
    // so the plain pointer back stays valid while notices can arrive.
    explicit Listener(poUniverseCanvas* view) : m_View(view)
    {
        Bind(luEVT_OBJECT_DELETED,
             [this](wxCommandEvent& event) { m_View->OnObjectDeleted(event.GetEventObject()); });
        Bind(poEVT_UNIVERSE_PATCH_CHANGED,
             [this](wxCommandEvent& event) { m_View->OnPatchChanged(event.GetEventObject()); });
        // The notice carries the kind of change in its int and the object concerned in its client
        // data.
        Bind(luEVT_POOL_CHANGED,
             [this](wxCommandEvent& event) {
                 m_View->OnPoolChanged(event.GetInt(),
                                       static_cast<luObjectWithProperties*>(event.GetClientData()));
             });
    }

private:
    poUniverseCanvas* m_View;
};

// For the class factory: no timer is started, no pool is subscribed to and no buttons are built
// here.
poUniverseCanvas::poUniverseCanvas() : m_Listener(new Listener(this)) {}

poUniverseCanvas::poUniverseCanvas(wxWindow* parent, wxWindowID, const wxString& name, poUniverse* universe)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, name),
      m_Listener(new Listener(this))
{
    // The universe goes in first, because the source label and the log time set up below are read
    // from it.
    m_Data.SetUniverse(universe);
    RememberUniverse(universe);
    m_Timer = new wxTimer(this, ID_TIMER);
    Listen(universe);
    m_Pool = g_Pool;
    if (m_Pool)
        m_Pool->AddReference(m_Listener.get());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    luKeyboardFocus::MakeView(this);
    // The strip has to exist before SetMode runs: labels and visibility set on a strip not yet
    // built are dropped.
    BuildButtons(GetSourceLabel());
    SetMode(MODE_CHANNEL);
    SetBackgroundColour(*wxBLACK);
    EnableScrolling(false, false);
    ApplyLogTime();
    // A new view starts with the whole log time in the window; ApplyLogTime has just set
    // m_LogTime, in seconds, while the span is in milliseconds.
    m_Span = m_LogTime * 1000;
    m_CellFont = GetBoldFont(10);
    m_Timer->Start(100);
}

poUniverseCanvas::~poUniverseCanvas()
{
    // The timer stops first, so no tick polls a view that is being taken apart. After that the
    // listener leaves everything it was added to, before it is destroyed with the members.
    if (m_Timer)
    {
        m_Timer->Stop();
        delete m_Timer;
    }
    StopListening(GetUniverse());
    if (m_Node)
    {
        // The port stops asking for its levels, also when its monitor
        // universe is gone while the node still stands.
        if (m_NodePortMode)
            m_Node->DetachPortCanvas(m_PortIndex);
        m_Node->RemoveReference(m_Listener.get());
    }
    if (m_Pool)
        m_Pool->RemoveReference(m_Listener.get());
}

namespace
{
// The node of the network items with that address text; null for none.
poVRKNode* FindNodeByAddressText(const wxString& address)
{
    if (address.empty() || !g_NetworkItemList)
        return nullptr;
    for (luObjectWithProperties* object : g_NetworkItemList->GetList())
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        // Addresses are compared in their text form, the form GetTabInfo writes into the record. A
        // node with address 0 is passed over, so it cannot be found again this way.
        if (node && node->GetIpAddress() != 0 && poNetworkItem::IpToString(node->GetIpAddress()) == address)
            return node;
    }
    return nullptr;
}
} // namespace

// Makes a view from a saved record. With the node-port option, Filter holds the node's address
// text and Universe_ID the port's index; without it, Universe_ID and Universe_Type name a
// universe. The constructor runs before SetTabInfo because the recorded span is clamped to the log
// time the constructor has taken from the universe.
poUniverseCanvas* poUniverseCanvas::CreateFromTabInfo(wxWindow* parent, const poTabInfo& info)
{
    if (info.Options & OPTION_NODE_PORT)
    {
        // The port of the node again, viewed as long as the view lives; a
        // node no longer in the show gives a view of nothing, never a show
        // universe of the port's number.
        poVRKNode* node = FindNodeByAddressText(info.Filter);
        poBasePortProperty* port = node ? node->GetPort(info.Universe_ID) : nullptr;
        poUniverseCanvas* view =
            new poUniverseCanvas(parent, wxID_ANY, info.Name, port ? port->GetMonitor() : nullptr);
        if (port && port->GetMonitor())
        {
            // SetNodePort subscribes and relabels but does not mark the port as viewed, so that is
            // done here. SelectNodePort later moves the mark, and the destructor ends it.
            node->SetPortViewed(info.Universe_ID, true);
            view->SetNodePort(node, info.Universe_ID);
        }
        view->SetTabInfo(&info);
        return view;
    }
    poUniverse* universe =
        FindOrCreateUniverse(info.Universe_ID, static_cast<poUniverseType>(info.Universe_Type));
    poUniverseCanvas* view = new poUniverseCanvas(parent, wxID_ANY, info.Name, universe);
    if (!universe)
    {
        // Without a universe the constructor had nothing to remember. Keeping the numbers lets
        // GetTabInfo write them out again and FindRecordedUniverse look for the universe later.
        view->m_RecordedUniverseId = info.Universe_ID;
        view->m_RecordedUniverseType = info.Universe_Type;
    }
    view->SetTabInfo(&info);
    return view;
}

void poUniverseCanvas::RememberUniverse(const poUniverse* universe)
{
    // A null universe leaves the earlier numbers standing, so the view still knows what it was
    // for.
    if (!universe)
        return;
    m_RecordedUniverseId = static_cast<int>(universe->GetUniverseId());
    m_RecordedUniverseType = static_cast<int>(universe->GetUniverseType());
}

void poUniverseCanvas::FindRecordedUniverse()
{
    // Nothing to look for when the view follows a node's port, already has a universe, or has no
    // recorded numbers. Unlike CreateFromTabInfo, the search below does not create a missing
    // universe.
    if (m_NodePortMode || GetUniverse() || m_RecordedUniverseId < 0 || m_RecordedUniverseType < 0)
        return;
    poUniverse* universe =
        FindUniverse(m_RecordedUniverseId, static_cast<poUniverseType>(m_RecordedUniverseType));
    if (!universe)
        return;
    // The parts are not collected here; the caller has to run Relayout afterwards. The log time
    // may differ from the one in use so far, so it is applied again.
    m_Data.SetUniverse(universe);
    Listen(universe);
    ApplyLogTime();
    m_Buttons.SetLabel(BUTTON_SOURCE, GetSourceLabel());
    Refresh(false);
}

void poUniverseCanvas::Listen(poUniverse* universe)
{
    if (universe)
        universe->AddReference(m_Listener.get());
}

void poUniverseCanvas::StopListening(poUniverse* universe)
{
    if (universe)
        universe->RemoveReference(m_Listener.get());
}

// --- Buttons ---

void poUniverseCanvas::BuildButtons(const wxString& sourceLabel)
{
    // The order has to match the BUTTON_ indexes, since labels, visibility and clicks all go by
    // position. The buttons hidden here are turned on by SetMode or, for Reset, by the activity
    // button. The source button carries a universe or node name, which can be long, so it is the
    // one that gives way.
    m_Buttons.Build(
        {
            {"Mode", 100, true},
            {"View", 80, true},
            {sourceLabel, 200, true},
            {_("-"), 15, false},
            {_("+"), 15, false},
            {_("Pause"), 45, false},
            {_("Show Activity"), 95, true},
            {_("Reset"), 40, false},
        },
        BUTTON_SOURCE);
}

const wxString& poUniverseCanvas::GetButtonLabel(int index) const
{
    return m_Buttons.GetLabel(index);
}

const wxString& poUniverseCanvas::GetDrawnButtonLabel(int index) const
{
    return m_Buttons.GetDrawnLabel(index);
}

bool poUniverseCanvas::IsButtonShown(int index) const
{
    return m_Buttons.IsShown(index);
}

wxRect poUniverseCanvas::GetButtonRect(int index) const
{
    return m_Buttons.GetRect(index);
}

int poUniverseCanvas::GetFirstShownChannel() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // The scroll position counts rows of cells: with 16 columns and two rows scrolled away, the
    // first channel is 2 * 16 + 1 = 33. A window narrower than one cell counts as one column.
    return y * std::max(1, GetClientSize().x / CellWidth) + 1;
}

// --- Records, mode and layout ---

void poUniverseCanvas::SetNodePort(poVRKNode* node, int portIndex)
{
    if (!node)
        return;
    // The listener leaves a node it was on before the pointer is replaced; afterwards nothing
    // would know where to remove it.
    if (m_Node && m_Node != node)
        m_Node->RemoveReference(m_Listener.get());
    m_NodePortMode = true;
    m_Node = node;
    m_PortIndex = portIndex;
    m_Node->AddReference(m_Listener.get());
    // The mode and node are already set at this point, as GetSourceLabel needs both to name the
    // port instead of the universe.
    m_Data.SetPortMonitor(true);
    m_Buttons.SetLabel(BUTTON_SOURCE, GetSourceLabel());
    Refresh(false);
}

void poUniverseCanvas::SelectNodePort(int portIndex)
{
    // Both checks come before anything changes, so an index without a port leaves the present port
    // in view and marked.
    if (!m_Node)
        return;
    poBasePortProperty* port = m_Node->GetPort(portIndex);
    if (!port)
        return;
    m_Node->SetPortViewed(m_PortIndex, false);
    m_PortIndex = portIndex;
    m_Node->SetPortViewed(m_PortIndex, true);
    poUniverse* monitor = port->GetMonitor();
    // When the monitor is the same universe, the subscription stays as it is and just the label
    // and layout are renewed.
    if (monitor != GetUniverse())
    {
        // The activity display, when on, goes with the view to the new
        // port's universe.
        StopListening(GetUniverse());
        m_Data.SetUniverse(monitor);
        Listen(monitor);
    }
    m_Buttons.SetLabel(BUTTON_SOURCE, GetSourceLabel());
    Relayout();
    Refresh(false);
}

void poUniverseCanvas::GetTabInfo(poTabInfo* info) const
{
    if (!info)
        return;
    info->Type = GetClassInfo()->GetClassName();
    info->Name = GetName();
    // The record's Zoom carries the history span in milliseconds, not a factor.
    info->Zoom = static_cast<float>(m_Span);
    // The mode sits from bit 4 up, the fixture format in bits 2 and 3, the channel format in bits
    // 0 and 1. History mode (2) with fixtures in hex (1) and channels in percent (2) gives 32 + 4
    // + 2 = 38. The history mode's own value format is not recorded.
    info->Options = (m_Mode << 4) | (m_ValueFormats[MODE_FIXTURE] << 2) | m_ValueFormats[MODE_CHANNEL];
    if (m_NodePortMode)
    {
        // The node by its address and the port by its index: the port's
        // monitor universe is no show universe a record could name.
        info->Options |= OPTION_NODE_PORT;
        // A node that is gone or has address 0 leaves the text empty, and FindNodeByAddressText
        // matches an empty text to no node.
        info->Filter =
            m_Node && m_Node->GetIpAddress() ? poNetworkItem::IpToString(m_Node->GetIpAddress()) : "";
        info->Universe_ID = m_PortIndex;
        info->Universe_Type = 0;
        return;
    }
    // The live universe comes first, since its number may have been edited after it was
    // remembered.
    if (poUniverse* universe = GetUniverse())
    {
        info->Universe_ID = static_cast<int>(universe->GetUniverseId());
        info->Universe_Type = static_cast<int>(universe->GetUniverseType());
    }
    else if (m_RecordedUniverseId >= 0 && m_RecordedUniverseType >= 0)
    {
        // The layout keeps naming the universe the view is for.
        info->Universe_ID = m_RecordedUniverseId;
        info->Universe_Type = m_RecordedUniverseType;
    }
}

void poUniverseCanvas::SetTabInfo(const poTabInfo* info)
{
    if (!info)
        return;
    // A format the view does not know (3) is the decimal a record without
    // options gives.
    auto format = [](int bits) { return bits <= FORMAT_PERCENT ? bits : FORMAT_DECIMAL; };
    // Takes apart what GetTabInfo packed: 38 gives 38 & 3 = 2 for channels, (38 >> 2) & 3 = 1 for
    // fixtures and, further down, (38 >> 4) & 3 = 2 for the mode.
    m_ValueFormats[MODE_CHANNEL] = format(info->Options & 3);
    m_ValueFormats[MODE_FIXTURE] = format((info->Options >> 2) & 3);
    // The history divides by the span: a record's 0 (or nonsense) is the
    // whole log time, and any span stays where the zoom buttons can go.
    const double zoom = info->Zoom;
    int span = 0;
    // Converting a floating-point value beyond the range of int is undefined, so a huge zoom is
    // replaced by the largest int before the cast. NaN, infinity and values below 1 leave the span
    // at 0, which the next step turns into the whole log time.
    if (std::isfinite(zoom) && zoom >= 1)
        span = zoom >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(zoom);
    m_Span = span > 0 ? span : m_LogTime * 1000;
    // With a log time of 60 seconds the span ends up between 1000 and 60000: a recorded 250
    // becomes 1000, a recorded 90000 becomes 60000.
    m_Span = std::max(1000, std::min(m_Span, m_LogTime * 1000));
    // Comes after the formats, because SetMode writes the View label from the format of the mode
    // it sets.
    SetMode((info->Options >> 4) & 3);
    Relayout();
}

void poUniverseCanvas::SetMode(int mode)
{
    // Every unknown mode, such as a 3 from a record, becomes channel mode. This also keeps the
    // mode within the label arrays and m_ValueFormats below.
    if (mode != MODE_FIXTURE && mode != MODE_HISTORY)
        mode = MODE_CHANNEL;
    static const char* const modeLabels[] = {"Mode: Channel", "Mode: Fixture", "Mode: History"};
    m_Buttons.SetLabel(BUTTON_MODE, modeLabels[mode]);
    // Zoom and pause belong to the history, the activity switch to the other two modes.
    const bool history = mode == MODE_HISTORY;
    m_Buttons.Show(BUTTON_ZOOM_OUT, history);
    m_Buttons.Show(BUTTON_ZOOM_IN, history);
    m_Buttons.Show(BUTTON_PAUSE, history);
    m_Buttons.Show(BUTTON_ACTIVITY, !history);
    static const char* const viewLabels[] = {"View: Dec", "View: Hex", "View: %"};
    m_Buttons.SetLabel(BUTTON_VIEW, viewLabels[m_ValueFormats[mode]]);
    m_Mode = mode;
}

void poUniverseCanvas::ApplyLogTime()
{
    // Without a universe the program-wide log time stands in.
    poUniverse* universe = GetUniverse();
    const unsigned seconds = universe ? universe->GetMinimumLogTime() : g_LogTime;
    // A log time under a second counts as one, so no span is ever 0.
    m_LogTime = static_cast<int>(std::max(1u, std::min(seconds, static_cast<unsigned>(kLongestLogTime))));
    // Follows a log time that got shorter: a span of 60000 becomes 10000 when the log time drops
    // to 10 seconds. At the longest log, 86400 * 1000 = 86400000 still fits an int, also when
    // zooming out doubles it.
    m_Span = std::max(1000, std::min(m_Span, m_LogTime * 1000));
}

// Rebuilds the parts and scroll bars for the present mode and window size. A window narrower than
// one cell is left alone, which also avoids dividing by zero columns.
void poUniverseCanvas::Relayout()
{
    const wxSize client = GetClientSize();
    const int columns = client.x / CellWidth;
    if (m_LayoutBusy || columns <= 0)
        return;
    m_Parts.clear();
    m_PartIndexes.clear();
    // SetScrollbars can change the client size, which brings OnSize and so Relayout in again. The
    // flag turns that inner call away while this one is still at work, so each way out from here
    // has to clear it.
    m_LayoutBusy = true;
    switch (m_Mode)
    {
    case MODE_CHANNEL:
        // Too low for even one row of cells: the parts stay empty, the counts drop to 0 and the
        // scroll bars keep their last settings.
        if ((client.y - TopMargin) / CellHeight < 1)
        {
            CountPatchedChannels();
            m_LayoutBusy = false;
            return;
        }
        // The row count below is rounded up: 512 channels in 10 columns need (512 + 9) / 10 = 52
        // rows, the last one partly filled.
        CollectPatchedParts();
        CountPatchedChannels();
        // One unit a row of cells: the wheel, the keys and the bar all
        // leave a row that starts where the rows began (1, 1 + C, ...).
        SetScrollbars(CellWidth, CellHeight, 0, (ChannelCount + columns - 1) / columns, 0, 0, true);
        break;
    case MODE_FIXTURE:
    {
        const int widest = CollectPatchedParts();
        CountPatchedChannels();
        const int parts = static_cast<int>(m_Parts.size());
        // 0 units means no bar. A widest part of 20 channels in a window of 12 columns gives 20
        // units, one per channel. Downwards, 8 parts in a window with room for 8 rows need no bar,
        // while 9 parts get 10 units, one more than there are parts.
        const int unitsX = widest - columns >= 1 ? widest : 0;
        const int unitsY = parts - (client.y - TopMargin) / FixtureRowHeight >= 1 ? parts + 1 : 0;
        SetScrollbars(CellWidth, FixtureRowHeight, unitsX, unitsY, 0, 0, true);
        break;
    }
    default:
    {
        // The history is as many windows wide as the span goes into the log time. With 60 seconds
        // of log, a span of 15000 and a client width of 800, zoom is 4 and there are 4 * 800 / 10
        // = 320 units of 10 pixels, or 3200 pixels.
        const int zoom = (m_LogTime * 1000) / m_Span;
        const long long units = static_cast<long long>(zoom) * client.x / 10;
        // The product is worked out in long long because a long log at a short span exceeds an
        // int. The cap of 1 << 27 units keeps the width in pixels, ten times as much, inside an
        // int too.
        SetScrollbars(10, HistoryRowPitch, static_cast<int>(std::min<long long>(units, 1 << 27)),
                      ChannelCount, 0, 0, true);
        break;
    }
    }
    m_LayoutBusy = false;
    Refresh(false);
}

// Fills m_Parts and m_PartIndexes side by side, sorted by start address, and returns the largest
// footprint, or 0 without a universe or pool. Both vectors must be empty on entry: the local
// address list starts empty and its positions are used for all three.
int poUniverseCanvas::CollectPatchedParts()
{
    poUniverse* universe = GetUniverse();
    if (!universe || !m_Pool)
        return 0;
    luObjectWithPropertiesPool fixtures;
    m_Pool->QueryInto(&fixtures, "GenericDescription==Fixture");
    int widest = 0;
    std::vector<int> addresses;
    for (luObjectWithProperties* fixture : fixtures)
    {
        const poMultiPatchProperty* patch = poMultiPatchProperty::FromObject(fixture);
        if (!patch)
            continue;
        // A fixture can have several parts in this universe, and each becomes an entry of its own,
        // so the same fixture may stand in m_Parts more than once.
        for (int part : patch->GetPartIndexes(universe))
        {
            const int address = patch->GetPartAddress(part);
            const int footprint = patch->GetPartFootprint(part);
            // Only parts that start inside the universe.
            if (address < 1 || address > ChannelCount || footprint <= 0)
                continue;
            widest = std::max(widest, footprint);
            // Before the first entry of a higher address: equal addresses
            // keep the query's order.
            const size_t at = static_cast<size_t>(
                std::upper_bound(addresses.begin(), addresses.end(), address) - addresses.begin());
            // The three lists take the new entry at the same position, or an index would pair a
            // fixture with another one's part. With addresses 1, 10, 10 a new 5 goes to position 1
            // and a new 10 to position 3.
            addresses.insert(addresses.begin() + static_cast<long>(at), address);
            m_Parts.insert(m_Parts.begin() + static_cast<long>(at), fixture);
            m_PartIndexes.insert(m_PartIndexes.begin() + static_cast<long>(at), part);
        }
    }
    return widest;
}

// Counts for each channel how many parts cover it, always from zero and from m_Parts as it stands,
// so it has to run after that list changes. A count above 1 means that parts overlap there.
void poUniverseCanvas::CountPatchedChannels()
{
    std::fill(std::begin(m_PatchCount), std::end(m_PatchCount), 0);
    for (size_t i = 0; i < m_Parts.size(); ++i)
    {
        const poMultiPatchProperty* patch = poMultiPatchProperty::FromObject(m_Parts[i]);
        if (!patch)
            continue;
        const int address = patch->GetPartAddress(m_PartIndexes[i]);
        const int footprint = patch->GetPartFootprint(m_PartIndexes[i]);
        // The address is read afresh from the patch and may have changed after the part was
        // collected; an address below 1 would index before the array.
        if (address < 1 || footprint <= 0)
            continue;
        // A part running past channel 512 is cut there.
        const int last = std::min(ChannelCount, address + footprint - 1);
        // A part at 510 with a footprint of 6 would end at 515; cut at 512 it counts channels 510
        // to 512, which are entries 509 to 511.
        for (int channel = address; channel <= last; ++channel)
            m_PatchCount[channel - 1]++;
    }
}

// How many pixels the view's right edge lies from the right end of the history. With 3200 pixels
// of history in a window of 800, position 0 gives 2400 and position 240 gives 2400 - 2400 = 0. A
// history narrower than the window would go negative and gives 0.
int poUniverseCanvas::GetHistoryOffset() const
{
    int virtualWidth = 0, virtualHeight = 0;
    GetVirtualSize(&virtualWidth, &virtualHeight);
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int offset = (virtualWidth - GetClientSize().x) - 10 * x;
    return std::max(0, offset);
}

// --- Timer, mouse and menus ---

bool poUniverseCanvas::Tick()
{
    // Returns whether a repaint was asked for. Without a universe there is nothing to poll, and
    // the remembered number is left alone.
    if (!GetUniverse())
        return false;
    // A number or type edited in the grid is what the view records.
    if (!m_NodePortMode)
        RememberUniverse(GetUniverse());
    const bool history = m_Mode == MODE_HISTORY;
    // Channel and fixture modes repaint when the poll reports a change; the history repaints at
    // each tick, even with steady levels.
    const bool changed = m_Data.Poll(history);
    if (history || changed)
        Refresh(false);
    return history || changed;
}

void poUniverseCanvas::StopTimer()
{
    if (m_Timer)
        m_Timer->Stop();
}

void poUniverseCanvas::OnTimer(wxTimerEvent&)
{
    Tick();
}

void poUniverseCanvas::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The source button's width depends on the window's width, so the strip has to be fitted
    // again.
    m_Buttons.Unfit();
    Relayout();
}

void poUniverseCanvas::OnScroll(wxScrollWinEvent& event)
{
    // Only the positions move; the painting reads them.
    event.Skip();
    Refresh(false);
}

void poUniverseCanvas::OnMouse(wxMouseEvent& event)
{
    // The state is 0 outside, 1 inside, 2 with the left and 6 with the right button pressed.
    // Leaving drops a press, so a release after coming back does not click.
    if (event.Leaving())
    {
        m_MouseState = 0;
        Refresh(false);
        return;
    }
    if (event.Entering())
        m_MouseState = 1;
    if (m_MouseState == 0)
    {
        event.Skip();
        return;
    }
    // The second press of a quick pair arrives as a double click. Taking it as a press lets fast
    // clicks on the zoom buttons count one by one.
    if (event.LeftDown() || event.LeftDClick())
    {
        m_MouseState = 2;
    }
    else if (event.LeftUp())
    {
        event.Skip();
        const bool pressed = m_MouseState == 2;
        m_MouseState = 1;
        // The release decides which button is meant: the place of the press is not kept, only that
        // it happened in the view.
        if (pressed)
            OnClick(event.GetX(), event.GetY());
    }
    else if (event.RightDown())
    {
        m_MouseState = 6;
    }
    else if (event.RightUp())
    {
        m_MouseState = 1;
    }
    else if (!event.Moving() && !event.Dragging())
    {
        event.Skip();
    }
    Refresh(false);
}

void poUniverseCanvas::OnClick(int x, int y)
{
    // A click beside the buttons gives index -1, which OnButton passes over.
    if (m_Buttons.IsBuilt())
        OnButton(m_Buttons.HitTest(x, y));
    Refresh(false);
}

void poUniverseCanvas::ShowMenu(wxMenu& menu)
{
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        PopupMenu(&menu);
}

void poUniverseCanvas::OnButton(int index)
{
    poUniverse* universe = GetUniverse();
    switch (index)
    {
    case BUTTON_MODE:
    {
        wxMenu menu;
        menu.AppendCheckItem(ID_MODE_CHANNEL, "Channel");
        menu.AppendCheckItem(ID_MODE_FIXTURE, "Fixture");
        menu.AppendCheckItem(ID_MODE_HISTORY, "History");
        // The menu ids run in the order of the modes, so the mode can be added to the first id
        // here and subtracted again in OnMenuCommand.
        menu.Check(ID_MODE_CHANNEL + m_Mode, true);
        ShowMenu(menu);
        break;
    }
    case BUTTON_VIEW:
    {
        wxMenu menu;
        menu.AppendCheckItem(ID_VIEW_DECIMAL, _("View Decimal"),
                             _("View the paramereters as a decimal value"));
        menu.AppendCheckItem(ID_VIEW_HEX, _("View Hex"), _("View the paramereters as a hexadecimal value"));
        menu.AppendCheckItem(ID_VIEW_PERCENT, _("View Percentage"),
                             _("View the paramereters as a percentage"));
        menu.Check(ID_VIEW_DECIMAL + m_ValueFormats[m_Mode], true);
        ShowMenu(menu);
        break;
    }
    case BUTTON_SOURCE:
        if (universe)
            ShowSourceMenu();
        break;
    case BUTTON_ZOOM_OUT:
        // Zooming out doubles the span up to the whole log time: with 60 seconds of log, 15000
        // goes to 30000, to 60000 and then stays.
        m_Span = std::min(2 * m_Span, m_LogTime * 1000);
        Relayout();
        break;
    case BUTTON_ZOOM_IN:
        // Zooming in halves the span down to one second: 1500 would become 750 and is held at
        // 1000.
        m_Span = std::max(m_Span / 2, 1000);
        Relayout();
        break;
    case BUTTON_PAUSE:
        // Pausing needs a universe, as there must be data to hold, but resuming does not, so a
        // view whose universe has gone can still leave the pause.
        if (!m_Paused && universe)
        {
            m_Paused = true;
            m_Buttons.SetLabel(BUTTON_PAUSE, _("Run"));
            // The snapshot, the universe clock and the time of day are taken together, so the
            // halted picture has the times that belong to it.
            m_Data.TakeSnapshot();
            m_PauseClock = poUniverseTimer::GetClock();
            m_PauseTime = wxDateTime::Now();
        }
        else if (m_Paused)
        {
            m_Paused = false;
            m_Buttons.SetLabel(BUTTON_PAUSE, _("Pause"));
            m_Data.FreeSnapshot();
        }
        break;
    case BUTTON_ACTIVITY:
        if (!universe)
            break;
        // Other views of the universe may show its activity too: it is
        // counted, and stops with the last of them.
        m_ShowActivity = !m_ShowActivity;
        m_Data.SetActivityWanted(m_ShowActivity);
        m_Buttons.SetLabel(BUTTON_ACTIVITY, m_ShowActivity ? _("Hide Activity") : _("Show Activity"));
        // Reset acts on the activity display, so its button comes and goes with it.
        m_Buttons.Show(BUTTON_RESET, m_ShowActivity);
        break;
    case BUTTON_RESET:
        if (universe)
            universe->ResetChangeHighlight();
        break;
    default:
        break;
    }
    Refresh(false);
}

void poUniverseCanvas::OnMenu(wxCommandEvent& event)
{
    OnMenuCommand(event.GetId());
}

// Modes and formats are tested first because they apply to both kinds of view. After that the same
// id range means a port in a node-port view and a line of the source menu in the others.
void poUniverseCanvas::OnMenuCommand(int id)
{
    if (id >= ID_MODE_CHANNEL && id <= ID_MODE_HISTORY)
    {
        SetMode(id - ID_MODE_CHANNEL);
        Relayout();
    }
    else if (id >= ID_VIEW_DECIMAL && id <= ID_VIEW_PERCENT)
    {
        m_ValueFormats[m_Mode] = id - ID_VIEW_DECIMAL;
        // Setting the same mode again brings the View button's label up to the new format.
        SetMode(m_Mode);
    }
    else if (m_NodePortMode)
    {
        if (id >= ID_PORT_FIRST)
            SelectNodePort(id - ID_PORT_FIRST);
    }
    else if (id >= ID_SOURCE_FIRST)
    {
        const size_t k = static_cast<size_t>(id - ID_SOURCE_FIRST);
        // The id is a position in the list stored when the menu was made; one beyond its end, or a
        // pool that has gone meanwhile, selects nothing.
        if (k >= m_MenuSources.size() || !m_Pool)
            return;
        const SourceItem item = m_MenuSources[k];
        // The universe may have gone while the menu was open.
        luObjectWithPropertiesPool universes;
        m_Pool->QueryInto(&universes, kUniverseQuery);
        if (!universes.Contains(item.m_Universe))
            return;
        SelectSource(item);
    }
    Refresh(false);
}

// --- Sources ---

wxString poUniverseCanvas::GetSourceLabel() const
{
    // Ports count from 1 for the user, so index 2 reads "Port 3". A universe with a chosen sender
    // adds that sender's priority for sACN and its IP address for the other types.
    if (m_NodePortMode && m_Node)
        return _("Source: ") + m_Node->GetName() + wxString::Format(", Port %d", m_PortIndex + 1);
    poUniverse* universe = GetUniverse();
    if (!universe)
        return _("Source: -");
    wxString label = _("Source: ") + universe->GetName();
    if (m_Data.HasChosenSender())
    {
        if (universe->GetUniverseType() == poUNIVERSE_TYPE_SACN)
            label += wxString::Format(", %d", m_ChosenPriority);
        else
            label += ", " + poNetworkItem::IpToString(m_Data.GetChosenSender().m_Address);
    }
    return label;
}

std::vector<poUniverseCanvas::SourceItem> poUniverseCanvas::EnumerateSources() const
{
    std::vector<SourceItem> items;
    if (!m_Pool)
        return items;
    luObjectWithPropertiesPool universes;
    m_Pool->QueryInto(&universes, kUniverseQuery);
    poUniverseSenderKey active;
    // Asked once for the universe in view; it decides which line is checked when no sender has
    // been chosen.
    const bool hasActive = m_Data.GetActiveSenderKey(&active);
    for (luObjectWithProperties* object : universes)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (!universe)
            continue;
        const bool sacn = universe->GetUniverseType() == poUNIVERSE_TYPE_SACN;
        const wxString number = poUniverseRef::FormatNumber(universe->GetUniverseType(),
                                                            static_cast<int>(universe->GetUniverseId()));
        const std::vector<poUniverseSender> senders = universe->GetSenders();
        const bool shown = universe == GetUniverse();
        // With no sender or just one there is nothing to choose between, so the universe gets a
        // single line without a sender.
        if (senders.size() <= 1)
        {
            SourceItem item;
            item.m_Universe = universe;
            item.m_Label = number + ": " + universe->GetName();
            item.m_Checked = shown;
            items.push_back(item);
            continue;
        }
        for (const poUniverseSender& sender : senders)
        {
            SourceItem item;
            item.m_Universe = universe;
            item.m_HasSender = true;
            item.m_Sender = sender.GetKey();
            item.m_Priority = sender.m_Priority;
            item.m_Label = number;
            // For sACN a sender of priority 100 reads as the number, "-100: ", the name, the
            // address and ", Priority 100". The other types leave out both mentions of the
            // priority.
            if (sacn)
                item.m_Label += wxString::Format("-%d", sender.m_Priority);
            item.m_Label += ": " + universe->GetName() + ", " + poNetworkItem::IpToString(sender.m_Address);
            if (sacn)
                item.m_Label += wxString::Format(", Priority %d", sender.m_Priority);
            // The sender shown: the one chosen, else the active one.
            const poUniverseSenderKey key = sender.GetKey();
            item.m_Checked = shown && (m_Data.HasChosenSender() ? key == m_Data.GetChosenSender()
                                                                : hasActive && key == active);
            items.push_back(item);
        }
    }
    return items;
}

// Builds one of two menus. A node-port view lists the four monitor sources, disabled because they
// just inform, and then the node's ports to switch between. Other views list the pool's universes
// and their senders.
void poUniverseCanvas::ShowSourceMenu()
{
    wxMenu menu;
    if (m_NodePortMode)
    {
        static const char* const names[4] = {"Primary: ", "Secondary: ", "Tertiary: ", "Control: "};
        poBasePortProperty* port = m_Node ? m_Node->GetPort(m_PortIndex) : nullptr;
        for (int i = 0; i < 4; ++i)
        {
            // Address 0 stands for no source and is shown as "-".
            const uint32_t address = port ? port->GetMonitorSource(i) : 0;
            menu.Append(ID_SOURCE_FIRST + i, names[i] + (address ? poNetworkItem::IpToString(address) : "-"));
            menu.Enable(ID_SOURCE_FIRST + i, false);
        }
        if (m_Node)
        {
            menu.AppendSeparator();
            for (int k = 0; k < m_Node->GetPortCount(); ++k)
            {
                const int id = ID_PORT_FIRST + k;
                menu.AppendCheckItem(id, wxString::Format(_("View Port %d"), k + 1),
                                     _("View the values currently comming out this port"));
                // Ports whose output cannot be viewed stay in the list but cannot be picked.
                menu.Enable(id, m_Node->GetPort(k)->CanViewOutput());
                menu.Check(id, k == m_PortIndex);
            }
        }
        ShowMenu(menu);
        return;
    }
    // Stored before the menu opens: a pick comes back as an id, and OnMenuCommand finds the source
    // by its position in this list.
    m_MenuSources = EnumerateSources();
    for (size_t k = 0; k < m_MenuSources.size(); ++k)
    {
        const int id = ID_SOURCE_FIRST + static_cast<int>(k);
        // Names are free text, and a menu takes "&" as the mark of a shortcut key; escaping turns
        // "A & B" into "A && B", which shows as typed.
        menu.AppendCheckItem(id, wxControl::EscapeMnemonics(m_MenuSources[k].m_Label));
        menu.Check(id, m_MenuSources[k].m_Checked);
    }
    ShowMenu(menu);
}

void poUniverseCanvas::SelectSource(const SourceItem& item)
{
    // The activity display, when on, moves with the view: the previous
    // universe keeps its highlight for the other views that show it.
    StopListening(GetUniverse());
    // The listener has left the old universe at this point, as GetUniverse gives the new one from
    // here on. Choosing another sender of the same universe takes the listener off and puts it
    // back, so it stays subscribed once.
    m_Data.SetUniverse(item.m_Universe);
    RememberUniverse(item.m_Universe);
    if (item.m_HasSender)
    {
        // Comes after SetUniverse, as the sender belongs to the new universe. The priority is kept
        // for the source label.
        m_Data.ChooseSender(item.m_Sender);
        m_ChosenPriority = item.m_Priority;
    }
    Listen(item.m_Universe);
    ApplyLogTime();
    m_Buttons.SetLabel(BUTTON_SOURCE, GetSourceLabel());
    Relayout();
    Refresh(false);
}

// --- Notices ---

void poUniverseCanvas::OnObjectDeleted(wxObject* object)
{
    // The universe, the node and the pool are told apart by comparing pointers, without calling
    // into the object that is ending.
    if (!object)
        return;
    if (object == static_cast<wxObject*>(GetUniverse()))
    {
        // Painted as the strip alone from now on. The notice may come
        // before the end (a universe that ends its life in steps): the view
        // leaves it at once (its number as last ticked stays recorded: the
        // universe is half destroyed by now).
        StopListening(GetUniverse());
        // Must follow StopListening, which needs GetUniverse to still return the universe.
        m_Data.ForgetUniverse();
        m_Parts.clear();
        m_PartIndexes.clear();
        CountPatchedChannels();
        // Nor does the source button name the universe that went.
        m_Buttons.SetLabel(BUTTON_SOURCE, GetSourceLabel());
        Refresh(false);
    }
    // The node-port mode stays on, so the view does not turn into one of a show universe and
    // FindRecordedUniverse leaves it alone.
    if (m_Node && object == static_cast<wxObject*>(m_Node))
    {
        m_Node->RemoveReference(m_Listener.get());
        m_Node = nullptr;
        Refresh(false);
    }
    // The parts point to fixtures of the pool, so they go together with it. A later Relayout finds
    // no pool and collects none.
    if (m_Pool && object == static_cast<wxObject*>(m_Pool))
    {
        m_Pool->RemoveReference(m_Listener.get());
        m_Pool = nullptr;
        m_Parts.clear();
        m_PartIndexes.clear();
        CountPatchedChannels();
    }
}

void poUniverseCanvas::OnPatchChanged(wxObject* object)
{
    // During a bulk update the layout waits, since the end of the update runs Relayout anyway.
    // Notices about other universes do not concern this view.
    if (object == static_cast<wxObject*>(GetUniverse()) && !m_InBulkUpdate)
        Relayout();
}

void poUniverseCanvas::OnPoolChanged(int code, luObjectWithProperties* object)
{
    switch (code)
    {
    case luID_POOL_OBJECT_REMOVED:
    {
        // A fixture that leaves the show leaves the strips at once, also
        // inside a bulk update: it may be deleted next.
        bool removed = false;
        // A fixture with several parts has several entries. Going from the back, an erase moves
        // just the entries already looked at, and the test before the decrement ends the loop at 0
        // without wrapping around.
        for (size_t i = m_Parts.size(); i-- > 0;)
        {
            if (m_Parts[i] == object)
            {
                m_Parts.erase(m_Parts.begin() + static_cast<long>(i));
                m_PartIndexes.erase(m_PartIndexes.begin() + static_cast<long>(i));
                removed = true;
            }
        }
        if (removed)
        {
            // The channels the fixture covered have to lose its count as well.
            CountPatchedChannels();
            Refresh(false);
        }
        break;
    }
    case luID_POOL_CLEARED:
        m_Parts.clear();
        m_PartIndexes.clear();
        CountPatchedChannels();
        Refresh(false);
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_InBulkUpdate = true;
        break;
    case luID_POOL_END_UPDATE:
        m_InBulkUpdate = false;
        // The show read in the update may hold the universe the view lost.
        FindRecordedUniverse();
        // Runs after the search above, so the parts of a universe just found again are collected
        // too.
        Relayout();
        break;
    default:
        break;
    }
}
