/*
 * Checks a patch for fixtures that run past the last channel, have no address or share channels.
 * CollectParts flattens the pool's fixtures into one part per patch item, and Check goes through
 * the parts in order with a channel table for each universe. The order matters: the earlier part
 * keeps a channel, and later ones are reported against it.
 */
#include "common/PoltraMainFrame/Commands/poCheckPatch.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/PoltraObjects/Fixture/poFixture.h"

#include <wx/intl.h>

#include <set>
#include <unordered_map>
#include <utility>

namespace
{
// Who took a channel first; the rest only needs to know it is taken.
struct Channel
{
    unsigned m_First = 0;
    bool m_Taken = false;
};

// Type fills the upper 32 bits and number the lower, so type 1, number 2 gives 0x100000002. The
// casts to uint32_t keep a negative number from spilling into the type.
uint64_t UniverseKey(int type, int number)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) | static_cast<uint32_t>(number);
}
} // namespace

std::vector<poCheckPatch::Part> poCheckPatch::CollectParts(const luPool& pool)
{
    std::vector<Part> parts;
    const wxString fixtureClass = "poFixture";
    for (const luObjectWithProperties* object : *pool.GetList())
    {
        // The exact class name is what makes the static_cast below valid.
        if (object->GetClassInfo()->GetClassName() != fixtureClass)
            continue;
        const poFixture* fixture = static_cast<const poFixture*>(object);
        for (const poPatchProperty* item : fixture->GetPatchProperty().GetItems())
        {
            Part part;
            part.m_FixtureId = fixture->GetFixtureId();
            part.m_Address = item->GetAddress();
            part.m_Footprint = item->GetFootprint();
            part.m_UniverseType = item->GetUniverseType();
            part.m_Universe = item->GetUniverse();
            parts.push_back(part);
        }
    }
    return parts;
}

wxArrayString poCheckPatch::Check(const std::vector<Part>& parts)
{
    wxArrayString errors;
    std::unordered_map<uint64_t, std::vector<Channel>> universes;
    // The double-patch texts already given, by their two IDs.
    std::set<std::pair<unsigned, unsigned>> reported;
    for (const Part& part : parts)
    {
        // Address 505 with footprint 8 ends at 512, address 506 at 513.
        const long last = static_cast<long>(part.m_Address) - 1 + part.m_Footprint;
        if (last > kChannels)
        {
            errors.Add(wxString::Format(_("Fixture %d exceeds channel 512."), static_cast<int>(part.m_FixtureId)));
            continue;
        }
        if (part.m_Address < 1)
        {
            errors.Add(wxString::Format(_("Fixture %d is unpatched."), static_cast<int>(part.m_FixtureId)));
            continue;
        }
        // Skipped without a message; such a part occupies no channels.
        if (part.m_UniverseType < 0 || part.m_Universe < 0 || part.m_Footprint < 1)
            continue;
        std::vector<Channel>& channels = universes[UniverseKey(part.m_UniverseType, part.m_Universe)];
        if (channels.empty())
            channels.resize(kChannels);
        for (int channel = part.m_Address; channel <= last; ++channel)
        {
            Channel& taken = channels[static_cast<size_t>(channel - 1)];
            if (!taken.m_Taken)
            {
                taken.m_Taken = true;
                taken.m_First = part.m_FixtureId;
                continue;
            }
            // An overlap of many channels gives one text per pair of IDs. A third fixture on a
            // channel is reported against its first owner, not the second.
            if (reported.insert(std::make_pair(taken.m_First, part.m_FixtureId)).second)
                errors.Add(wxString::Format(_("Fixture %d is double patched with Fixture %d"),
                                            static_cast<int>(taken.m_First), static_cast<int>(part.m_FixtureId)));
        }
    }
    return errors;
}
