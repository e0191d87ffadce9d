#pragma once

#include "Library/Wizard/luWizard.h"

class luPool;
class poRdmDevice;

// "Match RDM Devices": the automatic match. One page asks whether the
// existing matches go first; after Finish, MatchDevices links every
// discovered device of a lighting category with the unmatched fixture
// patched at its DMX start address in the universe its node port carries.
// It asks the devices nothing and sends them nothing; devices left without
// a fixture are offered to the manual match. GUI thread.
class poRDMMatchWizard : public luWizard
{
public:
    enum
    {
        OptionsPageId = 6001,
    };
    // Bits of m_Options.
    static constexpr int kRemoveAllMatches = 0x01;
    // Product categories from here on (power, scenic, data, AV, monitor,
    // control, test) are no lighting devices.
    static constexpr unsigned kFirstOtherCategory = 0x0600;

    explicit poRDMMatchWizard(wxWindow* parent);
    ~poRDMMatchWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // The automatic pass over the show's pool.
    void MatchDevices();
    // Links the device with the first fixture of the list patched (first
    // part) at the device's address that carries no RDM UID and no device;
    // false when there is none.
    static bool MatchDeviceInUniverse(const luPool* fixtures, poRdmDevice* device);
    // Every fixture and device of the pool lets go of its match and its
    // stored UID.
    static void RemoveAllMatches(luPool* pool);

    int GetOptions() const { return m_Options; }
    void SetOptions(int options) { m_Options = options; }

private:
    int m_Options = 0;
};
