/*
 * Checks how RDM device settings are saved to an XML profile file, found again by manufacturer,
 * model and software version, and sent back to devices. The file tests work on XML documents in a
 * temporary folder. The fixture tests equip simulated responders, discover them, write or save a
 * profile, load it, and then compare the SET requests the responders took and the questions the
 * scripted prompt recorded. Responders have to be set up before discovery. Requests move only
 * while the harness ticks, so results are read after RunUntilQuiet.
 */
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"

#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "tests/common/PoltraObjects/Rdm/poRdmManSpecificHarness.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/datetime.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using H = poRdmProfileHandler;
using R = luSimRdmResponder;

// A prompt that does something (deletes a device) while a question is
// open, then answers as scripted.
class ActingPrompt : public luScriptedPrompt
{
public:
    // Runs the pending action first and answers afterwards, so whatever the action deletes is gone
    // by the time the caller gets its answer.
    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override
    {
        if (m_WhileAsked)
        {
            // Copied and cleared before the call: the action runs for one question only, even if
            // it opens another, and the function object stays alive while it runs.
            std::function<void()> act = m_WhileAsked;
            m_WhileAsked = nullptr;
            act();
        }
        return luScriptedPrompt::ShowMessage(parent, message, caption, style);
    }
    // Empty means the prompt just answers as scripted. A test sets it anew for each question it
    // wants to act on.
    std::function<void()> m_WhileAsked;
};

// The first line of a written profile file, line break included; the expected texts are compared
// byte for byte.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Adds to the harness what profile tests repeat: responders of a chosen model, a profile file
// around a given body, and counts of what a responder was asked.
struct RdmProfileHandler : poRdmManSpecificHarness
{
    // A responder of a model and software version.
    R& Model(uint64_t uid, uint16_t model, uint32_t version, const char* description)
    {
        // To be called before DiscoverAndLoad, as the devices learn model and version from the
        // responder's answers.
        R& responder = AddRichResponder(uid);
        responder.m_Root.m_ModelId = model;
        responder.m_Root.m_SoftwareVersion = version;
        responder.m_Root.m_ModelDescription = description;
        return responder;
    }

    // The body holds the Manufacturer elements; declaration and root are put around it. The ASSERT
    // leaves only this helper, so after a failed write the test itself still goes on.
    void WriteProfiles(const std::string& body)
    {
        ASSERT_TRUE(m_Folder.Write("profiles.rqv", std::string(kDeclaration) +
                                                       "<Poltra_RDM_Fixture_Profiles version=\"1.0\">\n" + body +
                                                       "</Poltra_RDM_Fixture_Profiles>\n"));
    }

    // The data of each SET of a PID, in the order taken. An empty result means none was sent, so
    // comparing with a one-element list also rules out repeats.
    std::vector<std::vector<uint8_t>> Sets(const R& responder, uint16_t pid) const
    {
        std::vector<std::vector<uint8_t>> data;
        for (const R::Message& message : Taken(responder, R::kSet, pid))
            data.push_back(message.m_Data);
        return data;
    }

    // Device info is asked again on a reload, so a count that has grown since before a load shows
    // that the device was read again.
    size_t Reads(const R& responder) const { return Taken(responder, R::kGet, R::DEVICE_INFO).size(); }

    // LoadProfiles only starts the requests; the ticks in RunUntilQuiet carry them to the
    // responders. Without them the checks after a load would find nothing.
    void Load(std::vector<poRdmDevice*> devices)
    {
        H handler(nullptr);
        handler.LoadProfiles(devices);
        RunUntilQuiet();
    }

    ActingPrompt m_Prompt;
};

using Bytes = std::vector<std::vector<uint8_t>>;
} // namespace

TEST(RdmProfileFile, EntriesStandByManufacturerModelAndVersionWithAllAfterThoseThere)
{
    luTemporaryFolder folder;
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, H::kRootName);
    root->AddAttribute("version", H::kVersion);
    document.SetRoot(root);

    // Files one entry by finding or creating its manufacturer and then its device type. The
    // version is passed on its own, and -1 stands for "All"; the record's own version stays 1 and
    // does not appear in the file.
    const auto add = [root](uint16_t manufacturer, uint16_t model, long long version, const char* maker,
                            const char* name)
    {
        poRdmLibDevice record(manufacturer, model, 1, 1);
        record.m_ManufacturerLabel = maker;
        record.m_ModelDescription = name;
        H::FindDeviceTypeElement(H::FindManufacturerElement(root, record, true), record, version, true);
    };
    // The Spot entries arrive as 7, 3, All, 9. 3 goes before 7, All goes behind the versions
    // already there, and 9 goes behind All, which gives 3, 7, All, 9.
    add(0x4C53, 0x0100, 7, "Sim Maker", "Spot");
    add(0x4C53, 0x0100, 3, "Sim Maker", "Spot");
    add(0x4C53, 0x0100, -1, "Sim Maker", "Spot");
    add(0x4C53, 0x0100, 9, "Sim Maker", "Spot");
    add(0x4C53, 0x0100, 3, "Sim Maker", "Spot"); // there already
    add(0x4C53, 0x0020, 1, "Sim Maker", "Wash");
    add(0x4C53, 0x0200, -1, "Sim Maker", "Beam");
    add(0x0010, 0x0001, 2, "Early & Co", "Par");
    add(0xFFFF, 0x0001, -1, "Late", "Strip");
    ASSERT_TRUE(H::WriteProfileFile(document, folder.Path("order.rqv")));

    // IDs are four hex digits and sort upwards whatever the order of adding: 0010 is written
    // before 4C53 although it was added later. The second request for version 3 left no second
    // element.
    EXPECT_EQ(std::string(kDeclaration) +
                  "<Poltra_RDM_Fixture_Profiles version=\"1.0\">\n"
                  "  <Manufacturer ID=\"0010\" Name=\"Early &amp; Co\">\n"
                  "    <DeviceType ID=\"0001\" Name=\"Par\" Version=\"2\"/>\n"
                  "  </Manufacturer>\n"
                  "  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0020\" Name=\"Wash\" Version=\"1\"/>\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"3\"/>\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"7\"/>\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\"/>\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"9\"/>\n"
                  "    <DeviceType ID=\"0200\" Name=\"Beam\" Version=\"All\"/>\n"
                  "  </Manufacturer>\n"
                  "  <Manufacturer ID=\"FFFF\" Name=\"Late\">\n"
                  "    <DeviceType ID=\"0001\" Name=\"Strip\" Version=\"All\"/>\n"
                  "  </Manufacturer>\n"
                  "</Poltra_RDM_Fixture_Profiles>\n",
              folder.Read("order.rqv"));

    // A version of its own is found before "All"; another falls back to it.
    poRdmLibDevice three(0x4C53, 0x0100, 3, 1);
    poRdmLibDevice four(0x4C53, 0x0100, 4, 1);
    EXPECT_EQ("3", H::FindDeviceProfile(root, three)->GetAttribute("Version"));
    // Versions 3, 7 and 9 have entries of their own, but 4 does not take the nearest one; it gets
    // "All".
    EXPECT_EQ("All", H::FindDeviceProfile(root, four)->GetAttribute("Version"));
    // Differs from a listed manufacturer by one, which is enough to find nothing.
    poRdmLibDevice unknown(0x4C54, 0x0100, 3, 1);
    EXPECT_EQ(nullptr, H::FindDeviceProfile(root, unknown));
}

TEST(RdmProfileFile, OnlyAProfileFileIsRead)
{
    luTemporaryFolder folder;
    struct Case
    {
        const char* m_Name;
        std::string m_Text;
        bool m_Read;
    };
    // The root name and the version both have to match; well-formed XML alone is not enough.
    const Case kCases[] = {
        {"profile file", "<Poltra_RDM_Fixture_Profiles version=\"1.0\"/>", true},
        {"other version", "<Poltra_RDM_Fixture_Profiles version=\"1.1\"/>", false},
        {"other root", "<softpatch_template version=\"1.0\"/>", false},
        {"no XML", "Manufacturer,Model\n", false},
        {"empty", "", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        // A fresh document for each row, so nothing parsed earlier can make a later row pass.
        wxXmlDocument document;
        EXPECT_EQ(c.m_Read, H::ReadProfileFile(document, folder.Put("f.rqv", c.m_Text)));
    }
    wxXmlDocument document;
    EXPECT_FALSE(H::ReadProfileFile(document, folder.Path("missing.rqv")));
}

TEST(RdmProfileFile, DateIsFilledInWhereverItStands)
{
    const wxDateTime when(15, wxDateTime::Dec, 2026, 20, 30, 5);
    // Built with the locale's own date and time formats, so the expected text holds whatever the
    // locale is.
    const wxString stamp = when.Format("%x") + " " + when.Format("%X");
    EXPECT_EQ("Tested " + stamp, H::FillDate("Tested $DATE", when));
    EXPECT_EQ(stamp + "/" + stamp, H::FillDate("$DATE/$DATE", when));
    EXPECT_EQ("Truss 2", H::FillDate("Truss 2", when));
}

TEST_F(RdmProfileHandler, SavingListsThePidsInReverseLabelFirstAndSavingAgainReplaces)
{
    Model(kFirst, 0x0100, 3, "Spot");
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    // No file yet: nothing is saved.
    H handler(nullptr);
    EXPECT_FALSE(handler.SaveProfile(device, {0x0403}, wxString(), true));
    // The path is given without an extension, yet the file is found as profiles.rqv below, so
    // CreateProfileFile adds it. The full path is set again for the saves that follow.
    g_RdmFixtureProfilesLocation = m_Folder.Path("profiles");
    ASSERT_TRUE(handler.CreateProfileFile());
    g_RdmFixtureProfilesLocation = m_Folder.Path("profiles.rqv");
    ASSERT_EQ(std::string(kDeclaration) + "<Poltra_RDM_Fixture_Profiles version=\"1.0\"/>\n",
              m_Folder.Read("profiles.rqv"));

    // The request is only answered during the ticks, and the save below needs the value. The
    // responder holds 0x01, hence "1".
    device->RequestPidValue(0x8010);
    RunUntilQuiet();
    ASSERT_EQ("1", device->GetPidValueText(0x8010));
    // The list starts with the address and ends with the fan mode, and the file shows it
    // backwards. The label's value is the text passed here, with $DATE left unfilled, and not the
    // label the device holds.
    ASSERT_TRUE(handler.SaveProfile(
        device, {0x00F0, 0x00E0, 0x0600, 0x0601, 0x0602, 0x0403, 0x0404, 0x0501, 0x0500, 0x0082, 0x8010},
        "Tested $DATE", false));
    const std::string saved = m_Folder.Read("profiles.rqv");
    // The version attribute is the device's own software version, 3, and the library name FAN_MODE
    // appears as "Fan mode".
    EXPECT_EQ(std::string(kDeclaration) +
                  "<Poltra_RDM_Fixture_Profiles version=\"1.0\">\n"
                  "  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"3\">\n"
                  "      <PID Description=\"Fan mode\" Value=\"1\" PID=\"8010\"/>\n"
                  "      <PID Description=\"Label\" Value=\"Tested $DATE\" PID=\"0082\"/>\n"
                  "      <PID Description=\"DisplayInvert\" Value=\"0\" PID=\"0500\"/>\n"
                  "      <PID Description=\"DisplayLevel\" Value=\"255\" PID=\"0501\"/>\n"
                  "      <PID Description=\"LampOnMode\" Value=\"0\" PID=\"0404\"/>\n"
                  "      <PID Description=\"LampState\" Value=\"1\" PID=\"0403\"/>\n"
                  "      <PID Description=\"PanTiltSwap\" Value=\"0\" PID=\"0602\"/>\n"
                  "      <PID Description=\"TiltInvert\" Value=\"1\" PID=\"0601\"/>\n"
                  "      <PID Description=\"PanInvert\" Value=\"0\" PID=\"0600\"/>\n"
                  "      <PID Description=\"Personality\" Value=\"1\" PID=\"00E0\"/>\n"
                  "      <PID Description=\"StartAddress\" Value=\"1\" PID=\"00F0\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n"
                  "</Poltra_RDM_Fixture_Profiles>\n",
              saved);
    EXPECT_TRUE(H::HasProfile(g_RdmFixtureProfilesLocation, device));

    // The same model and version again: one DeviceType, the new PIDs only.
    ASSERT_TRUE(handler.SaveProfile(device, {0x0404}, wxString(), false));
    EXPECT_EQ(std::string(kDeclaration) +
                  "<Poltra_RDM_Fixture_Profiles version=\"1.0\">\n"
                  "  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"3\">\n"
                  "      <PID Description=\"LampOnMode\" Value=\"0\" PID=\"0404\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n"
                  "</Poltra_RDM_Fixture_Profiles>\n",
              m_Folder.Read("profiles.rqv"));

    // A file that is no profile file is left as it was.
    ASSERT_TRUE(m_Folder.Write("profiles.rqv", "not a profile"));
    // Refused because the file cannot be read as a profile; writing a new one over it would
    // destroy whatever it held.
    EXPECT_FALSE(handler.SaveProfile(device, {0x0404}, wxString(), false));
    EXPECT_EQ("not a profile", m_Folder.Read("profiles.rqv"));
    EXPECT_FALSE(H::HasProfile(g_RdmFixtureProfilesLocation, device));
}

TEST_F(RdmProfileHandler, AProfileOfOnlyOtherSettingsAsksNothingSendsItsSetsAndReloads)
{
    R& three = Model(kFirst, 0x0100, 3, "Spot");
    R& four = Model(kSecond, 0x0100, 4, "Spot");
    DiscoverAndLoad();
    WriteProfiles("  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"3\">\n"
                  "      <PID Description=\"Label\" Value=\"Tested $DATE\" PID=\"0082\"/>\n"
                  "      <PID Description=\"LampOnMode\" Value=\"2\" PID=\"0404\"/>\n"
                  "    </DeviceType>\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\">\n"
                  "      <PID Description=\"LampOnMode\" Value=\"3\" PID=\"0404\"/>\n"
                  "      <PID Description=\"FAN_MODE\" Value=\"0\" PID=\"8010\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n");
    // The responders keep every request since discovery, so the counts are taken now and compared
    // after the load.
    const size_t readsThree = Reads(three);
    const size_t readsFour = Reads(four);
    const size_t labelReads = Taken(three, R::kGet, R::DEVICE_LABEL).size();
    Load({DeviceFor(kFirst), DeviceFor(kSecond)});
    // Neither profile holds an address or a mode, so there is nothing to confirm.
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    // Version 3 has its own profile, version 4 takes "All".
    EXPECT_EQ(Bytes({{0x02}}), Sets(three, 0x0404));
    EXPECT_EQ(Bytes({{0x03}}), Sets(four, 0x0404));
    // The library declares the SET of this PID as a BOOL, so the value 0 goes out as one byte.
    EXPECT_EQ(Bytes({{0x00}}), Sets(four, 0x8010));
    // The label goes out dated and is read back; the file keeps "$DATE".
    const Bytes labels = Sets(three, 0x0082);
    ASSERT_EQ(1u, labels.size());
    const std::string label(labels[0].begin(), labels[0].end());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(0u, label.rfind("Tested ", 0));
    EXPECT_EQ(std::string::npos, label.find("$DATE"));
    EXPECT_GT(label.size(), std::string("Tested ").size());
    // Right after the SET of the label comes its GET.
    bool readBack = false;
    // Looks at neighbouring requests in pairs. Writing the bound as i + 1 keeps the loop from
    // running on an empty or one-entry list, where size() - 1 could wrap around.
    for (size_t i = 0; i + 1 < three.m_Requests.size(); ++i)
    {
        R::Message set;
        R::Message next;
        if (R::Parse(three.m_Requests[i].data(), three.m_Requests[i].size(), &set) == R::ParseResult::Ok &&
            set.m_CommandClass == R::kSet && set.m_Pid == R::DEVICE_LABEL &&
            R::Parse(three.m_Requests[i + 1].data(), three.m_Requests[i + 1].size(), &next) ==
                R::ParseResult::Ok)
            readBack = next.m_CommandClass == R::kGet && next.m_Pid == R::DEVICE_LABEL;
    }
    EXPECT_TRUE(readBack);
    // The reload reads the label too, so this growth alone would not prove a read-back; the
    // neighbouring pair above does.
    EXPECT_LT(labelReads, Taken(three, R::kGet, R::DEVICE_LABEL).size());
    EXPECT_NE(std::string::npos, m_Folder.Read("profiles.rqv").find("Tested $DATE"));
    EXPECT_LT(readsThree, Reads(three));
    EXPECT_LT(readsFour, Reads(four));
    // A setting the profile does not name is left alone on the device.
    EXPECT_TRUE(Sets(three, 0x00F0).empty());
}

TEST_F(RdmProfileHandler, AddressAndModeWaitForYesAndEachDeviceGetsItsOwn)
{
    R& spot = Model(kFirst, 0x0100, 3, "Spot");
    R& wash = Model(kSecond, 0x0200, 3, "Wash");
    R& beam = Model(kThird, 0x0300, 3, "Beam");
    DiscoverAndLoad();
    WriteProfiles("  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\">\n"
                  "      <PID Description=\"Personality\" Value=\"2\" PID=\"00E0\"/>\n"
                  "      <PID Description=\"StartAddress\" Value=\"100\" PID=\"00F0\"/>\n"
                  "    </DeviceType>\n"
                  "    <DeviceType ID=\"0200\" Name=\"Wash\" Version=\"All\">\n"
                  "      <PID Description=\"StartAddress\" Value=\"200\" PID=\"00F0\"/>\n"
                  "    </DeviceType>\n"
                  "    <DeviceType ID=\"0300\" Name=\"Beam\" Version=\"All\">\n"
                  "      <PID Description=\"LampOnMode\" Value=\"2\" PID=\"0404\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n");
    // The same device pointers serve both loads, so the devices have to survive the reload in
    // between.
    const std::vector<poRdmDevice*> devices = {DeviceFor(kFirst), DeviceFor(kSecond), DeviceFor(kThird)};

    // No: nothing of address or mode goes out; all are read again.
    m_Prompt.AnswerMessage(wxID_NO);
    const size_t readsWash = Reads(wash);
    Load(devices);
    // One question although two of the three devices have an address or mode to change.
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ("Warning, Mode or Address will be changed!", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_TRUE(Sets(spot, 0x00F0).empty());
    EXPECT_TRUE(Sets(spot, 0x00E0).empty());
    EXPECT_TRUE(Sets(wash, 0x00F0).empty());
    // The lamp setting does not depend on the answer: No holds back only address and mode.
    EXPECT_EQ(Bytes({{0x02}}), Sets(beam, 0x0404));
    EXPECT_LT(readsWash, Reads(wash));

    // Yes: each device its own profile's values, one question for all.
    m_Prompt.ClearQuestions();
    // The responders keep their earlier requests, but the first load sent no address or mode, so
    // the exact lists below can only come from this one.
    m_Prompt.AnswerMessage(wxID_YES);
    Load(devices);
    EXPECT_EQ(1u, m_Prompt.CountKind("message"));
    // Address 100 is 0x0064 and goes as a two-byte word; the personality is a single byte. The
    // wash below gets 200, 0x00C8, from its own profile.
    EXPECT_EQ(Bytes({{0x00, 0x64}}), Sets(spot, 0x00F0));
    EXPECT_EQ(Bytes({{0x02}}), Sets(spot, 0x00E0));
    EXPECT_EQ(Bytes({{0x00, 0xC8}}), Sets(wash, 0x00F0));
    EXPECT_TRUE(Sets(wash, 0x00E0).empty());
    EXPECT_TRUE(Sets(beam, 0x00F0).empty());
    EXPECT_TRUE(Sets(beam, 0x00E0).empty());
}

TEST_F(RdmProfileHandler, ADeviceDeletedWhileTheQuestionIsOpenIsSkipped)
{
    Model(kFirst, 0x0100, 3, "Spot");
    R& second = Model(kSecond, 0x0100, 3, "Spot");
    DiscoverAndLoad();
    WriteProfiles("  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\">\n"
                  "      <PID Description=\"StartAddress\" Value=\"100\" PID=\"00F0\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n");
    poRdmDevice* first = DeviceFor(kFirst);
    // Removes the first device from the pool while LoadProfiles still has it in its list, which is
    // what happens when a device disappears with the question on screen. The handler must not use
    // that pointer after the answer.
    m_Prompt.m_WhileAsked = [this, first] { m_Pool.Remove(first, true, true, true); };
    m_Prompt.AnswerMessage(wxID_YES);
    H handler(nullptr);
    // Called directly rather than through Load, so that the check for the first device comes
    // before any further tick.
    handler.LoadProfiles({first, DeviceFor(kSecond)});
    EXPECT_EQ(nullptr, DeviceFor(kFirst));
    RunUntilQuiet();
    // Losing one device does not end the load: the second still gets address 100.
    EXPECT_EQ(Bytes({{0x00, 0x64}}), Sets(second, 0x00F0));
}

TEST_F(RdmProfileHandler, ModelsWithoutAProfileAreListedOnce)
{
    Model(kFirst, 0x0100, 3, "Spot");
    Model(kSecond, 0x0100, 3, "Spot");
    Model(kThird, 0x0200, 3, "Wash");
    DiscoverAndLoad();
    WriteProfiles("  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0200\" Name=\"Wash\" Version=\"All\">\n"
                  "      <PID Description=\"LampOnMode\" Value=\"2\" PID=\"0404\"/>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n");
    Load({DeviceFor(kFirst), DeviceFor(kSecond), DeviceFor(kThird)});
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    // Two Spots share one line, and the Wash is absent because it has a profile. The version shown
    // is 1.0.0, not the number 3 that Model sets.
    EXPECT_EQ("Could not find a RDM Fixture Profile for:\nSim Maker - Spot - 1.0.0\n",
              m_Prompt.GetQuestions()[0].m_Message);
    m_Prompt.ClearQuestions();
    Load({DeviceFor(kThird)});
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(RdmProfileHandler, MixedDevicesAreToldApartByManufacturerModelAndVersion)
{
    Model(kFirst, 0x0100, 3, "Spot");
    Model(kSecond, 0x0200, 3, "Wash");
    Model(kThird, 0x0100, 3, "Spot");
    DiscoverAndLoad();
    poRdmDevice* spot = DeviceFor(kFirst);
    poRdmDevice* wash = DeviceFor(kSecond);
    poRdmDevice* other = DeviceFor(kThird);
    EXPECT_TRUE(H::AreAlike({spot, other}));
    EXPECT_FALSE(H::AreAlike({spot, wash, other}));
    // The first device decides what counts as alike; the matching ones keep their order and the
    // rest are dropped.
    EXPECT_EQ(std::vector<poRdmDevice*>({spot, other}), H::KeepLikeFirst({spot, wash, other}));
    // With the wash in front the two alike spots both go, so it is the first device that counts
    // and not the majority.
    EXPECT_EQ(std::vector<poRdmDevice*>({wash}), H::KeepLikeFirst({wash, spot, other}));
    EXPECT_TRUE(H::KeepLikeFirst({}).empty());
}

TEST_F(RdmProfileHandler, AValueOfSeveralFieldsIsSavedWholeAndLoadedFieldByField)
{
    Model(kFirst, 0x0100, 3, "Spot");
    R& second = Model(kSecond, 0x0100, 3, "Spot");
    DiscoverAndLoad();
    poRdmDevice* first = DeviceFor(kFirst);
    H handler(nullptr);
    ASSERT_TRUE(handler.CreateProfileFile());
    // The first device holds 05 06.
    first->RequestPidValue(0x8013);
    RunUntilQuiet();
    ASSERT_TRUE(handler.SaveProfile(first, {0x8013}, wxString(), true));
    const std::string file = m_Folder.Read("profiles.rqv");
    // The Value attribute repeats the first field only. The Field elements carry both, in the
    // order in which they are packed again on loading.
    EXPECT_NE(std::string::npos, file.find("<PID Description=\"Pair\" Value=\"5\" PID=\"8013\">\n"
                                           "        <Field Value=\"5\"/>\n"
                                           "        <Field Value=\"6\"/>\n"
                                           "      </PID>"))
        << file;

    // Index 3 is PID 0x8013 in AddRichResponder's list. With zeros there, the 05 06 below can only
    // come from the profile.
    second.m_ManufacturerPids[3].m_Value = {0x00, 0x00};
    Load({DeviceFor(kSecond)});
    // Both fields go in one SET of two bytes, not in one SET per field.
    EXPECT_EQ(Bytes({{0x05, 0x06}}), Sets(second, 0x8013));
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(RdmProfileHandler, EachFieldIsPackedWithItsOwnTypeAndAValueMissingFieldsIsNotSent)
{
    R& spot = Model(kFirst, 0x0100, 3, "Spot");
    // A model that declares 1 byte for 0x8013: the library's two fields
    // still go whole, as the PID's dialog sends them.
    R& wash = Model(kSecond, 0x0200, 3, "Wash");
    // Index 3 is again PID 0x8013. The change has to come before discovery, when the device learns
    // the declared size.
    wash.m_ManufacturerPids[3].m_PdlSize = 1;
    DiscoverAndLoad();
    // 0x8011 sets a UINT16 level and a UINT8 channel; 0x8013 two UINT8
    // values, of which a file written before fields were kept holds one.
    WriteProfiles("  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                  "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\">\n"
                  "      <PID Description=\"CHANNEL_LEVEL\" Value=\"513\" PID=\"8011\">\n"
                  "        <Field Value=\"513\"/>\n"
                  "        <Field Value=\"3\"/>\n"
                  "      </PID>\n"
                  "      <PID Description=\"PAIR\" Value=\"5\" PID=\"8013\"/>\n"
                  "    </DeviceType>\n"
                  "    <DeviceType ID=\"0200\" Name=\"Wash\" Version=\"All\">\n"
                  "      <PID Description=\"PAIR\" Value=\"7\" PID=\"8013\">\n"
                  "        <Field Value=\"7\"/>\n"
                  "        <Field Value=\"8\"/>\n"
                  "      </PID>\n"
                  "    </DeviceType>\n"
                  "  </Manufacturer>\n");
    Load({DeviceFor(kFirst), DeviceFor(kSecond)});
    // 513 is 0x0201, so the level takes the bytes 02 01 and the channel follows as 03. Packing
    // both fields as UINT16 would give four bytes.
    EXPECT_EQ(Bytes({{0x02, 0x01, 0x03}}), Sets(spot, 0x8011));
    EXPECT_TRUE(Sets(spot, 0x8013).empty());
    EXPECT_EQ(Bytes({{0x07, 0x08}}), Sets(wash, 0x8013));
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    const wxString told = m_Prompt.GetQuestions()[0].m_Message;
    // The profile's lone value 5 is not padded with a zero for the second field; nothing is sent
    // and the message gives both counts.
    EXPECT_NE(wxNOT_FOUND, told.Find("PAIR: the profile holds 1 of the 2 values it takes")) << told;
}

TEST_F(RdmProfileHandler, ValuesThatAreNotWholeNumbersOfTheirRangeAreNotSentAndToldOnceForTheLoad)
{
    R& one = Model(kFirst, 0x0100, 3, "Spot");
    R& two = Model(kSecond, 0x0100, 3, "Spot");
    DiscoverAndLoad();
    struct Case
    {
        const char* m_Description;
        const char* m_Pid;
        const char* m_Value;
    };
    // The devices hold lamp state 1, lamp-on mode 0, display invert 0,
    // level 255, pan invert 0, tilt invert 1, personality 1, address 1.
    const Case kRefused[] = {
        {"LampOnMode", "0404", "0x03"},
        {"LampState", "0403", ""},
        {"DisplayLevel", "0501", "300"},
        {"DisplayInvert", "0500", "-1"},
        {"PanInvert", "0600", "12abc"},
        {"PanTiltSwap", "0602", "1.5"},
        {"Personality", "00E0", "258"},
        {"StartAddress", "00F0", "513"},
        {"Label", "0082", "Checked on the FOH truss $DATE"},
    };
    // Tilt invert is the one good value, and it differs from the 1 the devices hold. It comes
    // first, with the refused ones after it.
    std::string body = "  <Manufacturer ID=\"4C53\" Name=\"Sim Maker\">\n"
                       "    <DeviceType ID=\"0100\" Name=\"Spot\" Version=\"All\">\n"
                       "      <PID Description=\"TiltInvert\" Value=\"0\" PID=\"0601\"/>\n";
    // The label's text is 30 bytes as written and would fit. 25 of them stand before $DATE, which
    // leaves 7 for a date and time, so it gets too long only when filled in.
    for (const Case& c : kRefused)
        body += std::string("      <PID Description=\"") + c.m_Description + "\" Value=\"" + c.m_Value +
                "\" PID=\"" + c.m_Pid + "\"/>\n";
    body += "    </DeviceType>\n  </Manufacturer>\n";
    WriteProfiles(body);
    // The profile names a personality and an address, so the question comes up even though both
    // values turn out to be refused.
    m_Prompt.AnswerMessage(wxID_YES);
    Load({DeviceFor(kFirst), DeviceFor(kSecond)});

    // The question, then one message for the whole load.
    ASSERT_EQ(2u, m_Prompt.CountKind("message"));
    // Index 0 is the question about address and mode; the refusals come after it.
    const wxString told = m_Prompt.GetQuestions()[1].m_Message;
    for (const Case& c : kRefused)
    {
        SCOPED_TRACE(c.m_Description);
        unsigned long pid = 0;
        // The profile file writes PIDs in hex without a prefix, hence base 16.
        ASSERT_TRUE(wxString(c.m_Pid).ToULong(&pid, 16));
        EXPECT_TRUE(Sets(one, static_cast<uint16_t>(pid)).empty());
        EXPECT_TRUE(Sets(two, static_cast<uint16_t>(pid)).empty());
        // Named once, though both devices refused it.
        const wxString line = wxString(c.m_Description) + ": ";
        EXPECT_NE(wxNOT_FOUND, told.Find(line)) << told;
        // Find gives the first place and rfind the last, so equal results mean the setting is
        // named exactly once.
        EXPECT_EQ(told.Find(line), told.rfind(line)) << told;
    }
    EXPECT_NE(wxNOT_FOUND, told.Find("\"0x03\" is not a whole number from 0 to 223")) << told;
    // The message quotes the text as it stands in the profile, with $DATE, so that it can be found
    // there.
    EXPECT_NE(wxNOT_FOUND, told.Find("\"Checked on the FOH truss $DATE\" with the date filled in is longer than "
                                     "the 32 bytes a device label holds"))
        << told;
    // A good value of the same profile still goes out.
    EXPECT_EQ(Bytes({{0x00}}), Sets(one, 0x0601));
    EXPECT_EQ(Bytes({{0x00}}), Sets(two, 0x0601));
}

TEST_F(RdmProfileHandler, AnEmptyTextAnswerIsAValue)
{
    // The PID added below is a string, data type 2, with an empty value. An answer without data
    // must not look like an answer that never came.
    R& spot = Model(kFirst, 0x0100, 3, "Spot");
    // A text the device holds empty: no save waits for it.
    spot.m_ManufacturerPids.push_back(ManPid(0x8016, 8, 2, 3, "NOTE", {}));
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    device->RequestPidValue(0x8016);
    // Asking is not enough: until the ticks below bring the answer, the value counts as missing.
    EXPECT_FALSE(device->HasPidValue(0x8016));
    RunUntilQuiet();
    // Known and empty at the same time, so whether a value is there must not be judged by its text
    // being empty.
    EXPECT_TRUE(device->HasPidValue(0x8016));
    EXPECT_TRUE(device->GetPidValueText(0x8016).empty());
    // The value is already there, so this is true without another tick.
    EXPECT_TRUE(device->AskPidValue(0x8016));
}
