// What every port shares: its universes, the port messages and their
// answers, live levels. Its softpatch bytes are in
// poBasePortPropertySoftpatch.cpp, its RDM device table and transport in
// poBasePortPropertyRdm.cpp. The grid rows and mode settings live in the
// port classes and poOutputSettings.
#include "common/CustomProperties/Port/poBasePortProperty.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poPortOwner.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/CustomProperties/Port/poPortUniversesWaiting.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseOutputBlock.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/RDM/poRdmUid.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

using namespace poNodeProtocol;

// Turns a port's settings, live levels and read-backs into message bytes and back, and keeps the
// owner node registered with the universes the port names. Universe texts pass through
// SetUniverseFromText, which refuses what the 16-bit word cannot carry, then runs
// SyncUniverseRegistrations to compare GetUniverses with m_Registered and join or leave universes.
// Levels of four sources are merged into one frame, compared with the last one sent and copied out
// by FillTakeOverData. That method does not merge, so HasLevelsChanged or MergeLevelSources must
// run first. Port classes build on this by overriding the virtual defaults.
luDEFINE_HOOK(poBasePortProperty, s_CreateRdmDevice);
bool poBasePortProperty::s_RdmDevicesFound = false;
unsigned poBasePortProperty::s_UniverseSettingsChanges = 0;

namespace
{
// A type that is neither sACN nor Brevant, including -1, reads as Art-Net here, so callers deal
// with an unset universe before asking for its word.
wxString TypeWord(int type)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        return "sACN";
    case poUNIVERSE_TYPE_BREVANT:
        return "Brevant";
    default:
        return "Art-Net";
    }
}

// Folds type and number into the one integer a grid choice can hold: universe 5 becomes 773 for
// sACN, 517 for Art-Net and 261 for Brevant. These values stay inside the choice lists. The
// message word comes from EncodeUniverse, which offsets Brevant by 255 instead of 256, so the two
// must not be mixed.
int ChoiceValue(int number, int type)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        return number + 768;
    case poUNIVERSE_TYPE_ARTNET:
        return number + 512;
    default:
        return number + 256;
    }
}

poPortUniverse DecodeChoiceValue(int value)
{
    if (value > 768)
        return {value - 768, poUNIVERSE_TYPE_SACN};
    if (value >= 512)
        return {value - 512, poUNIVERSE_TYPE_ARTNET};
    if (value >= 257)
        return {value - 256, poUNIVERSE_TYPE_BREVANT};
    // The "- None" choice holds -1 and ends here as number -1, type -1, which is how an unset
    // universe is looked up in a choice list.
    return {value, -1};
}

const luObjectWithPropertiesPool* UniverseList()
{
    return g_UniverseList ? &g_UniverseList->GetList() : nullptr;
}

bool MaskBit(const uint8_t* mask, int channel)
{
    // Bits count from the lowest of each byte: channel 10 is bit 2 of byte 1. SetHeldChannelLevel
    // and SetSourceLevels write the masks in the same order.
    return (mask[channel / 8] >> (channel % 8)) & 1;
}
} // namespace

// The port starts with the global RDM mode, and SetRdmMode can change it for this port later. Both
// callbacks capture this and m_Monitor is an owned raw pointer, so a port must stay where it was
// built and must not be copied.
poBasePortProperty::poBasePortProperty() : m_RdmMode(g_RdmMode), m_Monitor(new poUniverse)
{
    // The node fills in the controller's fields; the port counts its packets.
    m_RdmTransport.m_Prepare = [this](uint8_t*, poPortRdmDevice*)
    {
        // The counter is one byte and goes from 255 back to 0.
        ++m_RdmSequence;
        return true;
    };
    m_RdmTransport.m_Send = [this](const uint8_t* message, size_t, poPortRdmDevice* device)
    {
        if (m_RdmTransport.GetRetries() > 0)
            luTrace("Retry\n");
        // A request without a device goes out with port index 0.
        SendRdmPacket(message, device ? device->GetPortIndex() : 0);
    };
}

poBasePortProperty::~poBasePortProperty()
{
    // The node goes with its ports: it leaves every universe it was
    // registered with through this port.
    if (m_Owner)
    {
        // m_Registered is used rather than the current settings because it holds what was really
        // joined. A universe that was named but refused is not in it.
        for (const poPortUniverse& universe : m_Registered)
            RemoveFixtureFromUniverses(m_Owner, universe.m_Number, universe.m_Type);
        // Ends the waiting that SyncUniverseRegistrations may have started for this owner with
        // poPortUniversesWaiting::Wait.
        poPortUniversesWaiting::Forget(m_Owner);
    }
    // HandlePortLevels writes through this pointer without a check, so the monitor has to live
    // exactly as long as the port.
    delete m_Monitor;
}

// ---------------------------------------------------------------------------
// Defaults of the virtual operations

bool poBasePortProperty::MatchesPortConfig(const uint8_t*, size_t)
{
    // A port class that does not override this accepts any read-back as matching, and so never
    // reports a difference.
    return true;
}

bool poBasePortProperty::ReadPortConfig(const uint8_t*, size_t)
{
    return false;
}

uint32_t poBasePortProperty::GetOwnerAddress() const
{
    // The cast gives null both for a port without an owner and for an owner that is no
    // poPortOwner, so both end as address 0.
    const poPortOwner* node = dynamic_cast<const poPortOwner*>(GetOwner());
    return node ? node->GetPortOwnerAddress() : 0;
}

int poBasePortProperty::WritePortConfig(int, uint8_t*) const
{
    return 0;
}

// Copies the frame that the last merge left and then records it as sent, which makes the next
// HasLevelsChanged compare against it. Calling this for a message that is not sent would hide the
// change. The message needs room for 588 bytes: levels at 12 to 523, mask at 524 to 587.
void poBasePortProperty::FillTakeOverData(uint8_t* message)
{
    if (!IsOutput())
        return;
    std::memcpy(message + kTakeOverLevelsOffset, m_TakeOverLevels, sizeof(m_TakeOverLevels));
    std::memcpy(message + kTakeOverMaskOffset, m_TakeOverMask, sizeof(m_TakeOverMask));
    std::memcpy(m_SentLevels, m_TakeOverLevels, sizeof(m_SentLevels));
    std::memcpy(m_SentMask, m_TakeOverMask, sizeof(m_SentMask));
}

void poBasePortProperty::ApplyUniverseLevels(const poUniverseOutputBlock&) {}

int poBasePortProperty::GetUniverseRelation(int, int) const
{
    return poPORT_RELATION_NONE;
}

poUniverse* poBasePortProperty::GetSourceUniverse(int) const
{
    return nullptr;
}

void poBasePortProperty::GetUniverses(std::vector<poPortUniverse>&) const {}

// ---------------------------------------------------------------------------
// Universes

uint16_t poBasePortProperty::EncodeUniverse(int type, int number)
{
    if (number == -1 || type == -1)
        return 0;
    switch (type)
    {
    case poUNIVERSE_TYPE_ARTNET:
        return number >= 0 && number < 256 ? static_cast<uint16_t>(number + 512) : 0;
    case poUNIVERSE_TYPE_SACN:
        return static_cast<uint16_t>(number + 768);
    case poUNIVERSE_TYPE_BREVANT:
        // Brevant counts from 1, so 1 becomes 256 and 256 becomes 511, the last word before
        // Art-Net begins at 512.
        return static_cast<uint16_t>(number + 255);
    default:
        return 0;
    }
}

void poBasePortProperty::EncodeUniverse(uint8_t* field, int type, int number)
{
    PutU16(field, EncodeUniverse(type, number));
}

// The inverse of EncodeUniverse, chosen by the high byte. For example 517 has high byte 2 and
// gives Art-Net 5, while 773 has high byte 3 and gives sACN 5. Words 1 to 255 belong to no type
// and read as no universe, like 0.
poPortUniverse poBasePortProperty::DecodeUniverse(uint16_t code)
{
    switch (code >> 8)
    {
    case 0:
        return {};
    case 1:
        return {code - 255, poUNIVERSE_TYPE_BREVANT};
    case 2:
        return {code - 512, poUNIVERSE_TYPE_ARTNET};
    default:
        return {code - 768, poUNIVERSE_TYPE_SACN};
    }
}

bool poBasePortProperty::MatchesUniverseCode(uint16_t code, int type, int number)
{
    // The word is decoded instead of encoding the setting, so every word from 0 to 255 matches an
    // unset universe, not just 0.
    return DecodeUniverse(code).Is(number, type);
}

void poBasePortProperty::FillUniverseChoices(wxPGChoices& choices)
{
    choices.Add(_("- None"), -1);
    // Without the pool the list still offers "- None", so a port can be cleared.
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool found;
    g_Pool->QueryInto(&found, "GenericDescription==Universe");
    for (size_t i = 0; i < found.GetCount(); ++i)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(found.Item(i));
        if (!universe)
            continue;
        const int number = static_cast<int>(universe->GetUniverseId());
        const int type = universe->GetUniverseType();
        choices.Add(universe->GetName() + " (" + poUniverseRef::FormatNumber(type, number) + " " +
                        TypeWord(type) + ")",
                    ChoiceValue(number, type));
    }
}

int poBasePortProperty::FindUniverseChoice(int number, int type, const wxPGChoices& choices)
{
    // Compares the decoded values and not the labels, so a renamed universe is still found. The
    // first match wins, and -1 means that the list has no such choice.
    for (unsigned i = 0; i < choices.GetCount(); ++i)
    {
        if (DecodeChoiceValue(choices.GetValue(i)).Is(number, type))
            return static_cast<int>(i);
    }
    return -1;
}

void poBasePortProperty::SetUniverseChoiceValue(wxPGProperty* row, int number, int type)
{
    if (!row)
        return;
    if (number == -1)
    {
        row->SetValue(wxVariant(wxString("- None")));
        return;
    }
    const int index = FindUniverseChoice(number, type, row->GetChoices());
    // A universe the port names need not be among the choices, for instance when it is not in the
    // show. The row then gets its display name instead of staying on an old value.
    if (index >= 0)
        row->SetValue(wxVariant(row->GetChoices().GetLabel(static_cast<unsigned>(index))));
    else
        row->SetValue(wxVariant(GetUniverseDisplayName(number, type)));
}

// Used when several ports share one row: a port whose universe differs from the text shown turns
// the child, and the port row above it, to unspecified. A child that is already unspecified stays
// so, since one difference is enough.
void poBasePortProperty::CompareUniverseChild(wxPGProperty* portRow, wxPGProperty* child, int number,
                                              int type)
{
    if (!child || child->IsValueUnspecified())
        return;
    wxString expected;
    const int index = FindUniverseChoice(number, type, child->GetChoices());
    if (index >= 0)
        expected = child->GetChoices().GetLabel(static_cast<unsigned>(index));
    else if (number == -1 || type == -1)
        expected = "- None";
    else
        expected = poUniverseRef::FormatNumber(type, number) + " " + TypeWord(type);
    if (child->GetValueAsString() != expected)
    {
        child->SetValueToUnspecified();
        if (portRow)
            portRow->SetValueToUnspecified();
    }
}

void poBasePortProperty::AppendChildRow(wxPGProperty* parent, wxPGProperty* child)
{
    if (wxPropertyGrid* grid = parent->GetGrid())
        grid->AppendIn(parent, child);
    else
        parent->AppendChild(child);
}

wxPGProperty* poBasePortProperty::FindRow(wxPGProperty* portRow, const wxString& name)
{
    for (unsigned i = 0; portRow && i < portRow->GetChildCount(); ++i)
    {
        // The base name is compared because the full name of a child row also carries its parent's
        // name.
        if (portRow->Item(i)->GetBaseName() == name)
            return portRow->Item(i);
    }
    return nullptr;
}

wxString poBasePortProperty::UniverseHelp()
{
    return _(
        "Select the Universe\nType a 's' before the universe to indicate it is a sACN universe\nType an 'a' "
        "before the universe to indicate it is an Art-Net universe\nType an 'n' before the universe to "
        "indicate it is a Brevant universe");
}

void poBasePortProperty::ReportRefusal()
{
    // An empty reason means nothing was refused, so callers can run this after any edit.
    if (!m_LastRefusal.empty())
        luPrompt::Get().ShowMessage(nullptr, m_LastRefusal, _("Warning"), wxOK | wxICON_EXCLAMATION);
}

wxString poBasePortProperty::GetUniverseLongName(int number, int type)
{
    return poUniverseRef::GetLongName(UniverseList(), type, number);
}

wxString poBasePortProperty::GetUniverseDisplayName(int number, int type)
{
    return poUniverseRef::GetDisplayName(UniverseList(), type, number);
}

wxString poBasePortProperty::GetUniverseConfigText(int number, int type)
{
    return poUniverseRef::GetConfigText(UniverseList(), type, number);
}

// Works in a fixed order: forget the old refusal, parse, check that the message can carry the
// universe, and only then write the reference and sync. A refusal returns before the write, so the
// reference and the registrations stay as they were. A text that does not parse is no refusal: it
// clears the reference and returns true.
bool poBasePortProperty::SetUniverseFromText(const wxString& text, poPortUniverse& reference)
{
    m_LastRefusal.clear();
    poUniverseType type = -1;
    int number = -1;
    const bool parsed = poUniverseRef::Parse(text.Strip(wxString::both), &type, &number);
    if (parsed && type == poUNIVERSE_TYPE_ARTNET && number > 255)
    {
        // The node protocol carries Art-Net universes 0..255 only; taking a
        // higher one would send "no universe" to the node without a word.
        m_LastRefusal = wxString::Format(_("Art-Net universe %s cannot be used on a node port: "
                                           "node ports carry Art-Net universes up to %s."),
                                         poUniverseRef::FormatNumber(type, number),
                                         poUniverseRef::FormatNumber(type, 255));
        return false;
    }
    // "s-1" parses as sACN universe -1, which the message can only send as
    // no universe at all: refused like any other number beyond the word.
    if (parsed && type != poUNIVERSE_TYPE_NONE &&
        !DecodeUniverse(EncodeUniverse(type, number)).Is(number, type))
    {
        // Brevant and sACN share the message's universe word with the other
        // types: a number beyond their stretch of it would reach the node as
        // another universe, or as none.
        const int lowest = type == poUNIVERSE_TYPE_BREVANT ? 1 : 0;
        // The limits are the ends of each stretch of the word: sACN ends at 65535 - 768 = 64767.
        // The round trip catches what lies beyond, as Brevant 257 would encode to 512 and come
        // back as Art-Net 0.
        const int highest =
            type == poUNIVERSE_TYPE_BREVANT ? 256 : (type == poUNIVERSE_TYPE_ARTNET ? 255 : 0xFFFF - 768);
        m_LastRefusal = wxString::Format(_("%s universe %s cannot be used on a node port: "
                                           "node ports carry %s universes %s to %s."),
                                         TypeWord(type), poUniverseRef::FormatNumber(type, number), TypeWord(type),
                                         poUniverseRef::FormatNumber(type, lowest),
                                         poUniverseRef::FormatNumber(type, highest));
        return false;
    }
    if (parsed)
        reference = {number, type};
    else
        reference = {};
    // Runs after the reference is written, since the sync reads the port's settings anew through
    // GetUniverses.
    SyncUniverseRegistrations();
    return true;
}

bool poBasePortProperty::AcceptsUniverseTexts(const wxArrayString& items, size_t first)
{
    for (size_t i = first; i < items.GetCount(); ++i)
    {
        // The result goes to a throwaway reference that GetUniverses does not report, so the sync
        // inside SetUniverseFromText still sees the port's old settings.
        poPortUniverse scratch;
        if (!SetUniverseFromText(items[i], scratch))
            return false;
    }
    return true;
}

bool poBasePortProperty::SetUniverseFromGrid(wxPGProperty* row, poPortUniverse& reference)
{
    if (!row)
        return false;
    return SetUniverseFromText(row->GetValueAsString().Strip(wxString::both), reference);
}

void poBasePortProperty::TakeEntry(wxPGProperty* row, const luProperty* previous)
{
    // The previous port stored what the user typed, so its text is put back in the row before this
    // port reads it. This port then stores the same text for the next one, which carries the entry
    // through any number of selected ports. The row pointer is compared so that an entry from
    // another row is not reused.
    const poBasePortProperty* first = dynamic_cast<const poBasePortProperty*>(previous);
    if (first && first->m_EntryRow == row && row->GetValueAsString() != first->m_EntryText)
        row->SetValueFromString(first->m_EntryText, wxPG_PROGRAMMATIC_VALUE);
    m_EntryRow = row;
    m_EntryText = row->GetValueAsString();
}

// Brings the node's registrations from m_Registered to what GetUniverses reports now, first
// leaving and then joining. It can be run again without a change of settings: universes already
// registered are kept as they are, and those that could not be made are tried once more.
void poBasePortProperty::SyncUniverseRegistrations()
{
    // Counted on each pass, even one that changes nothing, so a lookup may rebuild needlessly but
    // does not miss a change.
    ++s_UniverseSettingsChanges;
    std::vector<poPortUniverse> current;
    GetUniverses(current);
    // Unset entries are dropped first, since GetUniverses also reports settings that name no
    // universe.
    current.erase(std::remove_if(current.begin(), current.end(),
                                 [](const poPortUniverse& universe) { return !universe.IsSet(); }),
                  current.end());
    if (!m_Owner)
    {
        m_Registered = current;
        return;
    }
    // Universes this port no longer names: the node leaves them unless
    // another of its ports still names them.
    for (const poPortUniverse& old : m_Registered)
    {
        if (std::find(current.begin(), current.end(), old) != current.end())
            continue;
        bool usedElsewhere = false;
        for (luProperty* property : m_Owner->GetPropertyList())
        {
            poBasePortProperty* other = dynamic_cast<poBasePortProperty*>(property);
            if (!other || other == this)
                continue;
            std::vector<poPortUniverse> theirs;
            // The other ports are asked for their present settings, not for their m_Registered.
            // The node is registered as a whole, so leaving a universe that a sibling port still
            // names would cut off that port too.
            other->GetUniverses(theirs);
            if (std::find(theirs.begin(), theirs.end(), old) != theirs.end())
                usedElsewhere = true;
        }
        if (!usedElsewhere)
            RemoveFixtureFromUniverses(m_Owner, old.m_Number, old.m_Type);
    }
    // A universe that could not be made (received data at its bound) is
    // not counted as registered, so that a later reply, with room again,
    // makes it.
    std::vector<poPortUniverse> registered;
    for (const poPortUniverse& universe : current)
    {
        if (std::find(m_Registered.begin(), m_Registered.end(), universe) != m_Registered.end())
        {
            registered.push_back(universe);
            continue;
        }
        // The retry of refused universes made its share for this pass: the
        // rest waits for the next.
        if (!poPortUniversesWaiting::MayMakeAnother())
        {
            // The universe is left out of the new list, so the next pass takes it as new and tries
            // again.
            poPortUniversesWaiting::Wait(m_Owner);
            continue;
        }
        if (poUniverse* found = FindOrCreateUniverse(universe.m_Number, universe.m_Type))
        {
            found->AddPatchedFixture(m_Owner, true);
            registered.push_back(universe);
        }
        else if (poReceivedUniverseScope::IsActive() && !poReceivedUniverses::Bound().HasRoom())
            poPortUniversesWaiting::Wait(m_Owner);
    }
    // Replaced only at the end, because both loops above compare against the old list.
    m_Registered = registered;
}

void poBasePortProperty::RetryRefusedUniverses()
{
    if (!m_Owner)
        return;
    // Outside any reply: what it makes is announced at once, within the
    // caller's batch.
    const poReceivedUniverseScope received(GetOwnerAddress(), poReceivedUniverseScope::kAnnounceAtOnce);
    SyncUniverseRegistrations();
}

// ---------------------------------------------------------------------------
// Levels

void poBasePortProperty::SetChannelLevel(int channel, int level, int source)
{
    // Level -1 is allowed and releases the channel, while 0 holds it at zero. The two differ in
    // the mask, and so in what the merge passes on to lower sources.
    if (channel < 0 || channel >= kChannels || source < 0 || source >= kLevelSources || level < -1 ||
        level > 255)
        return;
    SetHeldChannelLevel(channel, level, source);
}

// Replaces everything the source held: a channel not controlled is released, not left at its old
// value. Both arrays must have 512 entries, and controlled is one byte per channel, not a bit
// mask.
void poBasePortProperty::SetSourceLevels(int source, const uint8_t* controlled, const uint8_t* levels)
{
    if (source < 0 || source >= kLevelSources)
        return;
    // A big show hands a thousand universes to the ports each tick; one
    // pass without a call or a check per channel.
    uint8_t* sourceLevels = m_SourceLevels[source];
    uint8_t* sourceMask = m_SourceMasks[source];
    for (int byte = 0; byte < kMaskBytes; ++byte)
    {
        uint8_t mask = 0;
        for (int bit = 0; bit < 8; ++bit)
        {
            const int c = byte * 8 + bit;
            const bool on = controlled[c] != 0;
            mask = static_cast<uint8_t>(mask | (on << bit));
            // A released channel gets level 0, as SetHeldChannelLevel does, so stale levels do not
            // stay behind a cleared mask bit.
            sourceLevels[c] = on ? levels[c] : 0;
        }
        sourceMask[byte] = mask;
    }
}

void poBasePortProperty::MergeLevelSources()
{
    // A channel is taken over as soon as one source holds it. Which source's level counts is
    // settled separately below.
    for (int i = 0; i < kMaskBytes; ++i)
        m_TakeOverMask[i] =
            m_SourceMasks[0][i] | m_SourceMasks[1][i] | m_SourceMasks[2][i] | m_SourceMasks[3][i];
    // The first source in this order that holds the channel wins, and levels are not compared. If
    // source 3 holds a channel at 40 and source 0 holds it at 200, the result is 40; once source 3
    // releases it, the result is 200.
    static const int kOrder[] = {3, 0, 1, 2};
    for (int c = 0; c < kChannels; ++c)
    {
        uint8_t level = 0;
        for (int source : kOrder)
        {
            if (MaskBit(m_SourceMasks[source], c))
            {
                level = m_SourceLevels[source][c];
                break;
            }
        }
        m_TakeOverLevels[c] = level;
    }
}

bool poBasePortProperty::HasLevelsChanged()
{
    // Merges first, so a true result leaves the fresh frame ready for FillTakeOverData.
    MergeLevelSources();
    // The mask has to be compared as well as the levels: a channel held at 0 and a released one
    // both have level 0, and only the mask shows the difference.
    return std::memcmp(m_TakeOverMask, m_SentMask, sizeof(m_SentMask)) != 0 ||
           std::memcmp(m_TakeOverLevels, m_SentLevels, sizeof(m_SentLevels)) != 0;
}

bool poBasePortProperty::HasSourceLevels() const
{
    // Looks at the source masks directly and so needs no merge before it. A channel held at level
    // 0 counts as held.
    for (const auto& mask : m_SourceMasks)
    {
        for (uint8_t byte : mask)
        {
            if (byte)
                return true;
        }
    }
    return false;
}

bool poBasePortProperty::HandlePortLevels(const uint8_t* answer, size_t length, uint32_t sender)
{
    // The length is checked once for the whole layout: four 32-bit sources from byte 10, 512
    // levels from 26 and 64 mask bytes from 538, which ends at 602, the size asked for.
    if (!answer || length < kPortLevelsSize || !IsOutput())
        return false;
    for (int i = 0; i < 4; ++i)
        m_MonitorSources[i] = GetU32(answer + 10 + 4 * i);
    m_Monitor->ApplyPortInput(sender, answer + 26, answer + 538);
    return true;
}

uint32_t poBasePortProperty::GetMonitorSource(int index) const
{
    return index >= 0 && index < 4 ? m_MonitorSources[index] : 0;
}

// ---------------------------------------------------------------------------
// XML

wxString poBasePortProperty::GetPortElementName() const
{
    return GetXmlName(m_FixedName);
}

void poBasePortProperty::InitPortProperty(luObjectWithProperties* owner, const wxString& label,
                                          const wxString& name, unsigned flags)
{
    // The key and the XML name stay those of the fixed (untranslated) name,
    // so that a show saved in one language opens in another.
    m_FixedName = name == wxPG_LABEL ? label : name;
    luProperty::Init(owner, label, wxPG_LABEL, flags);
}

wxXmlNode* poBasePortProperty::FindPortElement(wxXmlNode* categoryElement) const
{
    if (!categoryElement)
        return nullptr;
    const wxString name = GetPortElementName();
    for (wxXmlNode* child = categoryElement->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes can stand between the elements, so the node type is checked
        // before the name.
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    }
    return nullptr;
}

wxXmlNode* poBasePortProperty::AddPortElement(wxXmlNode* categoryElement) const
{
    wxXmlNode* port = poPortXml::AddChild(categoryElement, GetPortElementName());
    if (!m_Alias.empty())
        port->AddAttribute("Alias", m_Alias);
    return port;
}

// ---------------------------------------------------------------------------
// Undo

void poBasePortProperty::ClonePortValues(poPortCopy& copy) const
{
    copy.m_PortName = m_PortName;
    copy.m_Alias = m_Alias;
    copy.m_Generation = m_Generation;
}

// Writes only the fields shared by all ports. Universe settings and m_Registered are not touched
// here, so a port class that restores universes has to sync the registrations itself.
void poBasePortProperty::RestorePortValues(const poPortCopy& copy)
{
    m_PortName = copy.m_PortName;
    m_Alias = copy.m_Alias;
    m_Generation = copy.m_Generation;
}

// ---------------------------------------------------------------------------
// Grid

wxString poBasePortProperty::GetRowLabel() const
{
    return m_Alias.empty() ? m_Label.Get() : m_Label + " (" + m_Alias + ")";
}

wxPGProperty* poBasePortProperty::AppendPortRow(luPropertyGrid* grid, const wxString& help)
{
    // The row is named m_Name, which is how SetValueFromGrid later knows an edit of the port row
    // from an edit of a child.
    wxPGProperty* row = new wxStringProperty(GetRowLabel(), m_Name, wxEmptyString);
    row->SetHelpString(help);
    row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(row);
    // With a grid the row now belongs to the grid; without one it is returned unattached and the
    // caller has to place it.
    return row;
}

bool poBasePortProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    if (!item)
        return false;
    // Must come before any read of the item, because it may put the user's text back in place of
    // what the previous port showed.
    TakeEntry(item, previous);
    if (item->GetName() == m_Name)
    {
        // The result is not needed here: after a refusal the reason is reported, and the row is
        // shown anew from the port's settings either way.
        SetConfigString(item->GetValueAsString());
        ReportRefusal();
        ShowConfigStringEntry(item);
        return false;
    }
    wxPGProperty* portRow = item->GetParent();
    // An item whose parent is not this port's row belongs to something else and is left alone.
    if (!portRow || portRow->GetName() != m_Name)
        return false;
    const wxString child = item->GetBaseName();
    if (child == "Alias")
        m_Alias = item->GetValueAsString();
    else
        SetFromChildRow(child, item);
    RefreshChildren(portRow);
    return false;
}

// ---------------------------------------------------------------------------
// Input layout

void poBasePortProperty::WritePortConfigHeader(uint8_t* message, int portIndex)
{
    PutU16(message + 6, NODE_OP_PORT_CONFIG);
    message[kPortIndexOffset] = static_cast<uint8_t>(portIndex);
}

int poBasePortProperty::WriteInputLayout(uint8_t* message, int portIndex, int wireMode,
                                         const poPortUniverse& universe, int priority, int generation)
{
    const int length = generation == 3 ? kInputLengthGeneration3 : kInputLength;
    // Clears from byte 8 on, so it has to run before the header writes the port index there.
    // Unused bytes, such as 15 to 21 of the longer layout, go out as 0.
    std::memset(message + kPortIndexOffset, 0, static_cast<size_t>(length) - kPortIndexOffset);
    WritePortConfigHeader(message, portIndex);
    message[kPortTypeOffset] = 1;
    message[10] = 1;
    message[11] = static_cast<uint8_t>(wireMode);
    EncodeUniverse(message + 12, universe.m_Type, universe.m_Number);
    // Byte 14 exists only in the 22-byte layout of generation 3. The cast keeps the low 8 bits, so
    // the priority should already lie in 0 to 255, as ReadPriorityRow gives it.
    if (generation == 3)
        message[14] = static_cast<uint8_t>(priority);
    return length;
}

bool poBasePortProperty::MatchesInputLayout(const uint8_t* answer, size_t length, int wireMode,
                                            const poPortUniverse& universe, int priority)
{
    if (!answer || length < static_cast<size_t>(kInputLength) || answer[11] != wireMode)
        return false;
    // With wire mode 0 the universe and priority in the answer are not compared, so a difference
    // there does not count as a mismatch.
    if (wireMode == 0)
        return true;
    if (!MatchesUniverseCode(GetU16(answer + 12), universe.m_Type, universe.m_Number))
        return false;
    // Priority counts only for sACN and only when the answer is long enough for the generation 3
    // layout. A 14-byte answer matches without it, and byte 14 is not read.
    return universe.m_Type != poUNIVERSE_TYPE_SACN || length < static_cast<size_t>(kInputLengthGeneration3) ||
           answer[14] == priority;
}

wxPGProperty* poBasePortProperty::NewPriorityRow(int priority)
{
    wxPGChoices choices;
    choices.Add(_("Default (100)"), 100);
    wxPGProperty* row =
        new wxEditEnumProperty("Priority", "Priority", choices, wxString::Format("%d", priority));
    row->SetHelpString(_("Select the sACN priority\n"));
    return row;
}

int poBasePortProperty::ReadPriorityRow(wxPGProperty* row)
{
    const wxString text = row->GetValueAsString().Strip(wxString::both);
    // The label is compared before parsing because it is a word to ToLong and would otherwise end
    // as 0.
    if (text == _("Default (100)"))
        return 100;
    long value = 0;
    // ToLong can leave a partly read number behind when it fails, so the value is reset: "12abc"
    // gives 0, not 12. Numbers outside the range are clamped, so 300 gives 255 and -5 gives 0.
    if (!text.ToLong(&value))
        value = 0;
    return static_cast<int>(std::max(0L, std::min(255L, value)));
}

bool poBasePortProperty::CopySettingsFrom(poBasePortProperty* other)
{
    // Both ports must be of exactly the same class, so that the element one writes is one the
    // other can read.
    if (!other || other->GetClassInfo() != GetClassInfo())
        return false;
    // A temporary parent on the stack holds the saved element and frees it on return, so nothing
    // is added to the show's own XML.
    wxXmlNode category(wxXML_ELEMENT_NODE, "Ports");
    other->SaveToXml(&category);
    wxXmlNode* element = other->FindPortElement(&category);
    if (!element)
        return false;
    // The element carries the other port's name, and FindPortElement of this port looks for its
    // own, so it is renamed before loading.
    element->SetName(GetPortElementName());
    return LoadXmlAttribute(&category);
}
