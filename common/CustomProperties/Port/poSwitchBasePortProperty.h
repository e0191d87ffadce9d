#pragma once

#include "common/CustomProperties/Port/poBasePortProperty.h"

#include <cstddef>
#include <vector>

struct poSwitchBasePortValue;

// What a port of either of the maker's switch families holds alike: its
// mode, numbered the same in both families (-1 Disabled, 0 Normal, 1 Loop,
// called Trunk/Loop on the gigabit switches, 2 Filter, 3 Monitor), its
// 16-byte record in the switch configuration message, the list of Art-Net
// universes a Filter port lets through and the "Art-Net Filter" button
// that edits that list. Where the record and the filter table lie, what
// else a port holds, how it shows and stores itself, each family says for
// itself. GUI thread.
class poSwitchBasePortProperty : public poBasePortProperty
{
public:
    enum
    {
        kDisabled = -1,
        kNormal = 0,
        kLoop = 1,
        kFilter = 2,
        kMonitor = 3,
    };
    static constexpr size_t kRecordSize = 16;

    // The children are rebuilt from the port at every refresh, and a port
    // takes the settings of another through its owner, not as a property.
    void UpdateGridProperty(wxPGProperty*) override {}
    void CopyFrom(const luProperty*) override {}
    // The "Art-Net Filter" button: edits the filter list in its dialog.
    bool OnEvent(luPropertyGrid* grid, wxWindow* control, wxEvent& event) override;

    int m_Mode = kNormal;
    // The universes a Filter port lets through (references into the show).
    std::vector<poPortUniverse> m_ArtNetUniverses;

protected:
    // A token of a short configuration string that is that one letter, in
    // either case.
    static bool IsLetter(const wxString& token, char letter);
    // Undo: what every port holds, then mode and filter list.
    void CloneSwitchValues(poSwitchBasePortValue& copy) const;
    void RestoreSwitchValues(const poSwitchBasePortValue& copy);
};

// What the undo copy of every switch port holds.
struct poSwitchBasePortValue : public poPortCopy
{
    int m_Mode = poSwitchBasePortProperty::kNormal;
    std::vector<poPortUniverse> m_ArtNetUniverses;
};
