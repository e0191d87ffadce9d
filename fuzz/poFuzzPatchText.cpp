#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/poStandInFixture.h"

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
// A show of its own while it lives: the pool with its universe list and
// the settings the patch texts depend on.
class Show
{
public:
    explicit Show(uint8_t options)
        : m_UniverseList("Universe", &m_Pool), m_ValidOnly(g_OnlyAllowValidPatch), m_ArtNetHex(g_ArtNetHex),
          m_DefaultType(g_DefaultUniverseType), m_Pool0(g_Pool), m_List0(g_UniverseList)
    {
        m_Pool.AddReference(&m_UniverseList);
        g_Pool = &m_Pool;
        g_UniverseList = &m_UniverseList;
        g_OnlyAllowValidPatch = (options & 1) != 0;
        g_ArtNetHex = (options & 2) != 0;
        g_DefaultUniverseType = (options >> 2) % 3;
        poMultiPatchProperty::InstallUniverseHooks();
    }
    ~Show()
    {
        m_Pool.Clear(false, true, false);
        m_Pool.ClearReferences();
        poUniverseHooks::s_GetPatchEnd = nullptr;
        g_Pool = m_Pool0;
        g_UniverseList = m_List0;
        g_OnlyAllowValidPatch = m_ValidOnly;
        g_ArtNetHex = m_ArtNetHex;
        g_DefaultUniverseType = m_DefaultType;
    }

    luPool m_Pool;
    poSingleTypeList m_UniverseList;

private:
    bool m_ValidOnly;
    bool m_ArtNetHex;
    int m_DefaultType;
    luPool* m_Pool0;
    poSingleTypeList* m_List0;
};

// Every part holds what a part can hold, and the fixture stands in the
// list of exactly the universes one of its parts is patched to.
void CheckParts(Show& show, poStandInFixture* fixture)
{
    const poMultiPatchProperty* patch = fixture->GetPatch();
    for (const poPatchProperty* part : patch->GetItems())
    {
        const int address = part->GetAddress();
        poFuzzCheck(address == -1 || (address >= 1 && address <= 512),
                    "patch text: an address outside 1..512");
        if (g_OnlyAllowValidPatch && address != -1)
            poFuzzCheck(address + part->GetFootprint() - 1 <= 512, "patch text: a part reaches past 512");
        poFuzzCheck(part->GetPort() >= -1 && part->GetPort() <= 7, "patch text: a port outside A..H");
        poFuzzCheck(part->GetPatchMode() >= -1 && part->GetPatchMode() <= 1, "patch text: an unknown mode");
    }
    for (luObjectWithProperties* object : show.m_UniverseList.GetList())
    {
        const poUniverse* universe = wxDynamicCast(object, poUniverse);
        bool patched = false;
        for (const poPatchProperty* part : patch->GetItems())
            patched |=
                part->IsOnUniverse(static_cast<int>(universe->GetUniverseId()), universe->GetUniverseType());
        poFuzzCheck(universe->GetPatchedFixtures()->Contains(fixture) == patched,
                    "patch text: a registration that does not follow the patch");
    }
}

} // namespace

// A patch text as the user types it into the patch row, or as "Add
// Fixture" applies it to a run of fixtures. The first byte chooses the
// settings; the second the part names (a repeated name among them) and
// whether the text follows a reference fixture; the rest is the text.
// The parts must hold valid values, the registrations follow the patch,
// and the show-file form reads back to the same patch and the same form.
int poFuzzPatchText(const uint8_t* data, size_t size)
{
    const uint8_t options = poFuzzTakeByte(&data, &size);
    const uint8_t shape = poFuzzTakeByte(&data, &size);
    const wxString text = poFuzzText(data, size);
    wxLogNull quiet;
    Show show(options);

    const wxArrayString names = poStandInFixture::Names((shape & 1) ? "Cell,Cell,1 Pan/Tilt" : "Dimmer");
    const std::vector<int> footprints = {int(shape >> 4) * 31 + 1, 16, 3};
    poStandInFixture* reference = new poStandInFixture(names, footprints, 1);
    show.m_Pool.Add(reference, false);
    reference->GetPatch()->SetPatchFromText("1.1, 1.200, 2.B.3", nullptr, nullptr);
    poStandInFixture* fixture = new poStandInFixture(names, footprints, 2);
    show.m_Pool.Add(fixture, false);
    fixture->GetPatch()->SetPatchFromText(text, (shape & 2) ? reference->GetPatch() : nullptr, nullptr);
    CheckParts(show, fixture);
    fixture->GetPatch()->GetValueAsString();

    const wxString saved = poStandInFixture::SaveToText(fixture);
    wxXmlDocument document;
    wxStringInputStream in(saved);
    poFuzzCheck(document.Load(in) && document.GetRoot()->GetChildren(),
                "patch text: a file that does not read");
    poStandInFixture* loaded = new poStandInFixture(names, footprints, 2);
    show.m_Pool.Add(loaded, false);
    loaded->LoadFromXml(document.GetRoot()->GetChildren());
    CheckParts(show, loaded);
    poFuzzCheck(loaded->GetPatch()->Compare(fixture->GetPatch()) == 0,
                "patch text: a patch that does not load back");
    poFuzzCheck(poStandInFixture::SaveToText(loaded) == saved,
                "patch text: a saved patch that saves differently");
    return 0;
}
