#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "common/Print/poPrintSheet.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"

#include <wx/listctrl.h>
#include <wx/xml/xml.h>

namespace
{
using R = luSimRdmResponder;
typedef R::Plan Plan;

// Devices behind a show node whose port reads sensor values as part of
// loading (RDM mode 2), discovered and loaded through the real socket.
struct RdmUnread : poNetworkItemFixture, poRdmNodeHarness
{
    using poRdmNodeHarness::Run;

    RdmUnread() : poRdmNodeHarness(m_Pool, nullptr, 2) {}

    static wxString ListText(poRdmDevice* device, const wxString& key)
    {
        wxListItem item;
        device->GetListItem(key, &item);
        return item.GetText();
    }

    // The device's cells on the print sheet, in its column order.
    static std::vector<wxString> PrintedRow(poRdmDevice* device)
    {
        const poSheetText sheet =
            poPrintSheet("Show", nullptr).BuildSheet(std::vector<luObjectWithProperties*>{device}, false, "today");
        if (sheet.m_Sections.size() != 1 || sheet.m_Sections[0].m_Rows.size() != 1)
            return {};
        return sheet.m_Sections[0].m_Rows[0];
    }
};

constexpr size_t kPrintedAddress = 7;

Plan Never()
{
    Plan plan;
    plan.m_Kind = Plan::Kind::Never;
    return plan;
}

Plan Refused()
{
    Plan plan;
    plan.m_Kind = Plan::Kind::Nack;
    plan.m_NackReason = R::kNackUnknownPid;
    return plan;
}

Plan Broken(Plan::Fault fault, std::vector<uint8_t> data = {})
{
    Plan plan;
    plan.m_Fault = fault;
    plan.m_Data = std::move(data);
    return plan;
}
} // namespace

// A device that never delivered its device information (silent, refusing,
// or answering what cannot be read) shows its DMX address and footprint as
// not read, wherever they are shown, as it shows its other fields; it
// never shows an address 1 and a footprint 1 it did not report.
TEST_F(RdmUnread, ADeviceWithoutItsDeviceInformationShowsAddressAndFootprintAsNotRead)
{
    struct Case
    {
        const char* m_What;
        uint64_t m_Uid;
        Plan m_Plan;
    };
    const Case kCases[] = {
        {"silent", 0x4C5300000201ull, Never()},
        {"refusing", 0x4C5300000202ull, Refused()},
        {"three bytes of device information", 0x4C5300000203ull, Broken(Plan::Fault::ReplaceData, {1, 0, 4})},
        {"wrong checksum", 0x4C5300000204ull, Broken(Plan::Fault::WrongChecksum)},
        {"cut short", 0x4C5300000205ull, Broken(Plan::Fault::Short)},
    };
    for (const Case& c : kCases)
    {
        R& responder = AddResponder(c.m_Uid);
        responder.EquipFully();
        responder.SetPlan(R::DEVICE_INFO, c.m_Plan);
    }
    DiscoverAndLoad();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_What);
        poRdmDevice* device = DeviceFor(c.m_Uid);
        ASSERT_NE(nullptr, device);
        ASSERT_EQ(nullptr, device->GetLibDevice()) << "the device information was read after all";
        EXPECT_EQ("N/A", device->GetValueString("GenericManufacturer")) << "as the other fields show";
        EXPECT_EQ("N/A", device->GetValueString("InfoAddress"));
        EXPECT_EQ("N/A", device->GetValueString("InfoFootprint"));
        EXPECT_EQ("N/A", ListText(device, "InfoAddress"));
        EXPECT_EQ("N/A", ListText(device, "InfoFootprint"));
        const std::vector<wxString> printed = PrintedRow(device);
        ASSERT_GT(printed.size(), kPrintedAddress);
        EXPECT_EQ("N/A", printed[kPrintedAddress]);
        EXPECT_EQ(0u, device->GetDmxAddress()) << "no address for a match to follow";
    }
    // The show keeps its node and none of what discovery finds again: a
    // number never read cannot be saved as if it were.
    wxXmlDocument document;
    poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
    const std::string bytes = poShowFile::ToBytes(document);
    EXPECT_NE(std::string::npos, bytes.find("RDM Node"));
    EXPECT_EQ(std::string::npos, bytes.find("RDM_Device"));
    EXPECT_EQ(std::string::npos, bytes.find("N/A"));
    wxXmlDocument opened;
    EXPECT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), true, &opened));
}

// Sensors show "N/A" until their first reading, and keep it while the
// device refuses to read them; once read, the value shows as before.
TEST_F(RdmUnread, ASensorShowsNotReadUntilItsValueComes)
{
    const uint64_t kRefusing = 0x4C5300000301ull;
    const uint64_t kAnswering = 0x4C5300000302ull;
    R& refusing = AddResponder(kRefusing);
    refusing.EquipFully();
    refusing.SetPlan(R::SENSOR_VALUE, Refused());
    AddResponder(kAnswering).EquipFully();
    DiscoverAndLoad();

    poRdmDevice* silentSensors = DeviceFor(kRefusing);
    ASSERT_NE(nullptr, silentSensors);
    ASSERT_EQ(poRdmDevice::kLoaded, silentSensors->GetLoadState());
    EXPECT_NE(0u, refusing.RequestedPids().size());
    const poSensorProperty& sensors = silentSensors->GetSensors();
    ASSERT_EQ(2u, sensors.GetValueCount());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(sensors.IsSensorRead(i)) << i;
        EXPECT_EQ("N/A", sensors.GetSensorValueText(i)) << i;
    }
    EXPECT_EQ("N/A | N/A", silentSensors->GetValueString("InfoSensors"));
    EXPECT_EQ("N/A | N/A", ListText(silentSensors, "InfoSensors"));
    EXPECT_EQ("Last Update: \n\nBase Temperature: N/A\nSupply: N/A", silentSensors->GetSensorInfoText());
    // What it did report shows as read.
    EXPECT_EQ("1", silentSensors->GetValueString("InfoAddress"));
    EXPECT_EQ("4", silentSensors->GetValueString("InfoFootprint"));
    const std::vector<wxString> printed = PrintedRow(silentSensors);
    ASSERT_GT(printed.size(), kPrintedAddress);
    EXPECT_EQ("1", printed[kPrintedAddress]);

    poRdmDevice* answering = DeviceFor(kAnswering);
    ASSERT_NE(nullptr, answering);
    EXPECT_EQ("42.00 C | 230.00 V (DC)", answering->GetValueString("InfoSensors"));
    EXPECT_TRUE(answering->GetSensors().IsSensorRead(0));

    // Refresh Properties forgets the readings: not read again until they come.
    ASSERT_TRUE(answering->RefreshValues(false));
    EXPECT_EQ("", answering->GetValueString("InfoSensors"));
    RunUntilQuiet();
    EXPECT_EQ("42.00 C | 230.00 V (DC)", answering->GetValueString("InfoSensors"));
}
