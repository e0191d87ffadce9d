/*
 * Works out what the rows of an output port's softpatch show and how editing commands change them.
 * A factory picks the variant and stores pointers to the caller's values, so edits land there
 * directly and those values must outlive the model. The generation and the Dual Custom flag then
 * decide which merge names, menu entries and source columns apply. Parameter names are gathered
 * per source channel by AddParameterNames, which has to run before names can be shown, listed or
 * used for selecting. Rows and channels count from 0 inside, while texts and command values count
 * from 1.
 */
#include "common/Dialogs/Softpatch/poSoftpatchModel.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchOwner.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/intl.h>

#include <unordered_set>

namespace
{
// Merge names by code: Dual Custom and generation 1, generation 2,
// generation 3.
const char* const kMergeNames1[] = {"Primary", "Secondary", "HTP", "LTP"};
const char* const kMergeNames2[] = {"Primary", "Secondary", "HTP", "Flex"};
// A stored code has no meaning without the generation: 2 is "HTP" in the two tables above but
// "Tertiary" here, and 3 is "LTP", "Flex" or "HTP". The order must stay in step with
// GetMergeCodeOfMenu and the cases in ClearUnusedSources.
const char* const kMergeNames3[] = {"Primary", "Secondary", "Tertiary", "HTP", "HTP Max", "Control", "Fade"};

// The text after the first blank of a name text ("#12 Pan" gives "Pan");
// empty when there is no blank.
wxString AfterFirstBlank(const wxString& text)
{
    // Only the first blank counts, so a channel shared by two fixtures, "#12 Pan/#13 Tilt", gives
    // "Pan/#13 Tilt". GetParameterList and SelectByParameter both cut this way, which is why a
    // listed name finds its channels again.
    const int blank = text.Find(' ');
    return blank == wxNOT_FOUND ? wxString() : text.Mid(static_cast<size_t>(blank) + 1);
}
} // namespace

// Sources here are two offsets instead of a table per row, so GetRowTexts and SourceChannelOfRow
// compute the channel from the row. Only the merge modes are stored per row; that array needs
// kChannels entries.
poSoftpatchModel poSoftpatchModel::DualCustom(int* primaryOffset, int* secondaryOffset, int* mergeModes)
{
    poSoftpatchModel model;
    model.m_DualCustom = true;
    model.m_Generation = 1;
    model.m_PrimaryOffset = primaryOffset;
    model.m_SecondaryOffset = secondaryOffset;
    model.m_MergeModes = mergeModes;
    return model;
}

// Each array must hold kChannels entries, because rows are checked against that bound and not
// against the real array size.
poSoftpatchModel poSoftpatchModel::Generation1(int* primary, int* secondary, int* mergeModes)
{
    poSoftpatchModel model;
    model.m_Generation = 1;
    model.m_Primary = primary;
    model.m_Secondary = secondary;
    model.m_MergeModes = mergeModes;
    return model;
}

poSoftpatchModel poSoftpatchModel::Generation2(int* primary, int* secondary, int* mergeModes, int* flexMode,
                                               int* flexUniverseNumber, int* flexUniverseType,
                                               int* flexChannel)
{
    // Starts from the generation 1 setup and then raises the generation, which switches the merge
    // names and menu from "LTP" to "Flex".
    poSoftpatchModel model = Generation1(primary, secondary, mergeModes);
    model.m_Generation = 2;
    model.m_FlexMode = flexMode;
    model.m_FlexUniverseNumber = flexUniverseNumber;
    model.m_FlexUniverseType = flexUniverseType;
    model.m_FlexChannel = flexChannel;
    return model;
}

poSoftpatchModel poSoftpatchModel::Generation3(int* primary, int* secondary, int* tertiary, int* mergeModes)
{
    poSoftpatchModel model = Generation1(primary, secondary, mergeModes);
    model.m_Generation = 3;
    model.m_Tertiary = tertiary;
    return model;
}

// Null means the variant has no such source or the number is out of range; callers test for it
// instead of checking the generation.
int* poSoftpatchModel::GetSource(int source) const
{
    switch (source)
    {
    case 0:
        return m_Primary;
    case 1:
        return m_Secondary;
    case 2:
        return m_Tertiary;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Rows

const char* poSoftpatchModel::GetMergeName(int code) const
{
    // Null for a code the variant does not know. SetMergeMode relies on this to reject codes, and
    // GetRowTexts to report them.
    if (m_Generation == 3 && !m_DualCustom)
        return code >= 0 && code < 7 ? kMergeNames3[code] : nullptr;
    if (code < 0 || code >= 4)
        return nullptr;
    return m_Generation == 2 && !m_DualCustom ? kMergeNames2[code] : kMergeNames1[code];
}

// Works only with a tertiary array. Codes 0 to 2 each take a single source, so the other two
// entries become kNoSource; the remaining codes leave the row as it is. Returns true only if an
// entry really changed.
bool poSoftpatchModel::ClearUnusedSources(int row)
{
    if (!m_Tertiary || row < 0 || row >= kChannels)
        return false;
    int* cleared[2] = {nullptr, nullptr};
    switch (m_MergeModes[row])
    {
    case 0:
        cleared[0] = m_Secondary;
        cleared[1] = m_Tertiary;
        break;
    case 1:
        cleared[0] = m_Primary;
        cleared[1] = m_Tertiary;
        break;
    case 2:
        cleared[0] = m_Primary;
        cleared[1] = m_Secondary;
        break;
    default:
        return false;
    }
    bool changed = false;
    for (int* source : cleared)
    {
        // Both pointers are set by now, since a mode that clears nothing has already returned.
        if (source[row] != kNoSource)
        {
            source[row] = kNoSource;
            changed = true;
        }
    }
    return changed;
}

wxString poSoftpatchModel::GetSourceText(int source, int value, bool viewParameters) const
{
    // The low nine bits hold either a channel from 0 or, with kFixedBit set, a level. Entry 11
    // reads "12", or "12 (#5 Pan)" with parameters shown; a fixed 200 reads "F(200)" and a fixed 0
    // reads "-".
    const int low = value & 0x1FF;
    if (value & kFixedBit)
        return low == 0 ? wxString("-") : wxString::Format("F(%d)", low);
    wxString text = wxString::Format("%d", low + 1);
    if (viewParameters && source >= 0 && source < kSources && !m_ParameterNames[source][low].empty())
        text << " (" << m_ParameterNames[source][low] << ")";
    return text;
}

// The row number comes first, the sources follow and the merge type is last. The row is not
// checked here, so it must lie within 0 to kChannels - 1. An unknown merge code leaves the last
// text empty and sets mergeKnown to false.
std::vector<wxString> poSoftpatchModel::GetRowTexts(int row, bool viewParameters, bool* mergeKnown) const
{
    std::vector<wxString> texts(static_cast<size_t>(GetColumnCount()));
    const char* merge = GetMergeName(m_MergeModes[row]);
    if (mergeKnown)
        *mergeKnown = merge != nullptr;
    if (merge)
        texts.back() = wxGetTranslation(merge);
    texts[0] = wxString::Format("%d", row + 1);
    if (m_DualCustom)
    {
        const int offsets[2] = {m_PrimaryOffset ? *m_PrimaryOffset : 0,
                                m_SecondaryOffset ? *m_SecondaryOffset : 0};
        for (int source = 0; source < 2; ++source)
        {
            // With an offset of 10, row 12 takes channel 2 and shows "3", while row 5 would need
            // channel -5 and shows "-".
            const int channel = row - offsets[source];
            texts[static_cast<size_t>(source) + 1] =
                channel < 0 || channel >= kChannels ? wxString("-") : wxString::Format("%d", channel + 1);
        }
        return texts;
    }
    for (int source = 0; source < kSources; ++source)
    {
        // A text is written only for a source that has an array, so a variant with fewer sources
        // needs no column for the missing one.
        if (const int* entries = GetSource(source))
            texts[static_cast<size_t>(source) + 1] = GetSourceText(source, entries[row], viewParameters);
    }
    return texts;
}

// ---------------------------------------------------------------------------
// Parameter names

void poSoftpatchModel::AddParameterNames(poUniverse* universe, int source)
{
    if (!universe || source < 0 || source >= kSources || !universe->GetPatchedFixtures())
        return;
    const int number = static_cast<int>(universe->GetUniverseId());
    const int type = universe->GetUniverseType();
    // Names are appended, not replaced: several universes can feed one source, but adding the same
    // one twice doubles its names.
    std::vector<wxString>& names = m_ParameterNames[static_cast<size_t>(source)];
    for (luObjectWithProperties* object : universe->GetPatchedFixtures()->GetList()->GetVector())
    {
        if (!object || object->GetValueString("GenericDescription") != "Fixture")
            continue;
        poPatchOwner* owner = dynamic_cast<poPatchOwner*>(object);
        poMultiPatchProperty* patch = owner ? owner->GetPatch() : nullptr;
        const poLibFixture* library = owner ? owner->GetLibFixture() : nullptr;
        if (!patch || !library)
            continue;
        const wxString id = object->GetDisplayString("GenericFixtureID");
        for (const poPatchProperty* item : patch->GetItems())
        {
            // Only parts patched in exactly this universe count, by number and type. Addresses
            // start at 1; a lower one would give a negative channel index.
            if (!item || item->GetPatchMode() != 0 || item->GetUniverse() != number ||
                item->GetUniverseType() != type || item->GetAddress() < 1)
                continue;
            // A part may have fewer names than channels: the rest get none.
            const wxArrayString partNames = library->GetPartParameterNames(item->GetPartIndex());
            const int footprint = item->GetFootprint();
            for (int k = 0; k < footprint && k < static_cast<int>(partNames.GetCount()); ++k)
            {
                // Address 10 with k = 2 is channel index 11. A part that runs past the last
                // channel is cut off there.
                const int channel = item->GetAddress() - 1 + k;
                if (channel >= kChannels)
                    break;
                wxString& text = names[static_cast<size_t>(channel)];
                if (!text.empty())
                    text << "/";
                text << "#" << id << " " << partNames[static_cast<size_t>(k)];
            }
        }
    }
}

wxArrayString poSoftpatchModel::GetParameterList(int source) const
{
    wxArrayString list;
    if (source < 0 || source >= kSources)
        return list;
    // Keeps the first occurrence of each name, so the list follows channel order and has no
    // duplicates or empty names.
    std::unordered_set<std::wstring> seen;
    for (const wxString& text : m_ParameterNames[static_cast<size_t>(source)])
    {
        const wxString name = AfterFirstBlank(text);
        if (!name.empty() && seen.insert(name.ToStdWstring()).second)
            list.Add(name);
    }
    return list;
}

// ---------------------------------------------------------------------------
// Selection

void poSoftpatchModel::SelectPattern(std::vector<bool>& selected, int channels, int skip, int repeat,
                                     int begin, int end)
{
    // Replaces the previous selection, unlike SelectByParameter, which adds to it.
    selected.assign(kChannels, false);
    for (int group = 0; group < repeat; ++group)
    {
        for (int k = 0; k < channels; ++k)
        {
            // Begin and end count from 1 and end is included. With channels 2, skip 1, repeat 3,
            // begin 5 and end 10, rows 4, 5, 7 and 8 are selected; the third group would start at
            // row 10 and is dropped.
            const long row = static_cast<long>(begin) - 1 + static_cast<long>(group) * (channels + skip) + k;
            if (row >= 0 && row < kChannels && row < end)
                selected[static_cast<size_t>(row)] = true;
        }
    }
}

// Gives the index into the parameter names, or -1 when the row takes no channel from this source.
// The row must be in range.
int poSoftpatchModel::SourceChannelOfRow(int row, int source) const
{
    if (m_DualCustom)
    {
        const int* offset = source == 0 ? m_PrimaryOffset : source == 1 ? m_SecondaryOffset : nullptr;
        if (!offset)
            return -1;
        const int channel = row - *offset;
        return channel >= 0 && channel < kChannels ? channel : -1;
    }
    const int* entries = GetSource(source);
    if (!entries || entries[row] < 0 || entries[row] >= kNoSource)
        return -1;
    return entries[row];
}

void poSoftpatchModel::SelectByParameter(std::vector<bool>& selected, const wxString& name, int source) const
{
    if (source < 0 || source >= kSources)
        return;
    selected.resize(kChannels, false);
    for (int row = 0; row < kChannels; ++row)
    {
        const int channel = SourceChannelOfRow(row, source);
        if (channel >= 0 &&
            AfterFirstBlank(m_ParameterNames[static_cast<size_t>(source)][static_cast<size_t>(channel)]) ==
                name)
            selected[static_cast<size_t>(row)] = true;
    }
}

// ---------------------------------------------------------------------------
// Editing

void poSoftpatchModel::SetChannels(const std::vector<int>& rows, int source, bool fixed, int value,
                                   int increment, int loop, int repeat)
{
    int* entries = GetSource(source);
    if (!entries)
        return;
    // A level has eight bits; anything wider would set other bits.
    const int level = value < 0 ? 0 : value > 255 ? 255 : value;
    // Offset is the distance from the start value, steps counts the moves since the loop began,
    // and repeated counts the rows given the current value. With value 1, Increment, loop 2 and
    // repeat 2, the rows get 1, 1, 2, 2, 1 and so on.
    int steps = 0;
    int offset = 0;
    int repeated = 1;
    const int step = increment == Decrement ? -1 : increment == Increment ? 1 : 0;
    for (int row : rows)
    {
        if (row < 0 || row >= kChannels)
            continue;
        if (fixed)
            entries[row] = kFixedBit | level;
        else
        {
            // Value counts from 1 and entries from 0. Counting down from 2 without a loop gives 2,
            // 1 and then kNoSource for the rest.
            const long channel = static_cast<long>(value) + offset;
            entries[row] = channel >= 1 && channel <= kChannels ? static_cast<int>(channel - 1) : kNoSource;
        }
        if (step == 0)
            continue;
        // Without a loop the channel moves on at every row and repeat has no effect.
        if (loop <= 0)
        {
            offset += step;
            ++steps;
            continue;
        }
        if (repeated >= repeat)
        {
            repeated = 1;
            ++steps;
            offset += step;
        }
        else
            ++repeated;
        if (steps >= loop)
        {
            steps = 0;
            offset = 0;
        }
    }
}

void poSoftpatchModel::SetMergeMode(const std::vector<int>& rows, int code)
{
    // Checked once before any row is touched, so a code foreign to this variant changes nothing.
    if (!GetMergeName(code))
        return;
    for (int row : rows)
    {
        if (row >= 0 && row < kChannels)
            m_MergeModes[row] = code;
    }
}

std::vector<std::pair<int, const char*>> poSoftpatchModel::GetMergeMenu() const
{
    if (m_Generation == 3 && !m_DualCustom)
        return {{ID_MERGE_PRIMARY, "Primary"},   {ID_MERGE_SECONDARY, "Secondary"},
                {ID_MERGE_TERTIARY, "Tertiary"}, {ID_MERGE_HTP, "HTP"},
                {ID_MERGE_HTP_MAX, "HTP Max"},   {ID_MERGE_CONTROL, "Control"},
                {ID_MERGE_FADE, "Fade"}};
    if (m_Generation == 2 && !m_DualCustom)
        return {{ID_MERGE_PRIMARY, "Primary"},
                {ID_MERGE_SECONDARY, "Secondary"},
                {ID_MERGE_HTP, "HTP"},
                {ID_MERGE_FLEX, "Flex"}};
    return {{ID_MERGE_PRIMARY, "Primary"},
            {ID_MERGE_SECONDARY, "Secondary"},
            {ID_MERGE_HTP, "HTP"},
            {ID_MERGE_LTP, "LTP"}};
}

// "HTP" is the entry whose code depends on the variant: 3 in generation 3, otherwise 2. LTP and
// Flex share code 3 because no variant offers both. An unknown id gives -1, which SetMergeMode
// ignores.
int poSoftpatchModel::GetMergeCodeOfMenu(int id) const
{
    const bool third = m_Generation == 3 && !m_DualCustom;
    switch (id)
    {
    case ID_MERGE_PRIMARY:
        return 0;
    case ID_MERGE_SECONDARY:
        return 1;
    case ID_MERGE_HTP:
        return third ? 3 : 2;
    case ID_MERGE_LTP:
    case ID_MERGE_FLEX:
        return 3;
    case ID_MERGE_TERTIARY:
        return 2;
    case ID_MERGE_HTP_MAX:
        return 4;
    case ID_MERGE_CONTROL:
        return 5;
    case ID_MERGE_FADE:
        return 6;
    default:
        return -1;
    }
}

// The ids form three adjacent blocks of kChannels, one per source, and the index is the place
// within the block: ID_PARAMETER_SECONDARY + 5 gives source 1, index 5. Outside the blocks the
// outputs stay untouched.
bool poSoftpatchModel::ParameterOfMenu(int id, int* source, int* index)
{
    if (id < ID_PARAMETER_PRIMARY || id >= ID_PARAMETER_TERTIARY + kChannels)
        return false;
    *source = id < ID_PARAMETER_SECONDARY ? 0 : id < ID_PARAMETER_TERTIARY ? 1 : 2;
    *index = id - (ID_PARAMETER_PRIMARY + *source * kChannels);
    return true;
}
