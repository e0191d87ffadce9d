/*
 * Tests the reading of manufacturer-specific PID definitions from an XML file and the store that
 * keeps them. The loader picks one manufacturer by its id, turns its child elements into
 * parameters with fields, and reports its progress or the reason for giving up in a trace text.
 * Size and nesting limits turn away files before they can do harm as a parsed tree. The store
 * calls a loader on the first request for a manufacturer and remembers both what was found and
 * what was missing. Tracing is switched off during the tests and on again afterwards, while the
 * copied trace text still fills.
 */
#include "Library/object/luTrace.h"
#include "common/Program/poGlobals.h"
#include "common/RDM/poRdmManSpecificLibrary.h"
#include "common/RDM/poRdmManSpecificLoader.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstring>
#include <string>

namespace
{
// A manufacturer with the parameter shapes the library knows.
const char* const kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<ManufacturerPIDs version="1.2">
  <Other ID="19541" Name="Not a manufacturer"/>
  <Manufacturer ID="019541" Name="Leading zero"/>
  <Manufacturer ID="19541" Name="Acme Light">
    <PID Value="32769" Name="PAN_TILT_SPEED" GetSubDeviceRange="ROOT_OR_SUBDEVICE" SetSubDeviceRange="ONLY_SUBDEVICES">
      <GetRequest/>
      <GetResponse>
        <Field Type="UINT8" Name="speed" Max_Size="1" Min_Size="1" Multiplier="-2">
          <Label Value="0" Name="OFF"/>
          <Label Value="1" Name="ON"/>
          <Range Min="5" Max="10"/>
          <Range Max="20"/>
          <Note>ignored</Note>
        </Field>
        <Field Type="FLOAT" Name="ratio" Max_Size="4">
          <Label Value="1" Name="ONE"/>
          <Range Min="1" Max="2"/>
        </Field>
        <Field Type="STRING" Name="TEXT"/>
      </GetResponse>
      <SetRequest>
        <Field Type="INT32" Name="offset"/>
      </SetRequest>
      <Description>adds nothing</Description>
    </PID>
    <AnyName Value="32770" Name="lamp_on_mode" GetSubDeviceRange="root_device" SetSubDeviceRange="ROOT_OR_ALL_SUBDEVICE"/>
  </Manufacturer>
  <Manufacturer ID="19541" Name="Second of the same id">
    <PID Value="40000" Name="NEVER_READ"/>
  </Manufacturer>
  <Manufacturer ID="100" Name="Small">
    <PID Value="  +33000xyz" Name="A"/>
  </Manufacturer>
</ManufacturerPIDs>
)";

struct PidLibrary : ::testing::Test
{
    PidLibrary() { luTraceEnable(false); }
    ~PidLibrary() override { luTraceEnable(true); }

    // The library file in the folder, read for the manufacturer.
    std::unique_ptr<poRdmLibManSpecific> LoadText(const std::string& text, int id)
    {
        // Emptied for each load, so a test compares the messages of one load only. Tests that call
        // the loader directly have to clear it themselves.
        trace.clear();
        return poRdmManSpecificLoader::Load(folder.Put(poRdmManSpecificLoader::kFileName, text), id, &trace);
    }

    luTemporaryFolder folder;
    wxString trace;
};
} // namespace

TEST_F(PidLibrary, ReadsTheFirstManufacturerOfTheId)
{
    // Three near misses surround the match: an element of another name, an id with a leading zero,
    // and a later manufacturer of the same id. The first exact match ends the search, so PID 40000
    // of the later one is not found.
    std::unique_ptr<poRdmLibManSpecific> acme = LoadText(kLibrary, 19541);
    ASSERT_NE(nullptr, acme);
    EXPECT_EQ("Acme Light", acme->m_Name);
    EXPECT_EQ(19541, acme->m_ManufacturerID);
    ASSERT_EQ(2u, acme->m_Parameters.size());
    // The four field lines are the three response fields, including the one of unknown type, and
    // the one field of the set request. The empty GetRequest makes a field too but leaves no line.
    EXPECT_EQ("Manufacturer Specific PIDs version: 1.2\nFound Manufacturer: Acme Light\n"
              "Added Field\nAdded Field\nAdded Field\nAdded Field\nAdded PID: 32769\nAdded PID: 32770\n",
              trace);
    EXPECT_EQ(nullptr, acme->FindParameter(40000));

    const poRdmLibManSpecificParameter& speed = *acme->m_Parameters[0];
    EXPECT_EQ(32769, speed.m_Pid);
    EXPECT_EQ("Pan tilt speed", speed.m_Name);
    EXPECT_EQ(ROOT_OR_SUBDEVICE, speed.m_GetSubDeviceRange);
    EXPECT_EQ(ONLY_SUBDEVICES, speed.m_SetSubDeviceRange);
    // An empty request element: one field without data.
    ASSERT_EQ(1u, speed.m_GetRequest.size());
    EXPECT_EQ(poRDM_FIELD_NONE, speed.m_GetRequest[0]->m_Type);
    // The element is absent from the XML, so the list stays empty; only an element that is present
    // but empty gets the field without data.
    EXPECT_TRUE(speed.m_SetResponse.empty());
    ASSERT_EQ(1u, speed.m_SetRequest.size());
    EXPECT_EQ(poRDM_FIELD_INT32, speed.m_SetRequest[0]->m_Type);
    EXPECT_EQ("Offset", speed.m_SetRequest[0]->m_Name);

    // The FLOAT field has an unknown type but still takes a place in the list, so the text after
    // it stays at index 2.
    ASSERT_EQ(3u, speed.m_GetResponse.size());
    const poRdmLibManSpecificParameterField& field = *speed.m_GetResponse[0];
    EXPECT_EQ(poRDM_FIELD_UINT8, field.m_Type);
    EXPECT_EQ("Speed", field.m_Name);
    EXPECT_EQ(1, field.m_MaxSize);
    EXPECT_EQ(1, field.m_MinSize);
    EXPECT_EQ(-2, field.m_Multiplier);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces. Label values and names are parallel lists, with 0 belonging to "Off" and 1 to "On".
    EXPECT_EQ((std::vector<int32_t>{0, 1}), field.m_LabelValues);
    ASSERT_EQ(2u, field.m_LabelNames.GetCount());
    EXPECT_EQ("Off", field.m_LabelNames[0]);
    EXPECT_EQ("On", field.m_LabelNames[1]);
    // A later range overwrites bound by bound.
    EXPECT_EQ(5, field.m_RangeMin);
    EXPECT_EQ(20, field.m_RangeMax);

    // An unknown type keeps every default, whatever the element holds.
    const poRdmLibManSpecificParameterField& unknown = *speed.m_GetResponse[1];
    EXPECT_EQ(poRDM_FIELD_NONE, unknown.m_Type);
    EXPECT_EQ("", unknown.m_Name);
    EXPECT_TRUE(unknown.m_LabelValues.empty());
    EXPECT_EQ(0u, unknown.m_LabelNames.GetCount());
    EXPECT_EQ(-1, unknown.m_RangeMin);
    EXPECT_EQ(-1, unknown.m_RangeMax);
    EXPECT_EQ(-1, unknown.m_MaxSize);

    const poRdmLibManSpecificParameterField& text = *speed.m_GetResponse[2];
    EXPECT_EQ(poRDM_FIELD_STRING, text.m_Type);
    EXPECT_EQ(-1, text.m_RangeMin);
    EXPECT_EQ(-1, text.m_RangeMax);
    EXPECT_EQ(-1, text.m_MinSize);
    // A missing multiplier reads as 0, whereas missing sizes and range bounds read as -1, so "not
    // given" has a different value here.
    EXPECT_EQ(0, text.m_Multiplier);

    // Any element name is a parameter; a lower-case range word is not one.
    const poRdmLibManSpecificParameter& lamp = *acme->m_Parameters[1];
    EXPECT_EQ(&lamp, acme->FindParameter(32770));
    EXPECT_EQ("Lamp on mode", lamp.m_Name);
    EXPECT_EQ(ROOT_DEVICE, lamp.m_GetSubDeviceRange);
    EXPECT_EQ(ROOT_OR_ALL_SUBDEVICE, lamp.m_SetSubDeviceRange);
    EXPECT_TRUE(lamp.m_GetRequest.empty());
}

TEST_F(PidLibrary, IdsMatchOnlyAsWrittenInDecimal)
{
    std::unique_ptr<poRdmLibManSpecific> small = LoadText(kLibrary, 100);
    ASSERT_NE(nullptr, small);
    // The parameter's Value is read leniently, unlike the manufacturer's ID, which has to match
    // the decimal text exactly.
    ASSERT_EQ(1u, small->m_Parameters.size());
    // A lenient number: blanks and a sign, then digits up to the first other.
    EXPECT_EQ(33000, small->m_Parameters[0]->m_Pid);
    // 19541 written as 019541 is not manufacturer 19541's, nor 0x4C55 ...
    EXPECT_EQ(nullptr, LoadText(kLibrary, 0x4C55 + 1));
    // 0x4C55 is 19541, so the id asked for is 19542, which no element carries. The file itself was
    // usable, so the trace has its version line and simply no line for a found manufacturer.
    EXPECT_EQ("Manufacturer Specific PIDs version: 1.2\n", trace);
    // Read as numbers, all three would be 7. The blank, the sign and the leading zero each prevent
    // the match because the texts are compared.
    EXPECT_EQ(nullptr, LoadText("<ManufacturerPIDs><Manufacturer ID=\" 7\"/><Manufacturer ID=\"+7\"/>"
                                "<Manufacturer ID=\"07\"/></ManufacturerPIDs>",
                                7));
}

TEST_F(PidLibrary, FilesItCannotUseGiveTheirTrace)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* trace;
    };
    // Well-formed XML with 100 elements nested inside the root, so the nesting is what gets it
    // refused and not a syntax error.
    const std::string deep = []
    {
        std::string nested = "<ManufacturerPIDs>";
        for (int i = 0; i < 100; ++i)
            nested += "<a>";
        for (int i = 0; i < 100; ++i)
            nested += "</a>";
        return nested + "</ManufacturerPIDs>";
    }();
    // An unreadable file and a wrong root name give different messages, and the root name is
    // compared with its case: "Pids" is not "PIDs". In the UTF-8 case 0xC3 announces a second byte
    // that 0x28 cannot be. The last file is usable but holds only manufacturer 2, so loading 1
    // gives nothing after the version line, which stays blank without the attribute.
    const Case kCases[] = {
        {"empty", "", "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"broken", "<ManufacturerPIDs><Manufacturer ID=\"1\">",
         "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"not xml", "fixture.txt", "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"bad utf-8", "<ManufacturerPIDs version=\"\xC3\x28\"/>",
         "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"wrong root", "<ManufacturerPids version=\"1\"><Manufacturer ID=\"1\"/></ManufacturerPids>",
         "Incorrect Root name\n"},
        {"deep", deep, "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"entity",
         "<!DOCTYPE ManufacturerPIDs [<!ENTITY e \"<a><a></a></a>\">]><ManufacturerPIDs>&e;"
         "</ManufacturerPIDs>",
         "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"no version", "<ManufacturerPIDs><Manufacturer ID=\"2\"/></ManufacturerPIDs>",
         "Manufacturer Specific PIDs version: \n"},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(nullptr, LoadText(c.text, 1)) << c.name;
        EXPECT_EQ(c.trace, trace) << c.name;
    }
    trace.clear();
    // A path where nothing exists reports "Could not find", which sets it apart from a file that
    // is there but cannot be used.
    EXPECT_EQ(nullptr, poRdmManSpecificLoader::Load(folder.Path("missing.xml"), 1, &trace));
    EXPECT_EQ("Could not find ManufacturerSpecificPIDs.xml\n", trace);
    // A folder in the file's place is never read.
    trace.clear();
    // The folder exists, so the message is the one for a failed load and not the one for a missing
    // file.
    ASSERT_TRUE(wxFileName::Mkdir(folder.Path("dir.xml")));
    EXPECT_EQ(nullptr, poRdmManSpecificLoader::Load(folder.Path("dir.xml"), 1, &trace));
    EXPECT_EQ("Could not load ManufacturerSpecificPIDs.xml\n", trace);
}

TEST_F(PidLibrary, FileAboveTheSizeLimitIsNotRead)
{
    std::string text = "<ManufacturerPIDs><Manufacturer ID=\"1\" Name=\"Big\"/>";
    // Blanks between elements are valid XML and manufacturer 1 is present, so without the limit
    // this would load. The padding alone reaches the limit, and the tags around it push the file
    // over.
    text += std::string(poRdmManSpecificLoader::kMaxFileBytes, ' ');
    text += "</ManufacturerPIDs>";
    EXPECT_EQ(nullptr, LoadText(text, 1));
    EXPECT_EQ("Could not load ManufacturerSpecificPIDs.xml\n", trace);
}

TEST_F(PidLibrary, MillionDeepFileIsRefusedWithoutCrash)
{
    // Parsed, such a tree would take the program down when it is freed.
    std::string text = "<ManufacturerPIDs><Manufacturer ID=\"1\">";
    for (int i = 0; i < 1000000; ++i)
        text += "<a>";
    // The million tags are also left open, so the trace is the same as for a broken file. What
    // counts is that the call returns at all.
    EXPECT_EQ(nullptr, LoadText(text, 1));
    EXPECT_EQ("Could not load ManufacturerSpecificPIDs.xml\n", trace);
}

TEST_F(PidLibrary, NestingScanSkipsWhatIsNotATag)
{
    struct Case
    {
        const char* text;
        // The greatest number of elements that may be open at once; reaching it is allowed, and
        // one more is too deep.
        int maxDepth;
        bool tooDeep;
    };
    // An element closed in its own tag adds no depth, and siblings do not add up. The quoted '/'
    // and '>' must not end or close a tag: the same text passes with 3 and fails with 2, so its
    // depth is exactly 3. Tags inside comments and CDATA do not count. A DOCTYPE is refused even
    // with a limit of 64 and a single element. An unfinished tag counts as open, so "<a><b"
    // exceeds 1.
    const Case kCases[] = {
        {"<a><b><c/></b></a>", 2, false},
        {"<a><b><c></c></b></a>", 2, true},
        {"<a><b/><b/><b/></a>", 2, false},
        {"<a x=\"/\"><b y='>'><c></c></b></a>", 3, false},
        {"<a x=\"/\"><b y='>'><c></c></b></a>", 2, true},
        {"<?xml version=\"1.0\"?><!-- <a><a><a> --><a><![CDATA[<a><a>]]></a>", 1, false},
        {"<a><b></b><b></b></a>", 2, false},
        {"<!DOCTYPE a><a/>", 64, true},
        {"", 1, false},
        {"<a", 1, false},
        {"<a><b", 1, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.tooDeep, poRdmManSpecificLoader::NestsTooDeep(c.text, std::strlen(c.text), c.maxDepth))
            << c.text;
}

TEST(PidLibraryText, DisplayNamesAndNumbers)
{
    // The first character is raised, the others are lowered, and underscores become blanks. In
    // "_x" the underscore is the first character, so the x stays small.
    const struct
    {
        const char* text;
        const char* name;
    } kNames[] = {
        {"PAN_TILT_SPEED", "Pan tilt speed"},
        {"LAMP_ON_MODE", "Lamp on mode"},
        {"ON", "On"},
        {"_x", " x"},
        {"", ""},
        {"already Fine", "Already fine"},
    };
    for (const auto& c : kNames)
        EXPECT_EQ(wxString::FromUTF8(c.name),
                  poRdmManSpecificLoader::MakeDisplayName(wxString::FromUTF8(c.text)));

    // Reading starts after leading blanks, takes an optional sign and stops at the first character
    // that is no digit, so "12 34" gives 12. The sign must touch the digits: "- 5" gives 0, as
    // does a text without a number. Values beyond int32 are held at the nearest bound instead of
    // wrapping.
    const struct
    {
        const char* text;
        // The lowest value is written as -2147483647 - 1 in the table because the literal
        // 2147483648 does not fit a 32-bit int.
        int32_t value;
    } kNumbers[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8x", 8},
        {"x8", 0},
        {"", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
        {"\t\n 12 34", 12},
    };
    for (const auto& c : kNumbers)
        EXPECT_EQ(c.value, poRdmManSpecificLoader::ReadNumber(c.text)) << c.text;
}

TEST(PidLibraryText, PathIsBesideTheFixtureLibrary)
{
    EXPECT_EQ("/data/lib/ManufacturerSpecificPIDs.xml",
              poRdmManSpecificLoader::GetLibraryPath("/data/show/../lib/fixture.txt"));
    // The expected path is made absolute from the current folder as well, so the test does not
    // depend on where it is run.
    wxFileName relative("Fixture Library/ManufacturerSpecificPIDs.xml");
    relative.MakeAbsolute();
    EXPECT_EQ(relative.GetFullPath(),
              poRdmManSpecificLoader::GetLibraryPath("./Fixture Library/fixture.txt"));
}

TEST(PidLibraryStore, MissingManufacturerIsAskedForOnce)
{
    luTraceEnable(false);
    int loads = 0;
    poRdmManSpecificLibrary library(
        [&loads](int id, wxString*) -> std::unique_ptr<poRdmLibManSpecific>
        {
            ++loads;
            if (id != 5)
                return nullptr;
            auto entry = std::make_unique<poRdmLibManSpecific>();
            entry->m_ManufacturerID = 5;
            auto parameter = std::make_unique<poRdmLibManSpecificParameter>();
            parameter->m_Pid = 0x8001;
            entry->m_Parameters.push_back(std::move(parameter));
            return entry;
        });
    wxString trace;
    library.SetTraceCopy(&trace);

    EXPECT_EQ(nullptr, library.FindManufacturer(9));
    EXPECT_EQ("Could not find this manufacturer\n", trace);
    EXPECT_EQ(nullptr, library.FindManufacturer(9));
    // The second request gets another message and no second load, because id 9 is already on the
    // list of missing manufacturers.
    EXPECT_EQ("Could not find this manufacturer\nThis manufacturer is not available\n", trace);
    EXPECT_EQ(1, loads);
    EXPECT_EQ((std::vector<int>{9}), library.GetMissingManufacturers());

    poRdmLibManSpecific* entry = library.FindManufacturer(5);
    ASSERT_NE(nullptr, entry);
    // The store keeps the entry and hands out the same pointer again. The two loads so far are one
    // for id 9 and one for id 5.
    EXPECT_EQ(entry, library.FindManufacturer(5));
    EXPECT_EQ(2, loads);
    EXPECT_EQ(entry->m_Parameters[0].get(), library.FindManufacturerPid(5, 0x8001));
    EXPECT_EQ(nullptr, library.FindManufacturerPid(5, 0x8002));
    EXPECT_EQ(nullptr, library.FindManufacturerPid(5, 0x8002));
    // PID 0x8002 was asked for twice but is noted once.
    EXPECT_EQ((std::vector<int>{0x8002}), entry->m_UndefinedPids);
    EXPECT_EQ(nullptr, library.FindManufacturerPid(9, 0x8001));
    // A PID lookup for a missing manufacturer goes through the same memory, so it causes no new
    // load either.
    EXPECT_EQ(2, loads);
    luTraceEnable(true);
}

TEST(PidLibraryStore, ReadsTheFileBesideTheFixtureLibrary)
{
    luTraceEnable(false);
    luTemporaryFolder folder;
    ASSERT_TRUE(folder.Write("lib/ManufacturerSpecificPIDs.xml",
                             "<ManufacturerPIDs><Manufacturer ID=\"12\" Name=\"Twelve\"><P Value=\"32768\"/>"
                             "</Manufacturer></ManufacturerPIDs>"));
    const wxString saved = g_FixtureLibraryLocation;
    // The store made without a loader finds its file through this global, so the location has to
    // be set before the first request.
    g_FixtureLibraryLocation = folder.Path("lib/fixture.txt");
    poRdmManSpecificLibrary library;
    poRdmLibManSpecific* entry = library.FindManufacturer(12);
    // The file is read once per manufacturer, so a file removed later
    // does not take away what was read.
    ASSERT_TRUE(wxRemoveFile(folder.Path("lib/ManufacturerSpecificPIDs.xml")));
    // Put back before the check of the entry, because a failed ASSERT leaves the test at once and
    // would carry the changed location into later tests.
    g_FixtureLibraryLocation = saved;
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Twelve", entry->m_Name);
    // The file is gone by now, so this answer can only come from what the first request kept.
    EXPECT_NE(nullptr, library.FindManufacturerPid(12, 32768));
    EXPECT_EQ(nullptr, library.FindManufacturer(13));
    luTraceEnable(true);
}
