// The file server on loopback: its announcements, and the files it sends
// for each request (the fixture library with its includes, the open show),
// as another instance reads them.
#include "tests/common/Socket/Remote/poFileUploaderTestSupport.h"

#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/support/luFileBytes.h"

using namespace poFileUploaderTesting;

TEST_F(FileUploader, OpensOnFreePortsWithoutAnyBox)
{
    poFileUploader& uploader = Start();
    EXPECT_NE(0, uploader.GetServerPort());
    EXPECT_NE(0, uploader.GetAnnouncePort());
    EXPECT_EQ(6004, uploader.GetId());
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());
    uploader.ShutDown();
    EXPECT_EQ(0, uploader.GetServerPort());
    EXPECT_EQ(0, uploader.GetAnnouncePort());
    uploader.ShutDown();
}

TEST_F(FileUploader, AnnouncesEveryTickToEachTargetAndNotWhilePaused)
{
    poFileUploader& uploader = Start();
    std::vector<uint32_t> heardOwn;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t sender) { heardOwn.push_back(sender); });

    for (int tick = 0; tick < 2; ++tick)
    {
        uploader.Tick();
        const auto heard = CompanionHeard();
        ASSERT_EQ(2u, heard.size()) << tick;
        EXPECT_EQ(kAnnouncement, heard[0].first);
        EXPECT_EQ(0x7F000001u, heard[0].second);
        EXPECT_EQ(kAnnouncement, heard[1].first);
        EXPECT_EQ(0x7F000002u, heard[1].second);
    }
    // The same bytes went to the announcement port, where this instance
    // hears them itself.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return heardOwn.size() >= 4; }, 10000));
    EXPECT_EQ(4u, heardOwn.size());

    uploader.SetPaused(true);
    uploader.Tick();
    uploader.Tick();
    EXPECT_TRUE(CompanionHeard().empty());
    uploader.SetPaused(false);
    uploader.Tick();
    EXPECT_EQ(2u, CompanionHeard().size());
}

TEST_F(FileUploader, OnlyAnExactAnnouncementNamesAServer)
{
    poFileUploader& uploader = Start();
    SetBroadcastAddresses(wxArrayString());
    std::vector<uint32_t> heard;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t sender) { heard.push_back(sender); });
    Bytes longer = kAnnouncement;
    longer.push_back(0);
    const Bytes shorter(kAnnouncement.begin(), kAnnouncement.end() - 1);
    Bytes big(1600, 'x');
    std::copy(kAnnouncement.begin(), kAnnouncement.end(), big.begin());
    for (const Bytes& bytes : {longer, shorter, big, kAnnouncement})
        ASSERT_TRUE(m_Companion.SendTo(bytes.data(), bytes.size(), luIpv4Address::kLoopback,
                                       uploader.GetAnnouncePort()));
    EXPECT_TRUE(luRunEventLoopUntil([&] { return !heard.empty(); }, 10000));
    uploader.Tick();
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(0x7F000001u, heard[0]);
}

// Announcements faster than the GUI thread takes them hold it no longer
// than a pass: the rest is read and dropped, counted and said in the log.
TEST_F(FileUploader, AFloodOfAnnouncementsIsBoundedAndTheRestIsDropped)
{
    poFileUploader& uploader = Start();
    SetBroadcastAddresses(wxArrayString());
    size_t heard = 0;
    uploader.GetServer().SetAnnouncementSink([&](uint32_t) { ++heard; });
    // Every look at the pass's clock costs it a millisecond: it handles 99
    // of them in its 100 ms of handling.
    int64_t now = 1000;
    uploader.GetServer().GetDatagramPass().SetClock([&now] { return ++now; });
    // Few enough for the socket's queue to hold them all; loopback hands
    // each over before SendTo returns.
    constexpr size_t kSent = 150;
    for (size_t i = 0; i < kSent; ++i)
        ASSERT_TRUE(m_Companion.SendTo(kAnnouncement.data(), kAnnouncement.size(), luIpv4Address::kLoopback,
                                       uploader.GetAnnouncePort()));
    const int64_t start = now;
    const int handled = uploader.GetServer().ReadDatagrams();
    EXPECT_GT(handled, 0);
    EXPECT_LT(static_cast<size_t>(handled), kSent);
    EXPECT_EQ(static_cast<size_t>(handled), heard);
    const uint64_t dropped = uploader.GetServer().GetDatagramPass().GetDroppedCount();
    EXPECT_EQ(kSent, heard + dropped);
    EXPECT_LE(now - start, poReceivePass::kPassMilliseconds + 10)
        << "the pass and the two looks that begin and end it";
    EXPECT_EQ(1u, CountLogged(wxString::Format(
                      "File-server announcements came faster than the program could take them: %llu dropped",
                      static_cast<unsigned long long>(dropped))));
}

TEST_F(FileUploader, LibraryComesWithItsIncludesAndCompanionFilesInOrder)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "#include \"first.txt\"\r\n"
                                                               "Name=Spot #include \"not.txt\"\n"
                                                               "#include \"sub/second.txt\"\n");
    m_Folder.Write("lib/first.txt", "one");
    m_Folder.Write("lib/sub/second.txt", "two two");
    m_Folder.Write("lib/test.txt", "");
    m_Folder.Write("lib/parameter.txt", "p");
    m_Folder.Write("lib/ManufacturerSpecificPIDs.xml", "<x/>");
    m_Folder.Write("lib/not.txt", "never");
    Start();

    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(6, reply.m_Count);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"fixture.txt", m_Folder.Read("lib/fixture.txt")},
        {"first.txt", "one"},
        {"second.txt", "two two"},
        {"test.txt", ""},
        {"parameter.txt", "p"},
        {"ManufacturerSpecificPIDs.xml", "<x/>"}};
    ASSERT_EQ(expected.size(), reply.m_Files.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, reply.m_Files[i].m_Name) << i;
        EXPECT_EQ(expected[i].second, reply.m_Files[i].m_Data) << i;
    }
}

// Names go out one byte per character in the Windows code page; a name
// with a character that code page lacks goes out in UTF-8, as this
// program's client reads it, rather than with the character lost.
TEST_F(FileUploader, FileNamesGoOutInTheWindowsCodePageOrWhole)
{
    // "Łódź.txt" and "Robe – Spot.txt" in UTF-8.
    const std::string polish = std::string("\xC5\x81\xC3\xB3") + "d\xC5\xBA.txt";
    const std::string dash = "Robe \xE2\x80\x93 Spot.txt";
    g_FixtureLibraryLocation =
        m_Folder.Put("lib/fixture.txt", "#include = \"" + dash + "\"\n#include = \"" + polish + "\"\n");
    m_Folder.Write(wxString::FromUTF8(("lib/" + dash).c_str()), "R");
    m_Folder.Write(wxString::FromUTF8(("lib/" + polish).c_str()), "L");
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    ASSERT_EQ(3u, reply.m_Files.size());
    EXPECT_EQ("Robe \x96 Spot.txt", reply.m_Files[1].m_Name);
    EXPECT_EQ("R", reply.m_Files[1].m_Data);
    EXPECT_EQ(polish, reply.m_Files[2].m_Name);
    EXPECT_EQ("L", reply.m_Files[2].m_Data);
}

TEST_F(FileUploader, AnEmptyFileIsANamePacketAndADataPacketOfLengthZero)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/a.txt", "");
    Start();
    Peer peer(m_Uploader->GetServerPort());
    peer.Send(Word("Library"));
    ASSERT_TRUE(peer.WaitForReply().m_Complete);
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0x01,                     // count 1
                            0x05, 0x00, 0x00, 0x00, 0x00, 0x20, 'a',  '.', 't', 'x', 't', // name
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x10};                          // no data
    EXPECT_EQ(expected, peer.Received());
}

TEST_F(FileUploader, CustomLibraryTakesIncludesFromItsOwnFolderWithoutCompanions)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "");
    m_Folder.Write("lib/own.txt", "library's");
    g_CustomFixtureLibraryLocation = m_Folder.Put("custom/mine.txt", "#include \"own.txt\"\n");
    m_Folder.Write("custom/own.txt", "custom's");
    m_Folder.Write("custom/test.txt", "t");
    m_Folder.Write("custom/parameter.txt", "p");
    Start();

    const Reply reply = Ask("CustomLib");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(2, reply.m_Count);
    ASSERT_EQ(2u, reply.m_Files.size());
    EXPECT_EQ("mine.txt", reply.m_Files[0].m_Name);
    EXPECT_EQ("own.txt", reply.m_Files[1].m_Name);
    EXPECT_EQ("custom's", reply.m_Files[1].m_Data);
}

TEST_F(FileUploader, WithoutLibraryOrShowTheReplyIsTheNothingPacket)
{
    Start();
    for (const char* word : {"Library", "CustomLib", "Patchlist"})
    {
        Peer peer(m_Uploader->GetServerPort());
        peer.Send(Word(word));
        ASSERT_TRUE(peer.WaitForReply().m_Complete) << word;
        EXPECT_EQ(kNothing, peer.Received()) << word;
    }
}

TEST_F(FileUploader, PatchlistSendsTheOpenShowUnderItsName)
{
    const wxString show = m_Folder.Put(wxString::FromUTF8("shows/Stage \xC3\xA9t\xC3\xA9.pqm"), "<show/>");
    poFileServer::s_CurrentShowFile = [&] { return show; };
    Start();
    const Reply reply = Ask("Patchlist");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_FALSE(reply.m_Nothing);
    ASSERT_EQ(1u, reply.m_Files.size());
    // One byte per character in Windows-1252.
    EXPECT_EQ(std::string("Stage \xE9t\xE9.pqm"), reply.m_Files[0].m_Name);
    EXPECT_EQ("<show/>", reply.m_Files[0].m_Data);
}

TEST_F(FileUploader, IncludesOutsideTheLibraryFolderAreNotServed)
{
    m_Folder.Write("secret", "SECRET");
    m_Folder.Write("lib/inner/secret", "SECRET");
    g_FixtureLibraryLocation = m_Folder.Put("lib/inner/fixture.txt", "#include \"../../secret\"\n"
                                                                     "#include \"ok.txt\"\n"
                                                                     "#include \"../inner/secret\"\n"
                                                                     "#include \"link.txt\"\n"
                                                                     "#include \"/etc/hostname\"\n");
    m_Folder.Write("lib/inner/ok.txt", "fine");
    ASSERT_EQ(0,
              ::symlink(m_Folder.Path("secret").utf8_str(), m_Folder.Path("lib/inner/link.txt").utf8_str()));
    Start();

    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    // "../inner/secret" stays inside; "/etc/hostname" is taken inside too
    // and does not exist there.
    EXPECT_EQ(3, reply.m_Count);
    std::vector<std::string> names;
    for (const File& file : reply.m_Files)
        names.push_back(file.m_Name);
    EXPECT_EQ((std::vector<std::string>{"fixture.txt", "ok.txt", "secret"}), names);
    EXPECT_TRUE(Logged("../../secret"));
    EXPECT_TRUE(Logged("link.txt"));
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());
}

TEST_F(FileUploader, ALibraryNamedWithoutFolderServesNoIncludeFromAbove)
{
    // The library path "fixture.txt" is taken from the working folder.
    m_Folder.Write("secret", "SECRET");
    m_Folder.Write("work/fixture.txt", "#include \"../secret\"\n#include \"ok.txt\"\n");
    m_Folder.Write("work/ok.txt", "fine");
    char saved[4096];
    ASSERT_NE(nullptr, ::getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, ::chdir(m_Folder.Path("work").utf8_str()));
    struct Back
    {
        const char* m_To;
        ~Back() { EXPECT_EQ(0, ::chdir(m_To)); }
    } back{saved};
    g_FixtureLibraryLocation = "fixture.txt";

    std::vector<wxString> problems;
    const std::vector<wxString> files = poFileServer::ListLibraryFiles("fixture.txt", false, &problems);
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("fixture.txt", files[0]);
    EXPECT_TRUE(files[1].EndsWith("/work/ok.txt")) << files[1];
    ASSERT_EQ(1u, problems.size());
    EXPECT_TRUE(problems[0].Contains("../secret"));

    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    std::vector<std::string> names;
    for (const File& file : reply.m_Files)
        names.push_back(file.m_Name);
    EXPECT_EQ((std::vector<std::string>{"fixture.txt", "ok.txt"}), names);
}

TEST_F(FileUploader, TheCountIsOneByteSoALargerLibraryGetsTheNothingPacket)
{
    struct Case
    {
        int m_Includes;
        bool m_Sent;
    };
    for (const Case& c : {Case{254, true}, Case{255, false}})
    {
        luTemporaryFolder folder;
        std::string library;
        for (int i = 0; i < c.m_Includes; ++i)
        {
            const std::string name = "f" + std::to_string(i) + ".txt";
            library += "#include \"" + name + "\"\n";
            folder.Write(name, "x");
        }
        g_FixtureLibraryLocation = folder.Put("fixture.txt", library);
        m_Log.Clear();
        Start();
        const Reply reply = Ask("Library");
        ASSERT_TRUE(reply.m_Complete) << c.m_Includes;
        if (c.m_Sent)
        {
            EXPECT_EQ(255, reply.m_Count);
            EXPECT_EQ(255u, reply.m_Files.size());
            EXPECT_FALSE(Logged("more than"));
        }
        else
        {
            EXPECT_TRUE(reply.m_Nothing);
            EXPECT_EQ(-1, reply.m_Count);
            EXPECT_TRUE(Logged("more than 255"));
        }
        m_Uploader.reset();
    }
}

TEST_F(FileUploader, AnOccupiedPortIsToldInABoxAndNothingRuns)
{
    poFileUploader& first = Start();
    poFileUploader::Ports ports;
    ports.m_Server = 0;
    ports.m_Announce = first.GetAnnouncePort();
    ports.m_CompanionAnnounce = m_Companion.GetLocalPort();
    // Address reuse lets a second datagram socket share a port; a socket
    // without it holds the port alone.
    luUdpSocket holder;
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(holder.Bind(luIpv4Address::kAny, 0));
    ports.m_Announce = holder.GetLocalPort();
    poFileUploader second(nullptr, 6004, ports);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith("Error initializing FileUploader socket."));
    EXPECT_EQ(0, second.GetAnnouncePort());
    EXPECT_EQ(0, second.GetServerPort());
    second.Tick();
    EXPECT_TRUE(CompanionHeard().empty());
    EXPECT_FALSE(second.SynchronizeShowFile());
}

// The library setting's default names the library beside the program,
// which the program reads wherever it was started from; the server sends
// that library too, the starter library's include (written with a
// backslash, in a sub-folder) among its files.
TEST_F(FileUploader, TheDefaultLibrarySettingServesTheProgramsOwnLibraryFromAnyWorkingFolder)
{
    g_FixtureLibraryLocation = "./Fixture Library/fixture.txt";
    WorkingFolder elsewhere(m_Folder.GetPath());
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    const wxString beside = GetDataFolder() + "/Fixture Library/";
    const std::vector<std::pair<std::string, wxString>> expected = {{"fixture.txt", "fixture.txt"},
                                                                    {"Example.txt", "Example/Example.txt"},
                                                                    {"test.txt", "test.txt"},
                                                                    {"parameter.txt", "parameter.txt"}};
    EXPECT_EQ(int(expected.size()), reply.m_Count);
    ASSERT_EQ(expected.size(), reply.m_Files.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, reply.m_Files[i].m_Name) << i;
        const std::string bytes = luFileBytes::Read(beside + expected[i].second);
        EXPECT_FALSE(bytes.empty()) << i;
        EXPECT_TRUE(bytes == reply.m_Files[i].m_Data) << i;
    }
    EXPECT_FALSE(Logged("Error opening"));
}

// Every file the library's reader reads is sent: a name with backslashes,
// an include of an include (relative to its own folder), a bare name, and
// an include found by its name beside the library (as a library fetched
// flat from another machine has it).
TEST_F(FileUploader, EveryFileTheLibrarysReaderReadsIsServed)
{
    g_FixtureLibraryLocation = m_Folder.Put("lib/fixture.txt", "manufacturer = M\n"
                                                               "#include = \"Sub\\inner.txt\"\n"
                                                               "#include = bare.txt\n"
                                                               "#include = \"Gone\\flat.txt\"\n");
    m_Folder.Write("lib/Sub/inner.txt", "#include = \"deeper/last.txt\"\nfixture = In\n");
    m_Folder.Write("lib/Sub/deeper/last.txt", "fixture = Last\n");
    m_Folder.Write("lib/bare.txt", "fixture = Bare\n");
    m_Folder.Write("lib/flat.txt", "fixture = Flat\n");
    Start();
    const Reply reply = Ask("Library");
    ASSERT_TRUE(reply.m_Complete);
    EXPECT_EQ(5, reply.m_Count);
    std::vector<std::string> files;
    for (const File& file : reply.m_Files)
        files.push_back(file.m_Name + ": " + file.m_Data);
    // The library file first; the order of the others is of no matter.
    ASSERT_FALSE(files.empty());
    EXPECT_EQ("fixture.txt: " + m_Folder.Read("lib/fixture.txt"), files[0]);
    std::sort(files.begin() + 1, files.end());
    EXPECT_EQ((std::vector<std::string>{files[0], "bare.txt: fixture = Bare\n", "flat.txt: fixture = Flat\n",
                                        "inner.txt: " + m_Folder.Read("lib/Sub/inner.txt"),
                                        "last.txt: fixture = Last\n"}),
              files);
    EXPECT_TRUE(m_Log.GetEntries().empty());
}

// The starter library, fetched by another instance over the wire as
// instances speak it, reads there with every fixture it has here.
TEST_F(FileUploader, TheStarterLibrarySynchronisedToAnotherPlaceListsTheSameFixtures)
{
    std::vector<uint32_t> hostAddresses, hostMasks;
    poNetworkItem::GetHostNetworks(&hostAddresses, &hostMasks);
    poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
    const wxString starter = GetDataFolder() + "/Fixture Library/fixture.txt";
    const wxArrayString fixtures = FixturesOf(starter);
    // The included file's fixtures are among them.
    ASSERT_TRUE(std::any_of(fixtures.begin(), fixtures.end(),
                            [](const wxString& entry) { return entry.StartsWith("Example~~~Spot 575~~~"); }))
        << wxJoin(fixtures, '|');
    g_FixtureLibraryLocation = starter;
    poFileUploader& server = Start();

    luTemporaryFolder place;
    ASSERT_NO_FATAL_FAILURE(FetchLibraryAsAnotherInstance(server, place.GetPath()));
    poNetworkItem::SetHostNetworks(hostAddresses, hostMasks);

    EXPECT_EQ(place.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ(fixtures, FixturesOf(g_FixtureLibraryLocation));
    // Only the question and the folder were asked: no failure, no include
    // missing when the library was read.
    EXPECT_EQ(2u, m_Prompt.GetQuestions().size());
}

// Another instance fetches a library whose includes are named beyond
// ASCII, in the Windows code page and outside it, and receives it whole.
TEST_F(FileUploader, ALibraryWithNamesBeyondAsciiSynchronisesWhole)
{
    std::vector<uint32_t> hostAddresses, hostMasks;
    poNetworkItem::GetHostNetworks(&hostAddresses, &hostMasks);
    poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
    const wxString dash = wxString::FromUTF8("Robe \u2013 Spot.txt");
    const wxString polish = wxString::FromUTF8("\u0141\u00f3d\u017a.txt");
    g_FixtureLibraryLocation =
        m_Folder.Put("lib/fixture.txt", std::string("#include = \"") + dash.utf8_string() +
                                            "\"\n#include = \"" + polish.utf8_string() + "\"\n");
    m_Folder.Write("lib/" + dash, "manufacturer = Robe\n");
    m_Folder.Write("lib/" + polish, "manufacturer = Lodz\n");
    poFileUploader& server = Start();

    luTemporaryFolder place;
    ASSERT_NO_FATAL_FAILURE(FetchLibraryAsAnotherInstance(server, place.GetPath()));
    poNetworkItem::SetHostNetworks(hostAddresses, hostMasks);

    EXPECT_EQ(place.Path("Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
    EXPECT_EQ("manufacturer = Robe\n", place.Read("Fixture Library/" + dash));
    EXPECT_EQ("manufacturer = Lodz\n", place.Read("Fixture Library/" + polish));
    EXPECT_EQ(2u, m_Prompt.GetQuestions().size());
}
