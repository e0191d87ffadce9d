// What every port shares, in one piece: its universes, the port messages and
// their answers, live levels, the RDM device table and transport. The grid
// rows and mode settings live in the port classes and poOutputSettings.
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

luDEFINE_HOOK(poBasePortProperty, s_CreateRdmDevice);
bool poBasePortProperty::s_RdmDevicesFound = false;
unsigned poBasePortProperty::s_UniverseSettingsChanges = 0;

namespace
{
// Fields of the RDM message inside an RDM packet (offsets from the
// sub-start code).
constexpr size_t kRdmSourceUid = 8;
constexpr size_t kRdmSubDevice = 17;
constexpr size_t kRdmParameterId = 20;
constexpr size_t kRdmDataLength = 22;
constexpr size_t kRdmData = 23;
// What an answer must hold to be matched to a device.
constexpr size_t kRdmHeaderEnd = 19;

constexpr int kFirstBlockGeneration3 = 11;
constexpr int kBlocksGeneration12 = 3;
constexpr int kBlocksGeneration3 = 4;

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
    return {value, -1};
}

const luObjectWithPropertiesPool* UniverseList()
{
    return g_UniverseList ? &g_UniverseList->GetList() : nullptr;
}

bool MaskBit(const uint8_t* mask, int channel)
{
    return (mask[channel / 8] >> (channel % 8)) & 1;
}

// The merge code and sources that travel for a third-generation channel.
struct ChannelWord
{
    int m_Primary;
    int m_Secondary;
    int m_Tertiary;
    int m_Code;
};

ChannelWord WordOfChannel(const int* primary, const int* secondary, const int* tertiary, const int* merge,
                          int channel)
{
    ChannelWord word{primary[channel] & 0x3FF, secondary[channel] & 0x3FF, tertiary[channel] & 0x3FF, 0};
    switch (merge[channel])
    {
    case 0:
        word.m_Secondary = word.m_Tertiary = poBasePortProperty::kNoSource;
        break;
    case 1:
        word.m_Primary = word.m_Tertiary = poBasePortProperty::kNoSource;
        break;
    case 2:
        word.m_Primary = word.m_Secondary = poBasePortProperty::kNoSource;
        break;
    case 4:
        word.m_Code = 1;
        break;
    case 5:
        word.m_Code = 2;
        break;
    case 6:
        word.m_Code = 3;
        break;
    default:
        break;
    }
    return word;
}
} // namespace

poBasePortProperty::poBasePortProperty() : m_RdmMode(g_RdmMode), m_Monitor(new poUniverse)
{
    // The node fills in the controller's fields; the port counts its packets.
    m_RdmTransport.m_Prepare = [this](uint8_t*, poPortRdmDevice*)
    {
        ++m_RdmSequence;
        return true;
    };
    m_RdmTransport.m_Send = [this](const uint8_t* message, size_t, poPortRdmDevice* device)
    {
        if (m_RdmTransport.GetRetries() > 0)
            luTrace("Retry\n");
        SendRdmPacket(message, device ? device->GetPortIndex() : 0);
    };
}

poBasePortProperty::~poBasePortProperty()
{
    // The node goes with its ports: it leaves every universe it was
    // registered with through this port.
    if (m_Owner)
    {
        for (const poPortUniverse& universe : m_Registered)
            RemoveFixtureFromUniverses(m_Owner, universe.m_Number, universe.m_Type);
        poPortUniversesWaiting::Forget(m_Owner);
    }
    delete m_Monitor;
}

// ---------------------------------------------------------------------------
// Defaults of the virtual operations

bool poBasePortProperty::MatchesPortConfig(const uint8_t*, size_t)
{
    return true;
}

bool poBasePortProperty::ReadPortConfig(const uint8_t*, size_t)
{
    return false;
}

uint32_t poBasePortProperty::GetOwnerAddress() const
{
    const poPortOwner* node = dynamic_cast<const poPortOwner*>(GetOwner());
    return node ? node->GetPortOwnerAddress() : 0;
}

int poBasePortProperty::WritePortConfig(int, uint8_t*) const
{
    return 0;
}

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
        return static_cast<uint16_t>(number + 255);
    default:
        return 0;
    }
}

void poBasePortProperty::EncodeUniverse(uint8_t* field, int type, int number)
{
    PutU16(field, EncodeUniverse(type, number));
}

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
    return DecodeUniverse(code).Is(number, type);
}

void poBasePortProperty::FillUniverseChoices(wxPGChoices& choices)
{
    choices.Add(_("- None"), -1);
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
    if (index >= 0)
        row->SetValue(wxVariant(row->GetChoices().GetLabel(static_cast<unsigned>(index))));
    else
        row->SetValue(wxVariant(GetUniverseDisplayName(number, type)));
}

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
    SyncUniverseRegistrations();
    return true;
}

bool poBasePortProperty::AcceptsUniverseTexts(const wxArrayString& items, size_t first)
{
    for (size_t i = first; i < items.GetCount(); ++i)
    {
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
    const poBasePortProperty* first = dynamic_cast<const poBasePortProperty*>(previous);
    if (first && first->m_EntryRow == row && row->GetValueAsString() != first->m_EntryText)
        row->SetValueFromString(first->m_EntryText, wxPG_PROGRAMMATIC_VALUE);
    m_EntryRow = row;
    m_EntryText = row->GetValueAsString();
}

void poBasePortProperty::SyncUniverseRegistrations()
{
    ++s_UniverseSettingsChanges;
    std::vector<poPortUniverse> current;
    GetUniverses(current);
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
        if (poUniverse* found = FindOrCreateUniverse(universe.m_Number, universe.m_Type))
        {
            found->AddPatchedFixture(m_Owner, true);
            registered.push_back(universe);
        }
        else if (poReceivedUniverseScope::IsActive() && !poReceivedUniverses::Bound().HasRoom())
            poPortUniversesWaiting::Wait(m_Owner);
    }
    m_Registered = registered;
}

void poBasePortProperty::RetryRefusedUniverses()
{
    if (!m_Owner)
        return;
    const poReceivedUniverseScope received(GetOwnerAddress());
    SyncUniverseRegistrations();
}

// ---------------------------------------------------------------------------
// Merge codes and flex word

void poBasePortProperty::PackMergeCodes(uint8_t* message, const int* mergeModes)
{
    std::memset(message + kMergeCodesOffset, 0, kChannels / 4);
    for (int c = 0; c < kChannels; ++c)
        message[kMergeCodesOffset + c / 4] |= static_cast<uint8_t>((mergeModes[c] & 3) << (2 * (c % 4)));
}

void poBasePortProperty::UnpackMergeCodes(const uint8_t* message, int* mergeModes)
{
    for (int c = 0; c < kChannels; ++c)
        mergeModes[c] = (message[kMergeCodesOffset + c / 4] >> (2 * (c % 4))) & 3;
}

bool poBasePortProperty::MatchesMergeCodes(const uint8_t* message, const int* mergeModes)
{
    for (int c = 0; c < kChannels; ++c)
    {
        if (((message[kMergeCodesOffset + c / 4] >> (2 * (c % 4))) & 3) != (mergeModes[c] & 3))
            return false;
    }
    return true;
}

uint16_t poBasePortProperty::EncodeFlexField(int flexMode, int flexChannel)
{
    switch (flexMode)
    {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return static_cast<uint16_t>(flexChannel + 511);
    case 3:
        return static_cast<uint16_t>(flexChannel + 1023);
    default:
        return 0;
    }
}

bool poBasePortProperty::DecodeFlexField(uint16_t word, int* flexMode, int* flexChannel)
{
    const int value = static_cast<int16_t>(word);
    if (value == 0 || value == 1)
    {
        *flexMode = value;
        return true;
    }
    if (value >= 512 && value <= 1023)
    {
        *flexMode = 2;
        *flexChannel = value - 511;
        return true;
    }
    if (value >= 1024 && value <= 1535)
    {
        *flexMode = 3;
        *flexChannel = value - 1023;
        return true;
    }
    return false;
}

bool poBasePortProperty::MatchesFlexField(uint16_t word, int flexMode, int flexChannel)
{
    int mode = -1;
    int channel = flexChannel;
    if (!DecodeFlexField(word, &mode, &channel))
        return true;
    if (mode != flexMode)
        return false;
    return mode < 2 || channel == flexChannel;
}

// ---------------------------------------------------------------------------
// Softpatch blocks

uint8_t poBasePortProperty::PackSourcePairByte(const int* primary, const int* secondary, int k)
{
    const int channel = k / 3;
    switch (k % 6)
    {
    case 0:
    case 4:
        return static_cast<uint8_t>(((primary[channel] >> 8) & 3) | (((secondary[channel] >> 8) & 3) << 2));
    case 1:
    case 5:
        return static_cast<uint8_t>(primary[channel] & 0xFF);
    default:
        return static_cast<uint8_t>(secondary[channel] & 0xFF);
    }
}

void poBasePortProperty::UnpackSourcePairByte(int* primary, int* secondary, int k, uint8_t byte)
{
    const int channel = k / 3;
    switch (k % 6)
    {
    case 0:
    case 4:
        primary[channel] = (primary[channel] & 0xFF) | ((byte & 3) << 8);
        secondary[channel] = (secondary[channel] & 0xFF) | (((byte >> 2) & 3) << 8);
        break;
    case 1:
    case 5:
        primary[channel] = (primary[channel] & ~0xFF) | byte;
        break;
    default:
        secondary[channel] = (secondary[channel] & ~0xFF) | byte;
        break;
    }
}

uint8_t poBasePortProperty::PackChannelWordByte(const int* primary, const int* secondary, const int* tertiary,
                                                const int* mergeModes, int k)
{
    const ChannelWord word = WordOfChannel(primary, secondary, tertiary, mergeModes, k / 4);
    switch (k % 4)
    {
    case 0:
        return static_cast<uint8_t>(word.m_Primary & 0xFF);
    case 1:
        return static_cast<uint8_t>(((word.m_Secondary & 0x3F) << 2) | ((word.m_Primary >> 8) & 3));
    case 2:
        return static_cast<uint8_t>(((word.m_Tertiary & 0x0F) << 4) | ((word.m_Secondary >> 6) & 0x0F));
    default:
        return static_cast<uint8_t>((word.m_Code << 6) | ((word.m_Tertiary >> 4) & 0x3F));
    }
}

void poBasePortProperty::UnpackChannelWordByte(int* primary, int* secondary, int* tertiary, int* mergeModes,
                                               int k, uint8_t byte)
{
    const int c = k / 4;
    switch (k % 4)
    {
    case 0:
        primary[c] = (primary[c] & 0x300) | byte;
        break;
    case 1:
        primary[c] = (primary[c] & 0xFF) | ((byte & 3) << 8);
        secondary[c] = (secondary[c] & 0x3C0) | (byte >> 2);
        break;
    case 2:
        secondary[c] = (secondary[c] & 0x3F) | ((byte & 0x0F) << 6);
        tertiary[c] = (tertiary[c] & 0x3F0) | (byte >> 4);
        break;
    default:
    {
        tertiary[c] = (tertiary[c] & 0x0F) | ((byte & 0x3F) << 4);
        const int code = byte >> 6;
        if (code != 0)
            mergeModes[c] = code + 3;
        else if (secondary[c] == kNoSource && tertiary[c] == kNoSource)
            mergeModes[c] = 0;
        else if (primary[c] == kNoSource && tertiary[c] == kNoSource)
            mergeModes[c] = 1;
        else if (primary[c] == kNoSource && secondary[c] == kNoSource)
            mergeModes[c] = 2;
        else
            mergeModes[c] = 3;
        break;
    }
    }
}

bool poBasePortProperty::IsBlockOfGeneration(int blockNumber, int generation)
{
    if (generation == 3)
        return blockNumber >= kFirstBlockGeneration3 &&
               blockNumber < kFirstBlockGeneration3 + kBlocksGeneration3;
    return blockNumber >= 0 && blockNumber < kBlocksGeneration12;
}

bool poBasePortProperty::BuildSoftpatchBlock(uint8_t* message, int generation)
{
    int* primary = GetPrimaryChannels();
    int* secondary = GetSecondaryChannels();
    int* tertiary = GetTertiaryChannels();
    int* merge = GetMergeModes();
    const int block = message[kBlockNumberOffset];
    if (!primary || !secondary || !tertiary || !merge || !IsBlockOfGeneration(block, generation))
        return false;
    PutU16(message + 6, NODE_OP_SOFTPATCH_BLOCK);
    const bool third = generation == 3;
    const int first =
        (third ? block - kFirstBlockGeneration3 : block) * static_cast<int>(kSoftpatchBlockSize);
    for (int i = 0; i < static_cast<int>(kSoftpatchBlockSize); ++i)
    {
        message[kBlockDataOffset + static_cast<size_t>(i)] =
            third ? PackChannelWordByte(primary, secondary, tertiary, merge, first + i)
                  : PackSourcePairByte(primary, secondary, first + i);
    }
    return true;
}

bool poBasePortProperty::ApplySoftpatchBlock(const uint8_t* answer, size_t length, int generation)
{
    int* primary = GetPrimaryChannels();
    int* secondary = GetSecondaryChannels();
    int* tertiary = GetTertiaryChannels();
    int* merge = GetMergeModes();
    if (!answer || length < kBlockMessageSize || !primary || !secondary || !tertiary || !merge)
        return false;
    const int block = answer[kBlockNumberOffset];
    if (!IsBlockOfGeneration(block, generation))
        return false;
    const bool third = generation == 3;
    const int first =
        (third ? block - kFirstBlockGeneration3 : block) * static_cast<int>(kSoftpatchBlockSize);
    for (int i = 0; i < static_cast<int>(kSoftpatchBlockSize); ++i)
    {
        const uint8_t byte = answer[kBlockDataOffset + static_cast<size_t>(i)];
        if (third)
            UnpackChannelWordByte(primary, secondary, tertiary, merge, first + i, byte);
        else
            UnpackSourcePairByte(primary, secondary, first + i, byte);
    }
    return true;
}

bool poBasePortProperty::MatchesSoftpatchBlock(const uint8_t* answer, size_t length, int generation)
{
    if (!answer || length < kBlockMessageSize)
        return false;
    uint8_t expected[kBlockMessageSize] = {};
    expected[kBlockNumberOffset] = answer[kBlockNumberOffset];
    if (!BuildSoftpatchBlock(expected, generation))
        return false;
    return std::memcmp(expected + kBlockDataOffset, answer + kBlockDataOffset, kSoftpatchBlockSize) == 0;
}

// ---------------------------------------------------------------------------
// Levels

void poBasePortProperty::SetChannelLevel(int channel, int level, int source)
{
    if (channel < 0 || channel >= kChannels || source < 0 || source >= kLevelSources || level < -1 ||
        level > 255)
        return;
    SetHeldChannelLevel(channel, level, source);
}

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
            sourceLevels[c] = on ? levels[c] : 0;
        }
        sourceMask[byte] = mask;
    }
}

void poBasePortProperty::MergeLevelSources()
{
    for (int i = 0; i < kMaskBytes; ++i)
        m_TakeOverMask[i] =
            m_SourceMasks[0][i] | m_SourceMasks[1][i] | m_SourceMasks[2][i] | m_SourceMasks[3][i];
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
    MergeLevelSources();
    return std::memcmp(m_TakeOverMask, m_SentMask, sizeof(m_SentMask)) != 0 ||
           std::memcmp(m_TakeOverLevels, m_SentLevels, sizeof(m_SentLevels)) != 0;
}

bool poBasePortProperty::HasSourceLevels() const
{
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
// RDM transport

poPortRdmDevice* poBasePortProperty::GetRdmDevice(size_t index) const
{
    return m_RdmDevices.GetRoot(index);
}

int poBasePortProperty::FindRdmDevice(const uint8_t* uid) const
{
    return m_RdmDevices.IndexOf(uid);
}

bool poBasePortProperty::HandleRdmDeviceList(const uint8_t* answer, size_t length)
{
    if (!answer || length < kRdmMessageOffset)
        return false;
    m_RdmHoldOff = kRdmListHoldOff;
    // The count comes from the node; only entries it really sent are read.
    const size_t room = (length - kRdmMessageOffset) / kRdmDeviceEntrySize;
    const size_t count = std::min<size_t>(answer[9], room);
    // The devices a table makes reach the lists as one bulk update of
    // additions (or join the batch the answer is handled in).
    luPoolBatch batch(g_Pool);
    bool created = false;
    for (size_t n = 0; n < count; ++n)
    {
        const uint8_t* entry = answer + kRdmMessageOffset + n * kRdmDeviceEntrySize;
        // A broadcast UID names no device: its requests would reach every
        // responder on the line.
        if (!poRdmUid::IsDeviceUid(entry))
            continue;
        // The table names only root devices; their sub-devices are there
        // while they are.
        if (poPortRdmDevice* known = m_RdmDevices.Renew(entry, poPortRdmDevice::kLifetime, -1))
        {
            if (!known->HasDeviceModel())
                known->RestartPropertyLoading();
            continue;
        }
        if (!s_CreateRdmDevice)
            continue;
        poPortRdmDevice* device = s_CreateRdmDevice(this, answer[kPortIndexOffset], entry);
        if (!device)
            continue;
        m_RdmDevices.AddRoot(device, -1);
        created = true;
    }
    if (created)
    {
        s_RdmDevicesFound = true;
        // The fixtures' link pass looks for their devices from now on.
        g_RdmDevicesFound = true;
    }
    return true;
}

bool poBasePortProperty::HandleRdmPacket(const uint8_t* answer, size_t length)
{
    if (!answer || length < kRdmMessageOffset + kRdmHeaderEnd)
        return false;
    const uint8_t* message = answer + kRdmMessageOffset;
    const size_t messageLength = length - kRdmMessageOffset;
    const uint8_t* source = message + kRdmSourceUid;
    const int subDevice = GetU16(message + kRdmSubDevice);
    if (poPortRdmDevice* awaited = m_RdmTransport.GetAwaited())
    {
        luTrace("<-- RDM Packet Received, Port: %d, PID: %04X, from %s, Subdevice %d\n", answer[8],
                messageLength > kRdmParameterId + 1 ? GetU16(message + kRdmParameterId) : 0,
                static_cast<const char*>(awaited->GetUidText().utf8_str()), subDevice);
        if (std::memcmp(awaited->GetRawUid(), source, 6) == 0 && awaited->GetSubDevice() == subDevice)
        {
            m_RdmTransport.StopWaiting();
            awaited->HandleResponse(message, messageLength);
            return true;
        }
    }
    // A listed root device that answers late still gets its answer; a
    // sub-device's answer counts only while it is awaited.
    if (subDevice == 0)
    {
        if (poPortRdmDevice* device = m_RdmDevices.Find(source, 0))
        {
            m_RdmTransport.StopWaiting();
            device->HandleResponse(message, messageLength);
        }
    }
    return true;
}

void poBasePortProperty::ProcessRdmQueue(int elapsed)
{
    // A wait after the node's refusal runs out whether RDM is on or not.
    m_RdmHoldOff = m_RdmHoldOff > elapsed ? m_RdmHoldOff - elapsed : 0;
    if (!g_RdmEnabled || !m_RdmActive)
        return;
    m_RdmTransport.Process(elapsed, m_RdmHoldOff <= 0);
}

void poBasePortProperty::SendRdmPacket(const uint8_t* request, int portIndex)
{
    if (g_RdmMode == 0 || !request)
        return;
    const size_t length = poRdmRequest::WireLength(request);
    if (length == 0)
        return;
    poPortRdmDevice* awaited = m_RdmTransport.GetAwaited();
    if (!awaited)
        luTrace("Last Packet Sender is NULL?\n");
    // The "Enable RDM" tool shows the traffic; the main timer clears it.
    g_RdmActivity = true;
    uint8_t packet[kRdmPacketSize] = {};
    PutU16(packet + 6, NODE_OP_RDM_PACKET);
    packet[8] = static_cast<uint8_t>(portIndex);
    packet[9] = m_RdmSequence++;
    std::memcpy(packet + kRdmMessageOffset, request, length);
    const int subDevice = GetU16(request + kRdmSubDevice);
    luTrace(subDevice != 0 ? "Packet from Subdevice!!\n" : "Packet from Regular Device!!\n");
    SendToNode(packet, sizeof(packet));
    wxString data;
    const size_t dataLength = request[kRdmDataLength];
    for (size_t i = 0; i < dataLength && kRdmData + i < poRdmRequest::kSize; ++i)
        data += wxString::Format("%02X", request[kRdmData + i]);
    const poPortOwner* node = dynamic_cast<const poPortOwner*>(m_Owner);
    luTrace("--> RDM Packet Send, Node Id: %d, Port: %d, PID: %04X, to %s, Subdevice %d, %s\n",
            node ? static_cast<int>(node->GetPortOwnerId()) : 0, portIndex, GetU16(request + kRdmParameterId),
            awaited ? static_cast<const char*>(awaited->GetUidText().utf8_str()) : "", subDevice,
            data.empty() ? "-" : static_cast<const char*>(data.utf8_str()));
}

void poBasePortProperty::ClearRdmDevices()
{
    const auto forget = [this](poPortRdmDevice* device) { m_RdmTransport.Remove(device); };
    m_RdmDevices.ForEachRoot(forget);
    m_RdmDevices.ForEachSub(forget);
    m_RdmDevices.Clear();
    m_RdmTransport.StopWaiting();
}

void poBasePortProperty::PurgeLostRdmDevices()
{
    const std::vector<poPortRdmDevice*> lost =
        m_RdmDevices.RemoveRootsIf([](poPortRdmDevice* device) { return device->GetLifetime() <= 0; });
    for (poPortRdmDevice* device : lost)
        m_RdmTransport.Remove(device);
}

void poBasePortProperty::RemoveRdmDevice(poPortRdmDevice* device)
{
    m_RdmDevices.Remove(device);
    m_RdmTransport.Remove(device);
}

void poBasePortProperty::AddRdmSubDevice(poPortRdmDevice* device)
{
    m_RdmDevices.AddSub(device);
}

bool poBasePortProperty::QueueRdmDevice(poPortRdmDevice* device)
{
    return m_RdmTransport.Push(device);
}

bool poBasePortProperty::SendToNode(uint8_t* message, size_t length)
{
    poPortOwner* node = dynamic_cast<poPortOwner*>(m_Owner);
    return node && node->SendPortRequest(message, length);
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
    wxPGProperty* row = new wxStringProperty(GetRowLabel(), m_Name, wxEmptyString);
    row->SetHelpString(help);
    row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(row);
    return row;
}

bool poBasePortProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    if (!item)
        return false;
    TakeEntry(item, previous);
    if (item->GetName() == m_Name)
    {
        SetConfigString(item->GetValueAsString());
        ReportRefusal();
        ShowConfigStringEntry(item);
        return false;
    }
    wxPGProperty* portRow = item->GetParent();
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
    std::memset(message + kPortIndexOffset, 0, static_cast<size_t>(length) - kPortIndexOffset);
    WritePortConfigHeader(message, portIndex);
    message[kPortTypeOffset] = 1;
    message[10] = 1;
    message[11] = static_cast<uint8_t>(wireMode);
    EncodeUniverse(message + 12, universe.m_Type, universe.m_Number);
    if (generation == 3)
        message[14] = static_cast<uint8_t>(priority);
    return length;
}

bool poBasePortProperty::MatchesInputLayout(const uint8_t* answer, size_t length, int wireMode,
                                            const poPortUniverse& universe, int priority)
{
    if (!answer || length < static_cast<size_t>(kInputLength) || answer[11] != wireMode)
        return false;
    if (wireMode == 0)
        return true;
    if (!MatchesUniverseCode(GetU16(answer + 12), universe.m_Type, universe.m_Number))
        return false;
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
    if (text == _("Default (100)"))
        return 100;
    long value = 0;
    if (!text.ToLong(&value))
        value = 0;
    return static_cast<int>(std::max(0L, std::min(255L, value)));
}

bool poBasePortProperty::CopySettingsFrom(poBasePortProperty* other)
{
    if (!other || other->GetClassInfo() != GetClassInfo())
        return false;
    wxXmlNode category(wxXML_ELEMENT_NODE, "Ports");
    other->SaveToXml(&category);
    wxXmlNode* element = other->FindPortElement(&category);
    if (!element)
        return false;
    element->SetName(GetPortElementName());
    return LoadXmlAttribute(&category);
}
