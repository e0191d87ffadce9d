/*
 * Groups store plain fixture IDs and turn them back into fixture objects through g_Pool whenever
 * they are needed. Recording and updating both read the pool's current selection through
 * SelectedFixtureIds, so the ID list comes out sorted either way. Selecting a group works in the
 * opposite direction: SetSelected compares the stored IDs with the pool's fixtures and applies the
 * differences in one bulk update. Name and ID live in m_Identity, whose flags MoveInOrder loosens
 * for the moment in which two groups trade IDs. Saving and loading cover just the ID list, as an
 * extra element beside the common properties.
 */
#include "common/PoltraObjects/Show/poGroup.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Show/poShowHooks.h"
#include "common/PoltraObjects/Show/poShowObjectXml.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// std::sort needs a strict order, so only a negative result counts as less; equal IDs compare
// false in both directions.
void SortFixtureIds(std::vector<int32_t>* ids)
{
    std::sort(ids->begin(), ids->end(),
              [](const int32_t& a, const int32_t& b) { return CompareFixtureIDs(&a, &b) < 0; });
}

// Asks for a name through the main frame's question; false when cancelled
// or when there is no one to ask.
bool AskName(wxWindow* parent, const wxString& title, wxString* name)
{
    return poShowHooks::s_AskName && poShowHooks::s_AskName(parent, title, name);
}
} // namespace

// Compares instead of subtracting, because a difference such as INT32_MIN - 1 would overflow and
// give the wrong sign.
int CompareFixtureIDs(const int32_t* a, const int32_t* b)
{
    if (*a > *b)
        return 1;
    if (*a < *b)
        return -1;
    return 0;
}

poGroup::poGroup() : luObjectWithProperties(nullptr)
{
    BuildProperties(_("New Group"));
}

poGroup::poGroup(const wxString& name, const std::vector<int32_t>& fixtureIds)
    : luObjectWithProperties(nullptr), m_FixtureIDs(fixtureIds)
{
    BuildProperties(name);
}

poGroup::~poGroup() = default;

void poGroup::BuildProperties(const wxString& name)
{
    // The name changes only through Rename.
    static const poShowObjectIdentity::Kind kGroup = {"Group", "GenericGroupID", MaxId,
                                                      luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN};
    m_Identity.Build(this, kGroup, name);
}

// ---------------------------------------------------------------------------
// Recording from the selection

bool poGroup::SelectedFixtureIds(std::vector<int32_t>* ids, wxString* firstType)
{
    // Each early return comes before the caller's vector is touched, so on false the old content
    // of ids is still there.
    if (!g_Pool)
        return false;
    luObjectWithPropertiesPool selected;
    g_Pool->QuerySelectedInto(&selected, "GenericDescription==Fixture");
    if (selected.IsEmpty())
        return false;
    // Taken from the first object in the query's order, before the IDs are sorted, so it need not
    // be the type of the fixture with the lowest ID.
    if (firstType)
        *firstType = selected.GetFirst()->GetValueString("GenericType");
    ids->clear();
    ids->reserve(selected.GetCount());
    for (luObjectWithProperties* object : selected)
    {
        // The query goes by a type text, so the cast makes sure that only real poFixture objects
        // give an ID.
        if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            ids->push_back(static_cast<int32_t>(fixture->GetFixtureId()));
    }
    SortFixtureIds(ids);
    return true;
}

// The selection is read before the question is asked, so without a selected fixture no dialog
// appears. The group is changed only after the name is confirmed.
bool poGroup::RecordFromSelection(wxWindow* parent)
{
    std::vector<int32_t> ids;
    wxString type;
    if (!SelectedFixtureIds(&ids, &type))
        return false;
    // Three selected fixtures whose first type is "Spot 575" propose "Spot 575 (3x)"; AskName may
    // replace this text.
    wxString name = type + wxString::Format(" (%dx)", static_cast<int>(ids.size()));
    if (!AskName(parent, _("New Group Name"), &name))
        return false;
    SetName(name);
    // The 1 is a request, not the final value: the ID's rules raise it to the lowest free ID, so
    // with 1 and 2 taken the group gets 3.
    SetGroupId(1);
    m_FixtureIDs = ids;
    return g_Pool->Add(this, true);
}

// The group belongs to this method until RecordFromSelection succeeds; from then on it is in the
// pool, and the caller gets a pointer to a pool object.
poGroup* poGroup::RecordNewGroup(wxWindow* parent)
{
    poGroup* group = new poGroup;
    if (group->RecordFromSelection(parent))
        return group;
    delete group;
    return nullptr;
}

// Reads into a local vector and swaps at the end, so a failed read leaves the members as they
// were.
bool poGroup::UpdateFromSelection()
{
    std::vector<int32_t> ids;
    if (!SelectedFixtureIds(&ids, nullptr))
        return false;
    m_FixtureIDs.swap(ids);
    return true;
}

bool poGroup::Rename(wxWindow* parent)
{
    // The present name is the proposed answer, and cancelling leaves it unchanged.
    wxString name = GetName();
    if (!AskName(parent, _("Change the Group name"), &name))
        return false;
    SetName(name);
    // Announced even when the text is the same: the grid rebuilds.
    Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    return true;
}

// ---------------------------------------------------------------------------
// Members

void poGroup::CollectFixtures(luObjectWithPropertiesPool* out) const
{
    poFixtureIdSet(m_FixtureIDs).CollectFixtures(g_Pool, out);
}

// Walks the whole pool list on each call and returns the first match. The result is a pointer into
// the pool, not a copy.
poGroup* poGroup::FindGroup(unsigned id)
{
    if (!g_Pool)
        return nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        poGroup* group = dynamic_cast<poGroup*>(object);
        if (group && group->GetGroupId() == id)
            return group;
    }
    return nullptr;
}

// Example: the group holds 1 and 2, and fixtures 2 and 5 are selected. A plain selection records 1
// to be selected and 5 to be deselected, while 2 already fits and is left out. With Ctrl or Shift
// in extra, 5 stays selected too.
void poGroup::SetSelected(bool selected, bool /*notify*/, int extra)
{
    if (g_Pool)
    {
        // The changes are collected first: when there are any they are made
        // in one bulk update, so that the views follow the whole selection
        // once at its end instead of object by object.
        std::vector<std::pair<luObjectWithProperties*, bool>> changes;
        // Selected objects that are not fixtures are deselected whatever the Ctrl and Shift bits
        // say; those bits protect fixtures only.
        luObjectWithPropertiesPool others;
        g_Pool->QuerySelectedInto(&others, "GenericDescription!=Fixture");
        for (luObjectWithProperties* object : others)
            changes.emplace_back(object, false);

        const bool keepOthers = (extra & (luSELECT_CTRL | luSELECT_SHIFT)) != 0;
        const poFixtureIdSet members(m_FixtureIDs);
        luObjectWithPropertiesPool fixtures;
        poFixtureIdSet::QueryFixtures(g_Pool, &fixtures);
        for (luObjectWithProperties* object : fixtures)
        {
            // The unchecked cast relies on QueryFixtures delivering nothing but poFixture objects.
            poFixture* fixture = static_cast<poFixture*>(object);
            if (members.Contains(static_cast<int32_t>(fixture->GetFixtureId())))
            {
                if (fixture->IsSelected() != selected)
                    changes.emplace_back(fixture, selected);
            }
            else if (fixture->IsSelected() && !keepOthers)
            {
                changes.emplace_back(fixture, false);
            }
        }
        if (!changes.empty())
        {
            // BeginUpdate and EndUpdate must stay paired around the loop, so do not add a return
            // between them.
            g_Pool->BeginUpdate();
            for (const auto& change : changes)
                change.first->SetSelected(change.second, true, 0);
            g_Pool->EndUpdate();
        }
    }
    // Passes false whatever was asked for, so the group's own selection state is cleared even when
    // its members were just selected.
    luObjectWithProperties::SetSelected(false, false, extra);
}

// Finds the nearest group on the wanted side by the smallest positive ID distance. With groups 2,
// 5 and 9, moving 5 up gives distances 3 and -4, so it trades with 2. The first and last groups
// find no neighbour and stay put.
void poGroup::MoveInOrder(bool up)
{
    if (!g_Pool)
        return;
    // Signed 64-bit, so that a distance to a higher ID becomes negative instead of wrapping around
    // as unsigned values would.
    const int64_t own = GetGroupId();
    poGroup* neighbour = nullptr;
    int64_t best = 0;
    for (luObjectWithProperties* object : *g_Pool->Query("GenericDescription==Group"))
    {
        poGroup* other = dynamic_cast<poGroup*>(object);
        if (!other || other == this)
            continue;
        const int64_t d = up ? own - other->GetGroupId() : other->GetGroupId() - own;
        if (d > 0 && d < static_cast<int64_t>(MaxId) && (!neighbour || d < best))
        {
            neighbour = other;
            best = d;
        }
    }
    if (!neighbour)
        return;
    // Both IDs are read before either is written, since the first SetGroupId overwrites one of
    // them.
    const unsigned mine = GetGroupId();
    const unsigned theirs = neighbour->GetGroupId();
    // Each ID is briefly held twice while the two trade.
    m_Identity.m_Id.SetFlags(luPROPERTY_LIST_COLUMN);
    neighbour->m_Identity.m_Id.SetFlags(luPROPERTY_LIST_COLUMN);
    SetGroupId(theirs);
    neighbour->SetGroupId(mine);
    // The normal flags return only after both IDs are set; under them the first value would move
    // on to a free ID, because the neighbour still holds it.
    m_Identity.m_Id.SetFlags(poShowObjectIdentity::kIdFlags);
    neighbour->m_Identity.m_Id.SetFlags(poShowObjectIdentity::kIdFlags);
}

// ---------------------------------------------------------------------------
// Context menu

void poGroup::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // These command IDs are the ones OnContextMenuCommand switches on, so a new entry needs a case
    // there as well.
    menu->Append(poID_GROUP_UPDATE, _("Update Group"), _("Update the group with the selected fixture(s)"));
    menu->Append(poID_GROUP_RENAME, _("Rename Group"), _("Change the group name"));
}

void poGroup::OnContextMenuCommand(wxCommandEvent& command, wxWindow* window)
{
    switch (command.GetId())
    {
    case poID_GROUP_UPDATE:
        UpdateFromSelection();
        break;
    case poID_GROUP_RENAME:
        Rename(window);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Show file

void poGroup::SaveExtraToXml(wxXmlNode* objectElement)
{
    // An empty group writes no list element; LoadExtraFromXml reads a missing list as an empty
    // group, so the two agree.
    if (!objectElement || m_FixtureIDs.empty())
        return;
    // After "Generic", as the file format orders the group's elements.
    wxXmlNode* list = new wxXmlNode(wxXML_ELEMENT_NODE, "FixtureIDs");
    poShowObjectXml::AppendLast(objectElement, list);
    wxXmlNode* last = nullptr;
    for (int32_t id : m_FixtureIDs)
    {
        wxXmlNode* entry = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixture");
        entry->AddAttribute("ID", luValueText::FormatInt(id));
        poShowObjectXml::Append(list, entry, &last);
    }
}

void poGroup::LoadExtraFromXml(wxXmlNode* objectElement)
{
    // Cleared before the search, so loading replaces the members even when the element has no
    // list.
    m_FixtureIDs.clear();
    wxXmlNode* list = poShowObjectXml::FindChild(objectElement, "FixtureIDs");
    if (!list)
        return;
    for (wxXmlNode* entry = list->GetChildren(); entry; entry = entry->GetNext())
    {
        // Comments and text between the entries are nodes too and are passed over. The entry's
        // element name is not checked.
        if (entry->GetType() != wxXML_ELEMENT_NODE)
            continue;
        long id = 0;
        // An entry without a readable ID is dropped and the rest still load. The IDs keep the
        // file's order and are not sorted again.
        if (luValueText::ReadsAsInt(entry->GetAttribute("ID"), &id))
            m_FixtureIDs.push_back(static_cast<int32_t>(id));
    }
}

void LoadGroupsFromXml(wxXmlNode* section)
{
    poShowObjectXml::LoadSection<poGroup>(section, "Group");
}
