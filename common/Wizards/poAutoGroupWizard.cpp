#include "common/Wizards/poAutoGroupWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Show/poGroup.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
// The fixtures of one manufacturer and type, or of one location, or of one
// manufacturer and type at one location, in pool order.
struct Members
{
    wxString m_Manufacturer;
    wxString m_Type;
    wxString m_Location;
    std::vector<int32_t> m_Ids;
};

struct Location
{
    wxString m_Name;
    std::vector<int32_t> m_Ids;
    // The manufacturer and type pairs met here, by the index of the pair,
    // in the order they first occur at this location.
    std::map<size_t, size_t> m_ComboOfKey;
    std::vector<Members> m_Combos;
};

// Hands out the lowest group IDs that no group of the pool holds, in
// rising order; the pool's groups are read once.
class FreeGroupIds
{
public:
    explicit FreeGroupIds(luPool* pool) : m_Taken(poGroup::MaxId + 1, false)
    {
        for (luObjectWithProperties* object : *pool->GetList())
        {
            const poGroup* group = dynamic_cast<const poGroup*>(object);
            if (group && group->GetGroupId() <= poGroup::MaxId)
                m_Taken[group->GetGroupId()] = true;
        }
    }

    // 0 when every ID is taken.
    unsigned Next()
    {
        while (m_Next <= poGroup::MaxId && m_Taken[m_Next])
            ++m_Next;
        if (m_Next > poGroup::MaxId)
            return 0;
        m_Taken[m_Next] = true;
        return m_Next;
    }

private:
    std::vector<bool> m_Taken;
    unsigned m_Next = 1;
};

class GroupMaker
{
public:
    GroupMaker(luPool* pool, bool refill) : m_Pool(pool), m_FreeIds(pool)
    {
        if (!refill)
            return;
        // Only groups that were there before the run are refilled; the
        // first of a name counts.
        for (luObjectWithProperties* object : *pool->GetList())
        {
            if (poGroup* group = dynamic_cast<poGroup*>(object))
                m_ByName.insert(std::make_pair(group->GetName(), group));
        }
    }

    // Refills the earlier group of the name (count included) or makes a
    // new one.
    void Make(const wxString& name, const std::vector<int32_t>& ids)
    {
        const wxString fullName = name + wxString::Format(" (%dx)", static_cast<int>(ids.size()));
        const auto existing = m_ByName.find(fullName);
        if (existing != m_ByName.end())
        {
            existing->second->m_FixtureIDs = ids;
            ++m_Done;
            return;
        }
        if (m_OutOfIds)
            return;
        const unsigned id = m_FreeIds.Next();
        if (id == 0)
        {
            m_OutOfIds = true;
            return;
        }
        poGroup* group = new poGroup(fullName, ids);
        // The ID found is the lowest free one, which is what the ID's own
        // rule would give; it is set past that rule, which would read the
        // whole pool again for every group.
        luUIntProperty& idProperty = group->GetIdProperty();
        const unsigned flags = idProperty.GetFlags();
        idProperty.SetFlags(flags & ~luPROPERTY_UNIQUE);
        group->SetGroupId(id);
        idProperty.SetFlags(flags);
        // A new group cannot be in the pool already.
        if (!m_Pool->Add(group, true, true))
        {
            delete group;
            return;
        }
        ++m_Done;
    }

    int GetDone() const { return m_Done; }
    bool IsOutOfIds() const { return m_OutOfIds; }

private:
    luPool* m_Pool;
    FreeGroupIds m_FreeIds;
    std::map<wxString, poGroup*> m_ByName;
    int m_Done = 0;
    bool m_OutOfIds = false;
};
} // namespace

poAutoGroupWizard::poAutoGroupWizard(wxWindow* parent)
    : luWizard(parent, _("Auto Generate Groups"), wxBitmap(GetWizardXpm())),
      m_GroupKinds(GroupsOfType | GroupsOfTypeAtLocation), m_ExistingGroups(KeepExistingGroups)
{
    SetPageSize(wxSize(400, -1));
}

luWizardPage* poAutoGroupWizard::CreatePage(int afterId, luWizardPage* previous)
{
    if (afterId == StartId)
    {
        wxArrayString kinds;
        kinds.Add("Same Manufacturer/Type");
        kinds.Add("Same Location");
        kinds.Add("Same Manufacturer/Type and Location");
        return new luWizardPageCheckListBox(this, KindsPageId, previous, &m_GroupKinds,
                                            _("Create groups with the same"), kinds, wxString());
    }
    if (afterId == KindsPageId)
    {
        wxArrayString modes;
        modes.Add("Keep all existing groups");
        modes.Add("Replace groups with the same name");
        modes.Add("Remove all existing groups");
        return new luWizardPageRadio(this, ReplaceModePageId, previous, &m_ExistingGroups, _("Replace Mode"),
                                     modes, wxString());
    }
    return nullptr;
}

void poAutoGroupWizard::BuildGroups()
{
    BuildGroups(g_Pool, m_GroupKinds, m_ExistingGroups);
}

int poAutoGroupWizard::BuildGroups(luPool* pool, int groupKinds, int existingGroups)
{
    if (!pool || (groupKinds & (GroupsOfType | GroupsOfLocation | GroupsOfTypeAtLocation)) == 0)
        return 0;

    if (existingGroups == RemoveExistingGroups)
    {
        luObjectWithPropertiesPool groups;
        for (luObjectWithProperties* object : *pool->GetList())
        {
            if (dynamic_cast<poGroup*>(object))
                groups.Append(object);
        }
        pool->BeginUpdate();
        for (luObjectWithProperties* group : groups)
            pool->Remove(group, true, false, true);
        pool->EndUpdate();
    }

    // One pass over the fixtures sorts them into their pairs and locations,
    // each listed in the order it first occurs.
    luObjectWithPropertiesPool fixtures;
    poFixtureIdSet::QueryFixtures(pool, &fixtures);
    std::map<std::pair<wxString, wxString>, size_t> keyIndex;
    std::vector<Members> keys;
    std::map<wxString, size_t> locationIndex;
    std::vector<Location> locations;
    for (luObjectWithProperties* object : fixtures)
    {
        const int32_t id = static_cast<int32_t>(static_cast<const poFixture*>(object)->GetFixtureId());
        const wxString manufacturer = object->GetDisplayString("GenericManufacturer");
        const wxString type = object->GetDisplayString("GenericType");
        const auto key = keyIndex.insert(std::make_pair(std::make_pair(manufacturer, type), keys.size()));
        if (key.second)
            keys.push_back(Members{manufacturer, type, wxString(), {}});
        keys[key.first->second].m_Ids.push_back(id);

        const wxString location = object->GetDisplayString("GenericLocation");
        if (location.empty())
            continue;
        const auto place = locationIndex.insert(std::make_pair(location, locations.size()));
        if (place.second)
        {
            locations.emplace_back();
            locations.back().m_Name = location;
        }
        Location& at = locations[place.first->second];
        at.m_Ids.push_back(id);
        const auto combo = at.m_ComboOfKey.insert(std::make_pair(key.first->second, at.m_Combos.size()));
        if (combo.second)
            at.m_Combos.push_back(Members{manufacturer, type, location, {}});
        at.m_Combos[combo.first->second].m_Ids.push_back(id);
    }

    GroupMaker maker(pool, existingGroups == ReplaceGroupsWithSameName);
    if (groupKinds & GroupsOfType)
    {
        for (const Members& key : keys)
            maker.Make("All " + key.m_Type, key.m_Ids);
    }
    if (groupKinds & GroupsOfLocation)
    {
        for (const Location& location : locations)
            maker.Make("All Fixtures at " + location.m_Name, location.m_Ids);
    }
    if (groupKinds & GroupsOfTypeAtLocation)
    {
        for (const Location& location : locations)
        {
            for (const Members& combo : location.m_Combos)
                maker.Make(combo.m_Location + " " + combo.m_Type, combo.m_Ids);
        }
    }
    if (maker.IsOutOfIds())
        luPrompt::Get().ShowMessage(nullptr, _("Not all groups could be created: every group ID is taken."),
                                    _("Warning"), wxOK | wxICON_WARNING);
    return maker.GetDone();
}

bool poAutoGroupWizard::RunAutoGenerate(wxWindow* parent)
{
    poAutoGroupWizard* wizard = new poAutoGroupWizard(parent);
    const bool ok = wizard->Run() && wizard->GetReturnCode() == wxID_OK;
    if (ok)
        wizard->BuildGroups();
    wizard->Destroy();
    return ok;
}
