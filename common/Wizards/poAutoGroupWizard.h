#pragma once

#include "Library/Wizard/luWizard.h"

class luPool;

// The wizard "Auto Generate Groups": groups the show's fixtures by what
// they share, one group per manufacturer and type, per location, and per
// manufacturer and type at each location, as the user ticks them, each
// named after what its members share and their count ("All Spot (4x)").
// Existing groups can be kept, refilled when a new group has the same name,
// or removed first. Nothing reaches the show before BuildGroups, which the
// caller runs after OK. GUI thread.
class poAutoGroupWizard : public luWizard
{
public:
    enum
    {
        KindsPageId = 6001,
        ReplaceModePageId = 6002,
    };
    // Bits of the group kinds, in the order of the check list.
    enum
    {
        GroupsOfType = 1,
        GroupsOfLocation = 2,
        GroupsOfTypeAtLocation = 4,
    };
    // What happens to the groups already in the show.
    enum
    {
        KeepExistingGroups = 0,
        ReplaceGroupsWithSameName = 1,
        RemoveExistingGroups = 2,
    };

    explicit poAutoGroupWizard(wxWindow* parent);

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    void SetGroupKinds(int kinds) { m_GroupKinds = kinds; }
    int GetGroupKinds() const { return m_GroupKinds; }
    void SetExistingGroups(int mode) { m_ExistingGroups = mode; }
    int GetExistingGroups() const { return m_ExistingGroups; }

    // Applies the wizard's choices to the show's pool.
    void BuildGroups();
    // The work itself, with no window involved. With no kind ticked nothing
    // changes. Members are found by exact comparison of Manufacturer, Type
    // and Location, so any text (commas, plus signs, blanks at either end)
    // finds its fixtures. New groups take the lowest free group IDs, one
    // after the other, and are added with notice; when no group ID is left
    // the rest are not made and the user is told. Returns the number of
    // groups created or refilled.
    static int BuildGroups(luPool* pool, int groupKinds, int existingGroups);

    // "Auto Generate Groups": runs the wizard and builds the groups after
    // OK. False when cancelled.
    static bool RunAutoGenerate(wxWindow* parent);

private:
    int m_GroupKinds;
    int m_ExistingGroups;
};
