#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/PoltraObjects/Show/poShowObjectIdentity.h"

#include <cstdint>
#include <vector>

class wxMenu;
class wxWindow;
class wxXmlNode;

// Context-menu commands of a group.
enum
{
    poID_GROUP_UPDATE = 6100,
    poID_GROUP_RENAME = 6101,
};

// A named set of fixtures of the show, kept as fixture IDs (never as
// pointers): selecting the group selects its fixtures. Groups are told
// apart from other objects by their type text "Group"; they are saved in
// the show file's "Groups" section, ordered by ID.
//
// IDs of fixtures that no longer exist are kept and select nothing. GUI
// thread only.
class poGroup : public luObjectWithProperties
{
public:
    static constexpr unsigned MaxId = 6000;

    poGroup();
    // The IDs are kept in the order given.
    poGroup(const wxString& name, const std::vector<int32_t>& fixtureIds);
    ~poGroup() override;

    unsigned GetGroupId() const { return m_Identity.m_Id.GetValue(); }
    // Through the ID's rules: range, then the lowest free group ID at or
    // above the value (1 gives a new group the lowest free ID).
    void SetGroupId(unsigned id) { m_Identity.m_Id.SetValue(id); }
    luUIntProperty& GetIdProperty() { return m_Identity.m_Id; }
    wxString GetName() const { return m_Identity.m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Identity.m_Name.SetValue(name); }

    // Asks for the name of a new group (proposed: the first selected
    // fixture's type and the count, "Spot 575 (3x)"), takes the IDs of the
    // selected fixtures, sorted, gives itself the lowest free ID and adds
    // itself to the pool with notice. False, with nothing added, when no
    // fixture is selected or the question is cancelled: the caller then
    // deletes the group.
    bool RecordFromSelection(wxWindow* parent);
    // A new group of the selected fixtures, added to the pool; null when
    // there was none to make (the group is not kept then).
    static poGroup* RecordNewGroup(wxWindow* parent);
    // The selected fixtures' IDs, sorted, replace the group's; without a
    // selected fixture nothing changes (false).
    bool UpdateFromSelection();
    // Asks for a new name; on OK sets it and makes the grid rebuild.
    bool Rename(wxWindow* parent);

    // Appends the pool's fixtures that belong to the group, in pool order,
    // each once.
    void CollectFixtures(luObjectWithPropertiesPool* out) const;
    // The pool's group with that ID; null when there is none.
    static poGroup* FindGroup(unsigned id);

    // Selecting (or deselecting) selects (or deselects) the member
    // fixtures; every other selected object is deselected, fixtures outside
    // the group only without option bits 0 and 1. The group itself never
    // stays selected.
    void SetSelected(bool selected, bool notify, int extra) override;
    // Trades IDs with the group of the next lower (up) or next higher ID.
    void MoveInOrder(bool up) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    void SaveExtraToXml(wxXmlNode* objectElement) override;
    void LoadExtraFromXml(wxXmlNode* objectElement) override;

    // The member IDs; named as the design names them.
    std::vector<int32_t> m_FixtureIDs;

private:
    void BuildProperties(const wxString& name);
    // The IDs of the selected fixtures, sorted; false when there is none.
    static bool SelectedFixtureIds(std::vector<int32_t>* ids, wxString* firstType);

    poShowObjectIdentity m_Identity;
};

// Creates the groups of the show file's "Groups" element, in file order,
// and adds them to the pool without notice; a repeated ID moves to the
// next free one.
void LoadGroupsFromXml(wxXmlNode* section);

// Sort order of fixture IDs: -1, 0 or 1 as a is below, equal to or above b.
int CompareFixtureIDs(const int32_t* a, const int32_t* b);
