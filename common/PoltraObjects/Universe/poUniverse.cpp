// The universe as a show object: properties, show-file form, patched
// fixtures, output and its hand-over to the nodes. What the receive threads
// write (senders, log, counters) lives in poUniverseReception.
// Its tick and one-second pass are in poUniverseTick.cpp, the show's
// lookups of universes in poUniverseLookups.cpp.
#include "common/PoltraObjects/Universe/poUniverse.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poPatchedToUniverse.h"
#include "common/PoltraObjects/Universe/poRestingObjects.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverseDrawing.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniversePatchIndex.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/PoltraObjects/Universe/poReceiveThreadBase.h"
#include "Library/object/luTrace.h"
#include "common/Program/poLog.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

// Keeps a universe's editable state on the GUI thread and publishes the parts other code needs.
// The ID and type properties are the master copy; the setters, notices and loading here end in
// UpdateLookupKey, which stores them as atomics for the receive threads and re-files the universe
// in g_UniverseList. Received frames go straight to m_Reception, while output levels gather in
// m_OutputLevels and m_Controlled until DistributeOutput copies them into one block for the nodes.
// Group membership, node output and views are reached through poUniverseHooks pointers, tested
// before use because they may be null. m_Complete marks a fully built universe, and the destructor
// and the notice overrides depend on it.
wxDEFINE_EVENT(poEVT_UNIVERSE_PATCH_CHANGED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(poUniverse, luCanvasObjectWithProperties);

// ---------------------------------------------------------------------------
// Construction and destruction

poUniverse::poUniverse() : luCanvasObjectWithProperties(nullptr)
{
    // SetIdRadix works from this copy, whereas the list and plan-view texts read g_ArtNetHex
    // itself.
    m_Hex = g_ArtNetHex;
    BuildProperties();
    SetXmlName("Universe");
    SetUndoController(g_UndoController);
    SetPropertyGrid(g_PropertyGrid);
    m_PatchedFixtures = new luPool(luPool::MaxCapacity);
    m_PatchIndex.reset(new poUniversePatchIndex(this));
    // Attached while the pool is still empty, so the index has no earlier members to catch up on.
    m_PatchedFixtures->AttachIndex(m_PatchIndex.get());
    m_Font = GetBoldFont(-1);
    // The first rate is measured from the universe's creation, not from
    // the start of the clock.
    m_LastRateTime = poUniverseTimer::GetClock();
    // These three calls read the type, ID and logging properties, so they must come after
    // BuildProperties.
    SetIdRadix();
    ResetLog();
    UpdateLookupKey();
    // Set last: until here Send and Post skip the ID and type handling, so notices raised while
    // the properties are being built cannot act on a half-made universe.
    m_Complete = true;
}

// Leaves m_Complete false and m_PatchedFixtures null. The destructor therefore stops right after
// poRestingObjects::Forget and never touches the list, the receivers or the fixture pool for such
// an object.
poUniverse::poUniverse(int) : luCanvasObjectWithProperties(nullptr)
{
    // Only the members and the type choices, for a temporary object.
    wxPGChoices choices;
    choices.Add("sACN", poUNIVERSE_TYPE_SACN);
    choices.Add("Art-Net", poUNIVERSE_TYPE_ARTNET);
    choices.Add("Brevant", poUNIVERSE_TYPE_BREVANT);
    m_Type.Init(this, "Universe Type", choices, wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER,
                1);
}

wxObject* poUniverse::CreateObject()
{
    return new poUniverse;
}

void poUniverse::BuildProperties()
{
    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);

    m_Id.Init(this, "ID", wxPG_LABEL, luPROPERTY_LIST_COLUMN, 1);
    AddProperty(&m_Id);
    // The name differs from the label "ID" from here on, which is why the code compares keys with
    // m_Id.GetName() and not with a literal text.
    m_Id.SetName("GenericUniverseID");

    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, _("New Universe"));
    AddProperty(&m_Name);

    wxPGChoices choices;
    choices.Add("sACN", poUNIVERSE_TYPE_SACN);
    choices.Add("Art-Net", poUNIVERSE_TYPE_ARTNET);
    choices.Add("Brevant", poUNIVERSE_TYPE_BREVANT);
    // The type and the two logging properties carry luPROPERTY_NOTIFY_OWNER, matching the keys
    // OnPropertyChanged handles. The ID does not carry it; its changes are caught in Send and
    // Post.
    m_Type.Init(this, "Universe Type", choices, wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER,
                1);
    AddProperty(&m_Type);

    m_Location.Init(this, "Location", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Location);

    // Sender and Info describe the reception of the moment, so they appear as list columns but are
    // neither editable nor written to the show file.
    const unsigned shownOnly =
        luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN;
    m_Sender.Init(this, "Sender", wxPG_LABEL, shownOnly, "-");
    AddProperty(&m_Sender);
    m_Info.Init(this, "Info", wxPG_LABEL, shownOnly, "-");
    AddProperty(&m_Info);

    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Universe");
    AddProperty(&m_Description);

    m_PlanViewCategory.Init(this, "Plan view");
    AddProperty(&m_PlanViewCategory);
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(50, 150, 255, 255));
    AddProperty(&m_Color);
    m_Position.Init(this, "Position");
    AddProperty(&m_Position);

    m_LoggingCategory.Init(this, "Universe Logging");
    AddProperty(&m_LoggingCategory);
    m_LogEnable.Init(this, "Enable Logging", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, g_LogEnable);
    AddProperty(&m_LogEnable);
    m_LogTime.Init(this, "Minimum Log Time", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, g_LogTime);
    AddProperty(&m_LogTime);

    m_SendersCategory.Init(this, "Muliple Senders");
    // Hidden until ShowExpectedSenders clears the flag for an sACN universe.
    m_SendersCategory.SetFlags(luPROPERTY_HIDDEN);
    AddProperty(&m_SendersCategory);
    m_ExpectedSenders.Init(this, "Expected Senders", wxPG_LABEL, luPROPERTY_HIDDEN, 1);
    AddProperty(&m_ExpectedSenders);
}

poUniverse::~poUniverse()
{
    poRestingObjects::Forget(this);
    if (!m_Complete)
        return;

    // First make sure no receive thread can reach this universe any more:
    // leave the list they search, then have each receiver drop it.
    if (g_UniverseList)
        g_UniverseList->RemoveObject(this);
    // Must follow the removal from the list: FindUniverseForThread searches that list, so a
    // receiver told to forget the universe earlier could look it up again and store it once more.
    poReceiveThreadBase::ForgetEverywhere(this);

    // The fixtures may take themselves out of the pool while told.
    const std::vector<luObjectWithProperties*> fixtures = m_PatchedFixtures->GetList()->GetVector();
    for (luObjectWithProperties* fixture : fixtures)
    {
        // Objects in the pool that do not implement poPatchedToUniverse have nothing to detach and
        // are passed over.
        if (poPatchedToUniverse* patched = dynamic_cast<poPatchedToUniverse*>(fixture))
            patched->DetachUniverse(this);
    }
    // The pool owns nothing: its fixtures stay (and leave the index of
    // where objects are patched as it empties).
    delete m_PatchedFixtures;
    m_PatchedFixtures = nullptr;
    // Goes after the pool, which holds a plain pointer to the index from AttachIndex and still
    // uses it while it empties.
    m_PatchIndex.reset();

    if (m_JoinedGroup != 0 && poUniverseHooks::s_LeaveAcnUniverse)
        poUniverseHooks::s_LeaveAcnUniverse(m_JoinedGroup);

    FreeLog();
    // Released without distribution: the nodes learn of it through their
    // own universe lookups.
    for (int channel = 0; channel < ChannelCount; ++channel)
        SetOutputLevel(channel, -1);

    m_Reception.Clear();
}

// ---------------------------------------------------------------------------
// Properties

void poUniverse::SetUniverseId(uint32_t id)
{
    m_Id.SetValue(id);
    UpdateLookupKey();
}

// This method itself changes only the value and the lookup key. The ID range, the radix, Expected
// Senders and the sACN group are brought into line by ApplyType.
void poUniverse::SetUniverseType(poUniverseType type)
{
    m_Type.SetValue(type);
    UpdateLookupKey();
}

void poUniverse::SetLogging(bool enable, unsigned minimumLogTimeSeconds)
{
    m_LogEnable.SetValue(enable);
    m_LogTime.SetValue(minimumLogTimeSeconds);
    // Both values are stored before this single call, so the log is rebuilt once with its final
    // capacity. Either logging key would do, since the branch reads both properties.
    OnPropertyChanged(m_LogEnable.GetName());
}

// Only Art-Net IDs are edited in hexadecimal, and only with the hex flag set: ID 26 then reads 1A,
// while an sACN universe 26 stays 26.
void poUniverse::SetIdRadix()
{
    m_Id.SetBase(GetUniverseType() == poUNIVERSE_TYPE_ARTNET && m_Hex ? 16 : 10);
}

void poUniverse::ShowExpectedSenders(bool show)
{
    for (luProperty* property :
         {static_cast<luProperty*>(&m_SendersCategory), static_cast<luProperty*>(&m_ExpectedSenders)})
    {
        // Only the hidden bit is changed, so the property's other flags survive repeated
        // switching.
        if (show)
            property->SetFlags(property->GetFlags() & ~luPROPERTY_HIDDEN);
        else
            property->SetFlags(property->GetFlags() | luPROPERTY_HIDDEN);
    }
}

// The key parts start at -1, so the constructor's call counts as a change and reports the universe
// to g_UniverseList before any list can hold it. UniverseRekeyed is thus also called for
// non-members.
void poUniverse::UpdateLookupKey()
{
    // Written only when it changed: the key shares its cache line with what
    // the receive thread touches for every frame, and a store of the same
    // value every tick would still take that line away from it.
    const int id = static_cast<int>(GetUniverseId());
    const int type = GetUniverseType();
    bool changed = false;
    if (m_LookupId.load(std::memory_order_relaxed) != id)
    {
        m_LookupId.store(id, std::memory_order_relaxed);
        changed = true;
    }
    if (m_LookupType.load(std::memory_order_relaxed) != type)
    {
        m_LookupType.store(type, std::memory_order_relaxed);
        changed = true;
    }
    // The list finds its universes by this key.
    if (changed && g_UniverseList)
        g_UniverseList->UniverseRekeyed(this);
}

void poUniverse::NameStored()
{
    if (g_UniverseList)
        g_UniverseList->UniverseRenamed(this);
}

void poUniverse::PrefetchForFrame(bool senderAndLog) const
{
    if (!senderAndLog)
    {
        // m_LookupId is aligned to 64 bytes, so the loop names the lines at offsets 0, 64 and 128:
        // the key and the start of m_Reception behind it. The second argument 1 asks for them for
        // writing, since a frame will store there. Moving members in between would make the hint
        // miss.
        const char* hot = reinterpret_cast<const char*>(&m_LookupId);
        for (int line = 0; line < 3; ++line)
            __builtin_prefetch(hot + 64 * line, 1);
        return;
    }
    m_Reception.PrefetchSenderAndLog();
}

bool poUniverse::MatchesForThread(int number, poUniverseType type) const
{
    // An object whose key was never stored holds -1 in m_LookupId; refusing -1 and the type "none"
    // keeps such an object from matching an empty request.
    if (number == -1 || type == poUNIVERSE_TYPE_NONE)
        return false;
    return m_LookupId.load(std::memory_order_relaxed) == number &&
           m_LookupType.load(std::memory_order_relaxed) == type;
}

// Fits the editor, the sender settings and the multicast group to the current type, and only
// reports whether the ID fits. Moving an ID that does not fit is the work of FitIdToType, which
// therefore has to run first.
bool poUniverse::ApplyType()
{
    SetIdRadix();
    // Read before SetRange is called, so the result judges the ID the universe came with.
    const uint32_t id = GetUniverseId();
    bool fits = false;
    switch (GetUniverseType())
    {
    case poUNIVERSE_TYPE_SACN:
        ShowExpectedSenders(true);
        if (m_ExpectedSenders.GetValue() == 0)
            m_ExpectedSenders.SetValue(1);
        // The limits in these cases repeat those of GetIdRange. The two must agree, or FitIdToType
        // could settle on an ID that this method then reports as unfit.
        m_Id.SetRange(1, 63999);
        fits = id >= 1 && id <= 63999;
        break;
    case poUNIVERSE_TYPE_ARTNET:
        ShowExpectedSenders(false);
        m_Id.SetRange(0, 65535);
        fits = id <= 65535;
        break;
    case poUNIVERSE_TYPE_BREVANT:
        m_Id.SetRange(1, 128);
        fits = id >= 1 && id <= 128;
        break;
    default:
        fits = false;
        break;
    }
    FollowAcnGroup();
    UpdateLookupKey();
    return fits;
}

// Keeps at most one group per universe, remembered in m_JoinedGroup. With group 5 joined and the
// ID now 7, it leaves 5 and joins 7; with the type no longer sACN, it leaves 5 and records 0.
void poUniverse::FollowAcnGroup()
{
    if (GetUniverseType() != poUNIVERSE_TYPE_SACN)
    {
        if (m_JoinedGroup != 0 && poUniverseHooks::s_LeaveAcnUniverse)
            poUniverseHooks::s_LeaveAcnUniverse(m_JoinedGroup);
        m_JoinedGroup = 0;
        return;
    }
    // Capped so that the conversion to int cannot turn negative: 4000000000 becomes 2147483647.
    const int id = static_cast<int>(std::min<uint32_t>(GetUniverseId(), 0x7fffffff));
    // Renumbered: the old group would bring frames of a universe that is
    // not this one any more.
    if (m_JoinedGroup != 0 && m_JoinedGroup != id && poUniverseHooks::s_LeaveAcnUniverse)
        poUniverseHooks::s_LeaveAcnUniverse(m_JoinedGroup);
    // Asked again when the group is the same: a join that failed before
    // (no interface yet) may succeed now.
    if (poUniverseHooks::s_JoinAcnUniverse)
        poUniverseHooks::s_JoinAcnUniverse(id);
    // Recorded without knowing whether the join succeeded, so that a later renumbering knows what
    // to leave and OnIdOrTypeAnnounced knows that this universe takes part in groups.
    m_JoinedGroup = id;
}

// The test for a negative number comes first, because -1 cast to unsigned would be 4294967295. The
// limits are compared only after GetIdRange has filled them. For Brevant, 128 fits and 129 does
// not.
bool poUniverse::FitsIdRange(int number, poUniverseType type)
{
    uint32_t first = 0;
    uint32_t last = 0;
    return number >= 0 && GetIdRange(type, &first, &last) && static_cast<uint32_t>(number) >= first &&
           static_cast<uint32_t>(number) <= last;
}

bool poUniverse::GetIdRange(poUniverseType type, uint32_t* first, uint32_t* last)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        *first = 1;
        *last = 63999;
        return true;
    case poUNIVERSE_TYPE_ARTNET:
        *first = 0;
        *last = 65535;
        return true;
    case poUNIVERSE_TYPE_BREVANT:
        *first = 1;
        *last = 128;
        return true;
    // The outputs stay untouched here, so callers may read them only after a true result.
    default:
        return false;
    }
}

// Returns false both when the ID already fits and when the type is unknown; the ID is unchanged in
// either case.
bool poUniverse::FitIdToType(const std::vector<const poUniverse*>& alsoTaken)
{
    uint32_t first = 0;
    uint32_t last = 0;
    const uint32_t id = GetUniverseId();
    const poUniverseType type = GetUniverseType();
    if (!GetIdRange(type, &first, &last) || (id >= first && id <= last))
        return false;

    // The pool rather than the "Universe" list: a show being loaded is not
    // in the list yet. The pool holds every kind of object; wxDynamicCast
    // would first cast the pointer statically to a universe, which is
    // undefined for the others.
    std::unordered_set<uint32_t> used;
    auto take = [&](const poUniverse* other)
    {
        // Only universes of the same type compete for a number: sACN 5 does not block Brevant 5.
        // The universe itself is left out, as it may already be in the pool.
        if (other && other != this && other->GetUniverseType() == type)
            used.insert(other->GetUniverseId());
    };
    if (g_Pool)
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
            take(dynamic_cast<const poUniverse*>(object));
    }
    for (const poUniverse* other : alsoTaken)
        take(other);
    // The ID lies outside the range, so this is one of its two ends. Brevant 300 starts at 128;
    // with 128 and 127 in use, distance 2 gives 126. An sACN ID 0 starts at 1 and searches
    // upwards.
    const uint32_t nearest = std::min(std::max(id, first), last);
    // Stays the result when every ID of the range is in use; the universe then shares that number
    // with another one.
    uint32_t moved = nearest;
    for (uint32_t distance = 0; distance <= last - first; ++distance)
    {
        // The bound is written as a sum because nearest - distance is unsigned and would wrap
        // below zero at the low end of the range.
        if (nearest >= first + distance && !used.count(nearest - distance))
        {
            moved = nearest - distance;
            break;
        }
        if (nearest + distance <= last && !used.count(nearest + distance))
        {
            moved = nearest + distance;
            break;
        }
    }
    SetUniverseId(moved);
    if (g_Log)
    {
        g_Log->AddEntry(wxString::Format("ID %u is outside the range of the universe type; moved to %s", id,
                                         poUniverseRef::Format(type, static_cast<int>(moved))),
                        this, true);
    }
    return true;
}

void poUniverse::OnPropertyChanged(const wxString& key)
{
    if (key == m_Type.GetName())
    {
        // A type whose range does not hold the ID (Art-Net 0 to sACN, 300 to
        // Brevant) would leave a universe that the next load of the show
        // cannot keep: the ID moves along, in the same undo step.
        void* previousId = m_Id.CloneValue();
        // FitIdToType stands first in the condition, so the ID moves even without an undo
        // controller. The clone holds the ID from before the move: it goes to the controller when
        // there is a move to record and is freed here otherwise.
        if (FitIdToType() && GetUndoController())
            GetUndoController()->AddChange(&m_Id, previousId);
        else
            m_Id.FreeValue(previousId);
        // Runs after the ID has moved, so the group joined is that of the final ID: Art-Net 0
        // turned into sACN joins group 1, not 0.
        ApplyType();
        // ApplyType leaves these flags as they are for Brevant, so a change from sACN to Brevant
        // hides Expected Senders here.
        ShowExpectedSenders(GetUniverseType() == poUNIVERSE_TYPE_SACN);
    }
    else if (key == m_LogEnable.GetName() || key == m_LogTime.GetName())
    {
        m_Reception.RebuildLog(poUniverseLog::CapacityFor(IsLoggingEnabled(), GetMinimumLogTime()));
    }
    UpdateLookupKey();
}

void poUniverse::LoadFromXml(wxXmlNode* objectElement)
{
    luCanvasObjectWithProperties::LoadFromXml(objectElement);
    // The base class has just read the properties, so the key is refreshed at once. This method
    // neither checks the ID's range nor joins a group; FitIdToType and ApplyType do that.
    UpdateLookupKey();
}

// The key is refreshed before the base class passes the notice on, so a handler that looks the
// universe up by its new ID or type finds it. Post keeps the same order.
void poUniverse::Send(wxEventType type, void* clientData, int value, const wxString& text)
{
    // A grid edit or an undo of the ID or the type is announced this way.
    if (type == luEVT_PROPERTY_CHANGED && m_Complete)
        OnIdOrTypeAnnounced();
    luCanvasObjectWithProperties::Send(type, clientData, value, text);
}

void poUniverse::Post(wxEventType type, void* clientData, int value, const wxString& text)
{
    if (type == luEVT_PROPERTY_CHANGED && m_Complete)
        OnIdOrTypeAnnounced();
    luCanvasObjectWithProperties::Post(type, clientData, value, text);
}

// Runs for the notice of any property, so it has to be cheap when the ID and type stand still:
// UpdateLookupKey then stores nothing, and an unchanged ID equals m_JoinedGroup. A universe that
// has joined no group yet does not start here; its first join comes through ApplyType.
void poUniverse::OnIdOrTypeAnnounced()
{
    UpdateLookupKey();
    // The ID has no change hook of its own: a renumbered sACN universe
    // that had joined its group moves to the new one here.
    if (m_JoinedGroup != 0 && GetUniverseType() == poUNIVERSE_TYPE_SACN &&
        static_cast<uint32_t>(m_JoinedGroup) != GetUniverseId())
        FollowAcnGroup();
}

// ---------------------------------------------------------------------------
// Texts and lists

wxString poUniverse::GetDisplayString(const wxString& key) const
{
    // Built from the current sender records on each request, since these change with reception and
    // not through property edits.
    if (key == m_Sender.GetName())
        return GetSenderText();
    return luCanvasObjectWithProperties::GetDisplayString(key);
}

void poUniverse::GetListItem(const wxString& key, wxListItem* item)
{
    if (!item)
        return;
    item->SetText(GetDisplayString(key));
    // The caller's mask bits are kept; only the text bit is added.
    item->SetMask(item->GetMask() | wxLIST_MASK_TEXT);
    if (key == m_Id.GetName())
    {
        // Padded to at least two digits: 10 shows as 0A and 300 as 12C.
        if (GetUniverseType() == poUNIVERSE_TYPE_ARTNET && g_ArtNetHex)
            item->SetText(wxString::Format("%02X", GetUniverseId()));
        item->SetImage(GetStatusIcon(m_Status));
    }
}

wxString poUniverse::GetShortName() const
{
    switch (GetUniverseType())
    {
    case poUNIVERSE_TYPE_SACN:
        return wxString::Format("s%u", GetUniverseId());
    case poUNIVERSE_TYPE_ARTNET:
        return wxString::Format("a%02X", GetUniverseId());
    case poUNIVERSE_TYPE_BREVANT:
        return wxString::Format("n%u", GetUniverseId());
    default:
        return wxString();
    }
}

// Art-Net numbers count from 0 in hexadecimal but from 1 in decimal on the plan: ID 16 is labelled
// 10 with g_ArtNetHex and 17 without it. The other types show the plain ID.
wxString poUniverse::GetPlanViewNumber() const
{
    if (GetUniverseType() == poUNIVERSE_TYPE_ARTNET)
    {
        return g_ArtNetHex ? wxString::Format("%02X", GetUniverseId())
                           : wxString::Format("%d", static_cast<int>(GetUniverseId()) + 1);
    }
    return wxString::Format("%u", GetUniverseId());
}

void poUniverse::AppendContextMenu(wxMenu* menu)
{
    if (menu)
        menu->Append(poID_VIEW_UNIVERSE, _("View Universe"), _("View the values of this univesere)"));
}

void poUniverse::OnContextMenuCommand(wxCommandEvent& command, wxWindow* window)
{
    if (command.GetId() != poID_VIEW_UNIVERSE)
        return;
    if (poUniverseHooks::s_OpenUniverseView)
        poUniverseHooks::s_OpenUniverseView(this, window);
}

void poUniverse::ExecuteControlString(const wxString& text)
{
    if (poUniverseHooks::s_ExecuteControlString)
        poUniverseHooks::s_ExecuteControlString(this, text);
}

int poUniverse::GetStatusIcon(poUniverseStatus status)
{
    switch (status)
    {
    case poUNIVERSE_STATUS_LOST:
        return 3;
    case poUNIVERSE_STATUS_OK:
        return 1;
    case poUNIVERSE_STATUS_MULTIPLE_SENDERS:
    case poUNIVERSE_STATUS_SENDER_COUNT:
        return 2;
    default:
        return 0;
    }
}

wxColour poUniverse::GetLampColour(poUniverseStatus status)
{
    switch (status)
    {
    case poUNIVERSE_STATUS_LOST:
        return wxColour(177, 0, 0);
    case poUNIVERSE_STATUS_OK:
        return wxColour(55, 177, 0);
    case poUNIVERSE_STATUS_MULTIPLE_SENDERS:
    case poUNIVERSE_STATUS_SENDER_COUNT:
        return wxColour(228, 133, 16);
    default:
        return wxColour();
    }
}

void poUniverse::FillStatusImageList(wxImageList* images)
{
    if (!images)
        return;
    // The order is what the numbers of GetStatusIcon refer to: 0 grey, 1 green, 2 brown, 3 red. A
    // change to one needs the same change in the other. Grey is spelled out because GetLampColour
    // gives an invalid colour for status none.
    const wxColour colours[] = {wxColour(128, 128, 128), GetLampColour(poUNIVERSE_STATUS_OK),
                                GetLampColour(poUNIVERSE_STATUS_MULTIPLE_SENDERS),
                                GetLampColour(poUNIVERSE_STATUS_LOST)};
    for (const wxColour& colour : colours)
        AddLampImage(images, colour);
}

// ---------------------------------------------------------------------------
// Reception

void poUniverse::ApplyPortInput(uint32_t address, const uint8_t levels[ChannelCount], const uint8_t mask[64])
{
    if (!levels || !mask)
        return;
    ReceiveData(levels, ChannelCount, address, PortInputTimeout, 0, 0);
    for (int channel = 0; channel < ChannelCount; ++channel)
    {
        // Bits count from the lowest one: channel 10 is bit 2 of mask[1].
        const bool masked = (mask[channel / 8] >> (channel % 8)) & 1;
        // Each call writes all channels, so a channel that has left the mask is released, even
        // when its level was set by something other than the port.
        SetOutputLevel(channel, masked ? levels[channel] : -1);
    }
}

poUniverse* poUniverse::FindUniverseForThread(int number, poUniverseType type)
{
    if (number == -1 || type == poUNIVERSE_TYPE_NONE || !g_UniverseList)
        return nullptr;
    poSingleTypeList::Locker lock(g_UniverseList);
    // Without the mutex the list must not be read. The caller gets null, which looks the same as
    // no matching universe.
    if (!lock.IsOk())
        return nullptr;
    return g_UniverseList->FindUniverse(number, type);
}

// ---------------------------------------------------------------------------
// Levels

int poUniverse::SetOutputLevel(int channel, int value)
{
    if (channel < 0 || channel >= ChannelCount)
        return value;
    if (value < -1 || value > 255)
        return value;
    // A released channel is stored as flag 0 and level 0, so releasing it twice counts as no
    // change. A channel controlled at 0 has the same level and differs by its flag alone, which is
    // why both are compared.
    const uint8_t controlled = value == -1 ? 0 : 1;
    const uint8_t level = value == -1 ? 0 : static_cast<uint8_t>(value);
    if (m_Controlled[channel] != controlled || m_OutputLevels[channel] != level)
    {
        m_Controlled[channel] = controlled;
        m_OutputLevels[channel] = level;
        m_OutputTouched = true;
        m_OutputSetSincePass = true;
        // Distributed at the next tick, not at the next second.
        if (m_Resting)
        {
            m_Resting = false;
            // The accumulator missed the timer's ticks while the universe rested; Wake's result is
            // added to make up for them.
            m_TickAccumulator += poRestingObjects::Wake(this);
        }
    }
    return value;
}

int poUniverse::GetControlledLevel(int channel) const
{
    // -1 keeps a released channel apart from one controlled at level 0.
    if (channel < 0 || channel >= ChannelCount || !m_Controlled[channel])
        return -1;
    return m_OutputLevels[channel];
}

int poUniverse::GetLiveLevel(int channel) const
{
    if (channel < 0 || channel >= ChannelCount)
        return -1;
    if (m_Controlled[channel])
        return m_OutputLevels[channel];
    // Received levels count only while the status is OK, so a lost universe or one with several
    // senders gives -1 for its uncontrolled channels.
    if (m_Status != poUNIVERSE_STATUS_OK)
        return -1;
    // Channels count from 0 here and from 1 in GetDataLevel.
    return GetDataLevel(channel + 1);
}

int poUniverse::GetReceivedLevel(int number) const
{
    if (GetUniverseType() != poUNIVERSE_TYPE_SACN)
        return GetDataLevel(number);
    // The argument true selects the sACN rule, as IsSacn() does in the header. The level comes
    // from the winning sender's record, because the newest frame may be from a source of lower
    // priority.
    return m_Reception.GetActiveSenderLevel(true, number);
}

bool poUniverse::HasChanged(const uint8_t* savedLevels, const uint8_t* savedFlags) const
{
    if (!savedLevels)
        return false;
    if (!savedFlags)
        return m_Reception.CurrentFrameDiffers(savedLevels);
    // Both arrays are needed: a channel going from released to controlled at 0 changes only its
    // flag. Each saved copy must hold ChannelCount bytes.
    return std::memcmp(m_OutputLevels, savedLevels, ChannelCount) != 0 ||
           std::memcmp(m_Controlled, savedFlags, ChannelCount) != 0;
}

bool poUniverse::HasControlledChannels() const
{
    for (uint8_t flag : m_Controlled)
    {
        if (flag)
            return true;
    }
    return false;
}

void poUniverse::DistributeOutput()
{
    // Copied before the hook is tested, so the record of the last output is up to date even when
    // there is nowhere to hand it.
    std::memcpy(m_LastLevels, m_OutputLevels, ChannelCount);
    std::memcpy(m_LastControlled, m_Controlled, ChannelCount);
    if (!poUniverseHooks::s_HandOutput)
        return;
    // Carries the whole state of all channels, not just what changed, together with the ID and
    // type it belongs to.
    poUniverseOutputBlock block;
    block.m_UniverseId = static_cast<int32_t>(GetUniverseId());
    block.m_UniverseType = GetUniverseType();
    std::memcpy(block.m_Controlled, m_Controlled, ChannelCount);
    std::memcpy(block.m_Levels, m_OutputLevels, ChannelCount);
    poUniverseHooks::s_HandOutput(block);
}

// ---------------------------------------------------------------------------
// Receive log

void poUniverse::ResetLog()
{
    m_Reception.ResetLog(poUniverseLog::CapacityFor(IsLoggingEnabled(), GetMinimumLogTime()));
}

// ---------------------------------------------------------------------------
// Patched fixtures

bool poUniverse::AddPatchedFixture(luObjectWithProperties* fixture, bool notify)
{
    const bool added = m_PatchedFixtures->Add(fixture, true, false);
    // Sent whether or not the pool took the fixture; the return value tells the caller which it
    // was.
    if (notify)
        Send(poEVT_UNIVERSE_PATCH_CHANGED, nullptr, -1, wxEmptyString);
    return added;
}

void poUniverse::RemovePatchedFixture(luObjectWithProperties* fixture, bool notify)
{
    m_PatchedFixtures->Remove(fixture, true, true, false);
    if (notify)
        Send(poEVT_UNIVERSE_PATCH_CHANGED, nullptr, -1, wxEmptyString);
}

// Looks at all fixtures of the show, not at m_PatchedFixtures, and continues after the highest one
// without filling gaps. With patches ending at 24 and 60 the result is 61; with one ending at 512
// it would be 513, so -1 is returned. Without a pool or hook it is 1.
int poUniverse::GetNextFreeAddress(luObjectWithProperties* exceptFixture)
{
    int highest = 0;
    if (g_Pool && poUniverseHooks::s_GetPatchEnd)
    {
        luObjectWithPropertiesPool fixtures;
        g_Pool->QueryInto(&fixtures, "GenericDescription==Fixture");
        for (luObjectWithProperties* fixture : fixtures)
        {
            if (fixture != exceptFixture)
                highest = std::max(highest, poUniverseHooks::s_GetPatchEnd(fixture, this));
        }
    }
    const int next = highest + 1;
    return next > ChannelCount ? -1 : next;
}

// ---------------------------------------------------------------------------
// Plan view

void poUniverse::DrawObject(wxGraphicsContext* gc, float scale)
{
    // The plan-view methods only pass on to poUniverseDrawing, a friend class that reads the
    // colour, font and levels directly. The extra number given to the other two is not used.
    poUniverseDrawing::DrawObject(*this, gc, scale);
}

void poUniverse::DrawObjectDetails(wxGraphicsContext* gc, float scale, int)
{
    poUniverseDrawing::DrawObjectDetails(*this, gc, scale);
}

uint64_t poUniverse::GetDrawnState(float scale, int) const
{
    return poUniverseDrawing::DrawnState(*this, scale);
}
