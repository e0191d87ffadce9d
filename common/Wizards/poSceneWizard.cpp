/*
 * Leads the user through choosing fixtures, parameters and a name, then records those choices into
 * a scene. CreatePage builds the pages one after another, and they work directly on the wizard's
 * members and on the scene's name property. Once the run has ended, BuildScene turns the choice
 * into a list of fixtures through CollectFixtures and has the scene record them. A new scene
 * belongs to the wizard until BuildScene hands it out, while an updated one stays the caller's
 * throughout. RunCapture and RunUpdate wrap the whole sequence, and only RunCapture also adds the
 * result to the pool.
 */
#include "common/Wizards/poSceneWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"

#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// The groups of the pool, in pool order.
void QueryGroups(luObjectWithPropertiesPool* out)
{
    if (!g_Pool)
        return;
    for (luObjectWithProperties* object : *g_Pool->Query("GenericDescription==Group"))
    {
        // The query matches on a property's text, so this cast is what guarantees the type that
        // CreatePage later relies on in its static_cast.
        if (dynamic_cast<poGroup*>(object))
            out->Append(object);
    }
}

// The ID in front of an entry "<ID>: <name>"; false when the entry does not
// start with a whole number before its first ":".
bool ReadEntryId(const wxString& entry, long* id)
{
    // Only the first colon counts, so "3: Wash: left" gives 3. An entry without a colon is read
    // whole, so a bare "3" works too.
    wxString number = entry.BeforeFirst(':');
    number.Trim(true).Trim(false);
    return !number.empty() && number.ToLong(id);
}

wxString Entry(unsigned id, const wxString& name)
{
    // The counterpart of ReadEntryId: 7 and "Front" become "7: Front", from which the 7 is read
    // back. A change of format has to be made in both.
    return wxString::Format("%u: ", id) + name;
}
} // namespace

poSceneWizard::poSceneWizard(wxWindow* parent, poScene* scene)
    : luWizard(parent, _("Add Scene"), wxBitmap(GetWizardXpm())), m_Selection(SceneSelectAll),
      m_IsUpdate(scene != nullptr), m_ControlledOnly(0), m_Scene(scene), m_OwnsScene(scene == nullptr)
{
    if (m_IsUpdate)
    {
        SetTitle(_("Update Scene"));
        m_Selection = SceneSelectSameAsOriginal;
        m_ControlledOnly = m_Scene->IsOnlyControlled() ? 1 : 0;
    }
    else
        m_Scene = new poScene;
}

poSceneWizard::~poSceneWizard()
{
    // False in update mode and after BuildScene; in both cases someone else holds the scene and
    // deleting it here would leave them a dangling pointer.
    if (m_OwnsScene)
        delete m_Scene;
}

luWizardPage* poSceneWizard::CreatePage(int afterId, luWizardPage* previous)
{
    // afterId is the page being left. Cases that break go on to the parameters page built below
    // the switch, so the item page appears only for a group or a single fixture.
    switch (afterId)
    {
    case StartId:
    {
        // The entries stand in the order of poSceneSelection, because CollectFixtures reads the
        // chosen position as one of its values.
        wxArrayString entries;
        entries.Add("All Fixtures");
        entries.Add("Fixture Group");
        entries.Add("Single Fixture");
        entries.Add("Selected Fixtures");
        if (m_IsUpdate)
            entries.Add("Same as original selection");
        return new luWizardPageRadio(this, FixturesPageId, previous, &m_Selection, _("Fixtures"), entries,
                                     wxString());
    }
    case FixturesPageId:
        if (m_Selection == SceneSelectGroup)
        {
            luObjectWithPropertiesPool groups;
            QueryGroups(&groups);
            wxArrayString entries;
            for (luObjectWithProperties* object : groups)
            {
                const poGroup* group = static_cast<const poGroup*>(object);
                entries.Add(Entry(group->GetGroupId(), group->GetName()));
            }
            return new luWizardPageChoice(this, ItemPageId, previous, &m_SelectedItem, _("Select Group"),
                                          entries, wxString());
        }
        if (m_Selection == SceneSelectSingle)
        {
            luObjectWithPropertiesPool fixtures;
            poFixtureIdSet::QueryFixtures(g_Pool, &fixtures);
            wxArrayString entries;
            for (luObjectWithProperties* object : fixtures)
            {
                const poFixture* fixture = static_cast<const poFixture*>(object);
                entries.Add(Entry(fixture->GetFixtureId(), fixture->GetName()));
            }
            return new luWizardPageChoice(this, ItemPageId, previous, &m_SelectedItem, _("Select Fixture"),
                                          entries, wxString());
        }
        // All, selected and original fixtures need no further answer, so the item page is skipped.
        break;
    case ItemPageId:
        break;
    case ParametersPageId:
    {
        luStringProperty* name = &m_Scene->GetNameProperty();
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Scene Name"), name->GetValue(), name,
                                        wxString());
    }
    default:
        return nullptr;
    }
    wxArrayString parameters;
    parameters.Add("All Parameters");
    // Spelled so: the entry as users know it.
    parameters.Add("Controlled Paramerers");
    return new luWizardPageRadio(this, ParametersPageId, previous, &m_ControlledOnly, _("Parameters"),
                                 parameters, wxString());
}

void poSceneWizard::CollectFixtures(luObjectWithPropertiesPool* out) const
{
    // Without a pool nothing is appended, not even for the scene's original fixtures.
    if (!g_Pool || !out)
        return;
    switch (m_Selection)
    {
    case SceneSelectAll:
        poFixtureIdSet::QueryFixtures(g_Pool, out);
        break;
    case SceneSelectGroup:
    {
        // The group chosen, by its ID: another group of the same name does
        // not join in, and a fixture listed twice is recorded once.
        long id = 0;
        // The range is checked while the number is still signed; cast first, -1 would turn into a
        // huge unsigned ID.
        if (ReadEntryId(m_SelectedItem, &id) && id > 0 && id <= static_cast<long>(poGroup::MaxId))
        {
            if (const poGroup* group = poGroup::FindGroup(static_cast<unsigned>(id)))
                group->CollectFixtures(out);
        }
        break;
    }
    case SceneSelectSingle:
    {
        long id = 0;
        // A long may be wider than 32 bits, so larger numbers are turned away before the cast
        // could cut them down to some other fixture's ID. Unlike group IDs, zero and negative
        // numbers pass.
        if (ReadEntryId(m_SelectedItem, &id) && id >= INT32_MIN && id <= INT32_MAX)
            poFixtureIdSet(std::vector<int32_t>{static_cast<int32_t>(id)}).CollectFixtures(g_Pool, out);
        break;
    }
    case SceneSelectSelected:
    {
        luObjectWithPropertiesPool selected;
        g_Pool->QuerySelectedInto(&selected, "GenericDescription==Fixture");
        for (luObjectWithProperties* object : selected)
        {
            if (dynamic_cast<poFixture*>(object))
                out->Append(object);
        }
        break;
    }
    case SceneSelectSameAsOriginal:
        m_Scene->CollectFixtures(out);
        break;
    default:
        break;
    }
}

poScene* poSceneWizard::BuildScene()
{
    // Gathered before Record runs, since "Same as original selection" asks this very scene which
    // fixtures it holds.
    luObjectWithPropertiesPool fixtures;
    CollectFixtures(&fixtures);
    // An updated scene keeps its ID, so the tools that play it still find it.
    if (!m_IsUpdate)
        m_Scene->SetSceneId(static_cast<unsigned>(GetNextSceneID()));
    m_Scene->SetOnlyControlled(m_ControlledOnly != 0);
    m_Scene->Record(&fixtures);
    // From here on the destructor leaves the scene alone, so the caller has to store or delete it.
    m_OwnsScene = false;
    return m_Scene;
}

poScene* poSceneWizard::AddSceneToPool(luPool* pool)
{
    // Leaving here keeps a new scene with the wizard, whose destructor then deletes it.
    if (GetReturnCode() != wxID_OK || !pool)
        return nullptr;
    poScene* scene = BuildScene();
    if (pool->Add(scene, true))
        return scene;
    // BuildScene has already given up ownership, so a refused new scene must be deleted here or it
    // would leak. The Contains check spares a scene the pool holds although Add returned false,
    // and an updated scene is never deleted because it was not made here.
    if (!m_IsUpdate && !pool->Contains(scene))
        delete scene;
    return nullptr;
}

int poSceneWizard::GetNextSceneID()
{
    if (!g_Pool)
        return 1;
    // Starting from 0 makes the first ID 1. Gaps are not filled: scenes 1, 2 and 5 give 6. The
    // wide type keeps the + 1 from overflowing before the result is capped at INT_MAX.
    long long highest = 0;
    for (luObjectWithProperties* object : *g_Pool->Query("GenericDescription==Scene"))
    {
        if (const poScene* scene = dynamic_cast<const poScene*>(object))
            highest = std::max<long long>(highest, scene->GetSceneId());
    }
    return static_cast<int>(std::min<long long>(highest + 1, INT_MAX));
}

poScene* poSceneWizard::RunCapture(wxWindow* parent, int selection)
{
    poSceneWizard* wizard = new poSceneWizard(parent);
    wizard->SetSelection(selection);
    poScene* scene = wizard->Run() ? wizard->AddSceneToPool(g_Pool) : nullptr;
    // Comes after AddSceneToPool, which still needs the wizard's answers. After Cancel the unused
    // scene is deleted along with the wizard.
    wizard->Destroy();
    return scene;
}

poScene* poSceneWizard::RunUpdate(poScene* scene, wxWindow* parent)
{
    if (!scene)
        return nullptr;
    poSceneWizard* wizard = new poSceneWizard(parent, scene);
    // BuildScene does not look at the return code itself, so it is tested here; otherwise a
    // cancelled run would re-record the scene. The pointer returned is the one passed in.
    poScene* built = wizard->Run() && wizard->GetReturnCode() == wxID_OK ? wizard->BuildScene() : nullptr;
    wizard->Destroy();
    return built;
}

void poSceneWizard::Install()
{
    poScene::SetUpdateRunner(&RunUpdate);
}
