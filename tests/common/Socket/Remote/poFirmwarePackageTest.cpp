// The firmware package check against a package served by a small HTTP
// server of the test on 127.0.0.1: the names read, the nodes found, and
// that the work folder is gone afterwards however the check ended.
#include "common/Socket/Remote/poFirmwarePackage.h"

#include "Library/Update/luDownloadProgress.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luHttpResponder.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScopedEnvironment.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
struct FirmwarePackage : poPoolFixture
{
    // The check's work folder lies below the temporary folder the
    // environment names: here a folder of the test, so that what is left
    // can be seen.
    FirmwarePackage() : m_Temporary("TMPDIR", std::string(m_TempRoot.GetPath().fn_str())) {}

    // Returns the created node so that a test can compare the very pointers the check reports. The
    // factory gives a network item for the type name, and the cast expects it to be a VRK node.
    poVRKNode* AddNode(const wxString& type, const wxString& name, const wxString& firmware)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type));
        EXPECT_NE(nullptr, node);
        node->SetName(name);
        node->SetSoftwareVersion(firmware);
        m_Pool.Add(node, true);
        return node;
    }

    // Has to come before the check, since the check fetches its package from this server. A later
    // call replaces the reply for the requests after it.
    void Serve(const std::string& body)
    {
        luHttpResponder::Reply reply;
        reply.m_Body = body;
        m_Server.SetReply(reply);
    }

    // Runs the check with its default limits. A test that needs other limits calls
    // poFirmwarePackage::Check itself.
    poFirmwarePackage::Outcome Check(luDownloadProgress* progress = nullptr)
    {
        return poFirmwarePackage::Check(m_Server.Url("/firmware/package.zip"), &m_NetworkItemList, progress);
    }

    // Must stay declared before m_Temporary: members are initialised in the order of their
    // declaration, and the constructor takes this folder's path for the environment variable. They
    // are destroyed in reverse, so the folder outlasts m_Temporary.
    luTemporaryFolder m_TempRoot;
    luScopedEnvironment m_Temporary;
    luHttpResponder m_Server;
    luScriptedPrompt m_Prompt;
};

// Looks at the temporary folder while the download runs.
class FolderWatch : public luDownloadProgress
{
public:
    // Keeps a reference only, so the folder must outlive the watch.
    explicit FolderWatch(const luTemporaryFolder& folder) : m_Folder(folder) {}
    // Each call overwrites what the one before saw, so the test reads the state at the last
    // progress report. The byte counts play no part.
    bool Update(uint64_t, int64_t) override
    {
        m_Seen = m_Folder.List();
        struct stat info;
        // The listing is expected to read like "poltra-firmware-.../package.zip", and the part
        // before the first slash is the work folder.
        const wxString work = m_Folder.Path(m_Seen.BeforeFirst('/'));
        // The mask drops the file type and keeps the permission bits. If the folder cannot be
        // examined the mode is 0, which cannot pass for the expected 0700. lstat looks at the
        // entry itself and would not follow a link.
        m_Mode = lstat(work.fn_str(), &info) == 0 ? info.st_mode & 07777 : 0;
        return true;
    }

    const luTemporaryFolder& m_Folder;
    wxString m_Seen;
    unsigned m_Mode = 0;
};

wxArrayString Strings(const std::vector<const char*>& texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.Add(text);
    return strings;
}
} // namespace

TEST_F(FirmwarePackage, KeysAndVersionsComeFromTheDfuFileNamesOnly)
{
    // A name is split at the underscore and the version ends at the next dot: "node8_12.dfu" gives
    // node8 and 12, "node6_2.1b.dfu" gives node6 and 2. "node2_5.DFU" is left out because the
    // ending is compared with its case.
    const poFirmwarePackage::Names names = poFirmwarePackage::ReadNames(
        Strings({"node8_12.dfu", "node3_7.dfu", "readme.txt", "node2_5.DFU", "node8.dfu", "node6_2.1b.dfu"}));
    EXPECT_EQ(Strings({"node8_12.dfu", "node3_7.dfu", "node8.dfu", "node6_2.1b.dfu"}), names.m_Files);
    // The three lists run in parallel, one index for one file. "node8.dfu" has no underscore, so
    // its whole name becomes the key and its version is empty, which keeps the indexes in step.
    EXPECT_EQ(Strings({"node8", "node3", "node8.dfu", "node6"}), names.m_Keys);
    EXPECT_EQ(Strings({"12", "7", "", "2"}), names.m_Versions);
}

TEST_F(FirmwarePackage, ThePackageListsTheMakerNodesItHoldsAFileForAndLeavesNothingBehind)
{
    poVRKNode* node8 = AddNode("VRK Poltra node8", "Stage Left", "V 3.10");
    AddNode("VRK Poltra node2", "Foyer", "V 1.00"); // only node2_5.DFU: wrong case
    poVRKNode* node3 = AddNode("VRK Poltra node3", "FOH", "V 2.00");
    poVRKNode* never = AddNode("VRK Poltra node4", "Dock", "-"); // never reported a firmware
    m_Pool.Add(new poNetworkItem, true);                         // no maker node
    // The third value of an entry is its Unix mode in octal; 040755 marks "old/" as a directory.
    // The files lie at three depths and out of name order, so that both the flattening and the
    // sorting show in the result.
    Serve(luRawZip::Build({
        {"old/", "", 040755},
        {"old/node8_11.dfu", "old image"},
        {"new/deeper/node8_12.dfu", "new image"},
        {"node3_7.dfu", "image"},
        {"node2_5.DFU", "image"},
        {"node8.dfu", "image"},
        {"readme.txt", "read me"},
    }));

    FolderWatch watch(m_TempRoot);
    const poFirmwarePackage::Outcome outcome = Check(&watch);
    // The lists below mean something only for a package that was examined, so the test stops here
    // otherwise.
    ASSERT_TRUE(outcome.m_Examined);
    // The package came into a private folder of its own, which is gone now.
    EXPECT_TRUE(watch.m_Seen.StartsWith("poltra-firmware-")) << watch.m_Seen;
    EXPECT_TRUE(watch.m_Seen.EndsWith("/package.zip")) << watch.m_Seen;
    // Only the owner may enter, read or change the folder while the package is in it.
    EXPECT_EQ(0700u, watch.m_Mode);
    EXPECT_EQ("GET /firmware/package.zip HTTP/1.1", m_Server.GetLastRequestLine());
    // Nested folders flattened, in name order.
    EXPECT_EQ(Strings({"node3_7.dfu", "node8.dfu", "node8_11.dfu", "node8_12.dfu"}), outcome.m_Names.m_Files);
    // Both versions for node8 are kept, 11 before 12, so one key may occur more than once.
    EXPECT_EQ(Strings({"node3", "node8.dfu", "node8", "node8"}), outcome.m_Names.m_Keys);
    EXPECT_EQ(Strings({"7", "", "11", "12"}), outcome.m_Names.m_Versions);
    // The nodes come in the order they were added, not in the files' name order. node4 is listed
    // although no file carries its key, its firmware text being "-"; node2 has a version and no
    // file that counts, and is left out.
    EXPECT_EQ((std::vector<poVRKNode*>{node8, node3, never}), outcome.m_Nodes);
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    // An empty listing means that the work folder went together with the archive and the unpacked
    // files.
    EXPECT_EQ("", m_TempRoot.List());
}

TEST_F(FirmwarePackage, AHostileOrOversizedPackageIsRefusedWithNothingWrittenAndTheFolderGone)
{
    AddNode("VRK Poltra node8", "Stage Left", "V 3.10");
    // One entry more than the 1000 the message speaks of. The names are ordinary and all
    // different, so only their number can be the reason for the refusal.
    std::vector<luRawZip::Entry> tooMany;
    for (int i = 0; i < 1001; ++i)
        tooMany.push_back({"node" + std::to_string(i) + "_1.dfu", "x"});
    struct Case
    {
        const char* what;
        std::string body;
        const char* message;
    };
    // Each message is a part of the text expected, enough to tell the reasons apart. In the first
    // case a good entry precedes the bad one, and the package is still refused as a whole. Mode
    // 0120777 marks a symbolic link, whose content is its target.
    const Case kCases[] = {
        {"a name leaving the folder", luRawZip::Build({{"node8_12.dfu", "a"}, {"../node3_7.dfu", "b"}}),
         "cannot be unpacked safely: '../node3_7.dfu'"},
        {"an absolute name", luRawZip::Build({{"/tmp/node3_7.dfu", "b"}}), "cannot be unpacked safely"},
        {"a link", luRawZip::Build({{"node3_7.dfu", "/etc/passwd", 0120777}}), "cannot be unpacked safely"},
        {"too many entries", luRawZip::Build(tooMany), "more than 1000 entries"},
        {"no zip at all", "<html>Not here</html>", "Cannot open ZIP"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // The prompt is shared by all the cases; without this the count of one question below
        // would fail from the second case on.
        m_Prompt.ClearQuestions();
        Serve(c.body);
        const poFirmwarePackage::Outcome outcome = Check();
        EXPECT_FALSE(outcome.m_Examined);
        EXPECT_TRUE(outcome.m_Nodes.empty());
        // Must hold before the first question is looked at by its index.
        ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
        EXPECT_TRUE(
            m_Prompt.GetQuestions()[0].m_Message.StartsWith("The firmware package could not be unpacked.\n"));
        EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.Contains(c.message))
            << m_Prompt.GetQuestions()[0].m_Message;
        EXPECT_EQ("", m_TempRoot.List());
    }
}

TEST_F(FirmwarePackage, AFailedDownloadIsToldAndLeavesNoFolder)
{
    AddNode("VRK Poltra node8", "Stage Left", "V 3.10");
    Serve(std::string(5000, 'x'));
    luDownloadJob::Limits limits;
    // One byte below the body's 5000, so the download just exceeds the limit.
    limits.m_MaxBytes = 4999;
    const poFirmwarePackage::Outcome outcome =
        poFirmwarePackage::Check(m_Server.Url("/package.zip"), &m_NetworkItemList, nullptr, limits);
    EXPECT_FALSE(outcome.m_Examined);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.Contains("larger than 4999 bytes"));
    EXPECT_EQ("", m_TempRoot.List());
}

TEST_F(FirmwarePackage, WhateverTheAddressCallsThePackageItIsUnpacked)
{
    // The archive is saved under the address's last step, which may be
    // the name of a folder the check itself uses.
    poVRKNode* node8 = AddNode("VRK Poltra node8", "Stage Left", "V 3.10");
    Serve(luRawZip::Build({{"node8_12.dfu", "new image"}}));
    // Names with and without an ending and in either case. The last one equals the name of the
    // file inside the archive, so archive and unpacked file must not get in each other's way.
    for (const char* last : {"Package", "package", "download", "Package.zip", "node8_12.dfu"})
    {
        SCOPED_TRACE(last);
        m_Prompt.ClearQuestions();
        const poFirmwarePackage::Outcome outcome =
            poFirmwarePackage::Check(m_Server.Url(std::string("/firmware/") + last), &m_NetworkItemList, nullptr);
        EXPECT_TRUE(outcome.m_Examined);
        EXPECT_EQ(Strings({"node8_12.dfu"}), outcome.m_Names.m_Files);
        EXPECT_EQ((std::vector<poVRKNode*>{node8}), outcome.m_Nodes);
        EXPECT_TRUE(m_Prompt.GetQuestions().empty());
        // Checked in every round, so no round can profit from files an earlier one left.
        EXPECT_EQ("", m_TempRoot.List());
    }
}
