#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"

// A show object of kind "RDM Device" with just what a fixture asks of its
// matched device: UID, online and loaded states, and the link calls as the
// real device makes them (match links both ways and stores the UID text;
// unlink cuts both ways and clears the stored UID unless forced off or
// SaveRDMMatch keeps it). It counts the calls.
class poStandInFixtureRdmDevice : public luObjectWithProperties, public poFixtureRdmDevice
{
public:
    // uid: 48 bits, manufacturer in the upper 16.
    explicit poStandInFixtureRdmDevice(uint64_t uid);
    ~poStandInFixtureRdmDevice() override;

    luObjectWithProperties* GetDeviceObject() override { return this; }
    wxString GetUidText() const override;
    uint64_t GetUidNumber() const override { return m_Uid; }
    int GetSubDevice() const override { return m_SubDevice; }
    bool IsOnline() const override { return m_Online; }
    bool IsLoadFinished() const override { return m_Loaded; }
    void MatchFixture(poFixture* fixture, bool notify) override;
    void UnlinkFixture(bool forced) override;
    void ForgetFixture() override { m_Fixture = nullptr; }

    uint64_t m_Uid;
    int m_SubDevice = 0;
    bool m_Online = true;
    bool m_Loaded = true;
    poFixture* m_Fixture = nullptr;
    int m_Matches = 0;
    int m_Unlinks = 0;

private:
    luCategoryProperty m_Generic;
    luStringProperty m_Description;
};
