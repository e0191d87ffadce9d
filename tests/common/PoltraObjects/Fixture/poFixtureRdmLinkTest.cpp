// A fixture's stored RDM match across the five-second link pass and show
// save/open cycles, with devices that have sub-devices.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "tests/support/poStandInFixtureRdmDevice.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
constexpr uint64_t kUid = 0x414201020304ull;

struct FixtureRdmLink : poFixtureFixture
{
    FixtureRdmLink() { g_SaveRDMMatch = true; }

    void Load(const wxString& section) { LoadFixturesSection(section); }

    // The pool's fixtures as the show file writes its "Fixtures" section.
    wxString Save() { return SaveFixturesSection(); }

    static wxString Section(const char* uid)
    {
        return wxString("<Fixtures><Fixture><Generic ID=\"1\" Manufacturer=\"Acme\" Type=\"Spot\" "
                        "Mode=\"Basic\" RDM_UID=\"") +
               uid + "\"/></Fixture></Fixtures>";
    }

    // Everything goes, as when the show is closed; the pool stays the
    // program's.
    void EmptyPool() { m_Pool.Clear(true, true, false); }

    poFixture* OnlyFixture()
    {
        std::vector<poFixture*> fixtures;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                fixtures.push_back(fixture);
        }
        return fixtures.size() == 1 ? fixtures[0] : nullptr;
    }

    // A root device and its sub-devices 1..count, in the order discovery
    // adds them to the pool.
    std::vector<poStandInFixtureRdmDevice*> AddDeviceWithSubDevices(int count)
    {
        std::vector<poStandInFixtureRdmDevice*> devices;
        for (int n = 0; n <= count; ++n)
        {
            poStandInFixtureRdmDevice* device = new poStandInFixtureRdmDevice(kUid);
            device->m_SubDevice = n;
            m_Pool.Add(device, true);
            devices.push_back(device);
        }
        g_RdmDevicesFound = true;
        return devices;
    }
};
} // namespace

TEST_F(FixtureRdmLink, AStoredRootMatchLinksTheRootAndAStoredSubDeviceThatOne)
{
    struct Case
    {
        const char* stored;
        int subDevice; // the device it must link to
        const char* linked;
    };
    const Case kCases[] = {
        {"4142-01020304", 0, "4142-01020304"},
        {"4142-01020304 - 2", 2, "4142-01020304 - 2"},
        {"4142-01020304 - 1", 1, "4142-01020304 - 1"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stored);
        EmptyPool();
        g_RdmDevicesFound = false;
        Load(Section(c.stored));
        poFixture* fixture = OnlyFixture();
        ASSERT_NE(nullptr, fixture);
        EXPECT_EQ(wxString("*") + c.stored, fixture->GetRdmUidText());
        EXPECT_EQ(kUid, fixture->GetRdmUid()) << "a sub-device's text reads as its UID too";
        EXPECT_EQ(c.subDevice, fixture->GetRdmSubDevice());
        const std::vector<poStandInFixtureRdmDevice*> devices = AddDeviceWithSubDevices(2);
        poFixture::UpdateAllRdmLinks(&m_Pool);
        EXPECT_EQ(devices[static_cast<size_t>(c.subDevice)], fixture->GetRdmDevice());
        for (size_t n = 0; n < devices.size(); ++n)
            EXPECT_EQ(static_cast<int>(n) == c.subDevice ? 1 : 0, devices[n]->m_Matches) << n;
        EXPECT_EQ(c.linked, fixture->GetRdmUidText());
    }
}

TEST_F(FixtureRdmLink, SaveOpenCyclesWhileTheDeviceIsAwayKeepOneMark)
{
    for (const char* stored : {"4142-01020304", "4142-01020304 - 2"})
    {
        SCOPED_TRACE(stored);
        EmptyPool();
        g_RdmDevicesFound = false;
        Load(Section(stored));
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            SCOPED_TRACE(cycle);
            // The five-second pass runs with no device in sight.
            poFixture::UpdateAllRdmLinks(&m_Pool);
            const wxString saved = Save();
            EmptyPool();
            Load(saved);
            poFixture* fixture = OnlyFixture();
            ASSERT_NE(nullptr, fixture);
            EXPECT_EQ(wxString("*") + stored, fixture->GetRdmUidText());
            EXPECT_EQ(kUid, fixture->GetRdmUid());
        }
        // The device comes back: linked, and the mark goes.
        const std::vector<poStandInFixtureRdmDevice*> devices = AddDeviceWithSubDevices(2);
        poFixture::UpdateAllRdmLinks(&m_Pool);
        poFixture* fixture = OnlyFixture();
        ASSERT_NE(nullptr, fixture->GetRdmDevice());
        EXPECT_EQ(stored, fixture->GetRdmUidText());
        // Away again: one mark, kept through one more cycle.
        static_cast<poStandInFixtureRdmDevice*>(fixture->GetRdmDevice()->GetDeviceObject())->m_Online = false;
        poFixture::UpdateAllRdmLinks(&m_Pool);
        EXPECT_EQ(wxString("*") + stored, fixture->GetRdmUidText());
        const wxString saved = Save();
        EmptyPool();
        Load(saved);
        EXPECT_EQ(wxString("*") + stored, OnlyFixture()->GetRdmUidText());
    }
}
