/*
 * Drives a show node through its menu, settings and configuration exchanges without a real device:
 * a recording sender keeps the requests, the tests feed in the node's answers, and ticks stand for
 * passing time. An exchange is a chain in which the next request goes out once the previous one is
 * answered, and programming and password changes begin with a log-in, so the order of Sent() and
 * Answer() calls matters. What is asked of a node during such a write waits for its end, or is
 * dropped when the node stops answering. Windows, factories and other services are reached through
 * the callbacks of poNodeHooks, which the tests replace. Globals such as g_Password take part in
 * the exchanges, so tests that change them save them first and put them back.
 */
#include "tests/common/PoltraObjects/Network/poVRKNodeTestFixture.h"

using namespace poNodeProtocol;
using namespace poVRKNodeTests;

TEST_F(NodeCommands, NewNodeStartsWithItsDefaults)
{
    // A node of its own, outside the show, so that the values come from the constructor and not
    // from what the fixture has set on m_Node.
    poVRKNode node;
    EXPECT_EQ("-", node.GetSoftwareVersion());
    EXPECT_FALSE(node.GetLock());
    EXPECT_EQ(1, node.GetGeneration());
    EXPECT_EQ(2, node.GetBacklight());
    EXPECT_EQ("VRK Node", node.GetItemType());
    EXPECT_EQ(wxColour(34, 34, 150),
              static_cast<luColorProperty*>(node.FindProperty("Plan_viewColor"))->GetValue());
    EXPECT_TRUE(node.GetIdProperty().HasFlag(luPROPERTY_LIST_COLUMN));
    EXPECT_FALSE(node.GetIdProperty().HasFlag(luPROPERTY_HIDDEN));
    EXPECT_EQ(4u, node.GetPortMacroChoices().GetCount());
}

TEST_F(NodeCommands, ContextMenuFollowsSelectionStatusAndFirmware)
{
    const int kOwn[] = {poID_REMOVE_LOST_NETWORK_ITEMS}; // the network item's entry
    // The ids are compared as a list, so their order in the menu counts too. An unselected node
    // adds nothing to the inherited entry, one that is offline leaves out 6100, 6108 and 6101, and
    // the submenu needs firmware 2.07: 2.06 and the unknown "-" do not get it. A node with several
    // senders counts as reachable.
    const struct
    {
        bool selected;
        int status;
        const char* firmware;
        std::vector<int> ids; // -1 is the "View Output" submenu
    } kCases[] = {
        {false, poITEM_STATUS_ONLINE, "V 2.07", {kOwn[0]}},
        {true, poITEM_STATUS_OFFLINE, "V 2.07", {kOwn[0], 6103, 6104, 6105, 6106, 6107}},
        {true, poITEM_STATUS_ONLINE, "V 2.06", {kOwn[0], 6103, 6104, 6105, 6106, 6107, 6100, 6108, 6101}},
        {true,
         poITEM_STATUS_MULTIPLE_SENDERS,
         "V 2.07",
         {kOwn[0], 6103, 6104, 6105, 6106, 6107, 6100, 6108, 6101, -1}},
        {true, poITEM_STATUS_ONLINE, "-", {kOwn[0], 6103, 6104, 6105, 6106, 6107, 6100, 6108, 6101}},
    };
    for (const auto& c : kCases)
    {
        m_Node->SetSelected(c.selected, false, 0);
        m_Node->SetStatus(c.status);
        uint8_t info[kNodeInfoSize] = {};
        // The write-configuration message is laid out like the node's own information, so it
        // serves as the report here. The firmware text is not among its arguments and is patched
        // in afterwards.
        BuildWriteConfig({"Stage", kCapabilityThirdGeneration, 1, 2, ""}, info);
        std::memcpy(info + kFirmwareOffset, c.firmware, std::strlen(c.firmware));
        m_Node->ApplyNodeInfo(info, sizeof(info));
        wxMenu menu;
        m_Node->AppendContextMenu(&menu);
        EXPECT_EQ(c.ids, MenuIds(menu)) << c.selected << " " << c.status << " " << c.firmware;
    }
    // One entry per port; only an output can show its levels.
    m_Node->GetPort(1)->SetConfigString("o,s,s3");
    // A fresh report with 2.07 is needed because the last row of the table left the node at
    // firmware "-", which has no submenu.
    uint8_t info[kNodeInfoSize] = {};
    BuildWriteConfig({"Stage", kCapabilityThirdGeneration, 1, 2, ""}, info);
    std::memcpy(info + kFirmwareOffset, "V 2.07", 6);
    m_Node->ApplyNodeInfo(info, sizeof(info));
    wxMenu menu;
    m_Node->AppendContextMenu(&menu);
    // The submenu is the last entry, as the -1 at the end of its row above shows.
    wxMenu* view = menu.GetMenuItems().back()->GetSubMenu();
    ASSERT_TRUE(view);
    ASSERT_EQ(3u, view->GetMenuItemCount());
    // Ids count up from 6109 with the port index, so index 1 is 6110 and is labelled "Port 2".
    // Index 0 has no output setting, and its entry 6109 is present but disabled.
    EXPECT_EQ("View Port 2", view->FindItem(6110)->GetItemLabelText());
    EXPECT_FALSE(view->IsEnabled(6109));
    EXPECT_TRUE(view->IsEnabled(6110));
}

TEST(NodeFirmware, NumberKeyAndUpdateCheck)
{
    // The number is the major version times 100 plus the two minor digits: "V 2.07" gives 2 * 100
    // + 7 = 207. Text before the number and a letter after it are ignored, but "V a1" has no
    // major.minor pair and gives -1.
    const struct
    {
        const char* version;
        int number;
    } kNumbers[] = {{"V 2.07", 207}, {"2.06", 206}, {"x 3.10b", 310}, {"-", -1}, {"", -1}, {"V a1", -1}};
    for (const auto& c : kNumbers)
        EXPECT_EQ(c.number, poVRKNode::FirmwareNumber(c.version)) << c.version;

    // The key is the word after "VRK Poltra" in lower case, with later words dropped: "VRK Poltra
    // Cantrel Zenor" gives "cantrel". A type without that prefix has no key.
    const struct
    {
        const char* type;
        const char* key;
    } kKeys[] = {{"VRK Poltra node2s", "node2s"},
                 {"VRK Poltra Cantrel Zenor", "cantrel"},
                 {"VRK Poltra node8s/kn", "node8s/kn"},
                 {"VRK Node", ""}};
    for (const auto& c : kKeys)
    {
        poVRKNode node;
        // The cast is not checked at run time, so the property of this name has to stay a string
        // property.
        static_cast<luStringProperty*>(node.FindProperty("GenericItem Type"))->SetValue(c.type);
        EXPECT_EQ(c.key, node.GetModelKey()) << c.type;
    }
    poVRKNode node;
    static_cast<luStringProperty*>(node.FindProperty("GenericItem Type"))->SetValue("VRK Poltra node2s");
    // A list without any key still gives 1 here, so an unknown firmware is decided before the list
    // is looked at.
    EXPECT_EQ(1, node.CanUpdateFirmware({})); // never reported a firmware
    uint8_t info[kNodeInfoSize] = {};
    BuildWriteConfig({"N", kCapabilityThirdGeneration, 1, 2, ""}, info);
    std::memcpy(info + kFirmwareOffset, "V 3.10", 6);
    node.ApplyNodeInfo(info, sizeof(info));
    wxArrayString keys;
    // The node's key is "node2s". A list with only "node4" has nothing for it and gives -1; once
    // "node2s" is added, the same firmware 3.10 gives 1.
    keys.Add("node4");
    EXPECT_EQ(-1, node.CanUpdateFirmware(keys));
    keys.Add("node2s");
    EXPECT_EQ(1, node.CanUpdateFirmware(keys));
}

TEST_F(NodeCommands, UniverseTokensFollowTheTypeAndTheHexSetting)
{
    // Type 1 is written from zero in hex and from one in decimal: universe 10 is "aa" with the
    // setting on and "a11" with it off, universe 0 is "a0" or "a1". The other types keep their
    // number as it is, and the unknown type 7 gives no token.
    const struct
    {
        int number;
        int type;
        bool hex;
        const char* token;
    } kCases[] = {{10, 1, true, "aa"}, {10, 1, false, "a11"}, {0, 1, true, "a0"}, {0, 1, false, "a1"},
                  {3, 2, true, "n3"},  {1, 0, true, "s1"},    {1, 7, true, ""}};
    for (const auto& c : kCases)
    {
        // The setting has to stay the same for writing and reading back: "a11" means universe 10
        // only while hex is off.
        g_ArtNetHex = c.hex;
        EXPECT_EQ(c.token, poVRKNode::FormatUniverseToken(c.number, c.type));
        // A configuration string reads the token back as the same universe.
        poUniverseType type = -1;
        // Both results start at -1, which no row uses, so a parse that leaves them untouched fails
        // the comparisons.
        int number = -1;
        // The unknown type has no token, so there is nothing to read back.
        if (c.token[0] != '\0')
        {
            EXPECT_TRUE(poUniverseRef::Parse(c.token, &type, &number)) << c.token;
            EXPECT_EQ(c.type, type) << c.token;
            EXPECT_EQ(c.number, number) << c.token;
        }
    }
}

TEST_F(NodeCommands, AnAutomaticReadOrVerifyWaitsForARunningProgrammingOrPasswordChange)
{
    struct Trigger
    {
        const char* what;
        // A pointer to member lets one loop run the three ways in which the program itself starts
        // a read or verify.
        void (poVRKNode::*start)();
        int kind; // what runs once the programming ended
    };
    const Trigger kTriggers[] = {
        {"found as a new node", &poVRKNode::OnDetectedNew, poEXCHANGE_READ},
        {"found as a known node", &poVRKNode::OnDetectedKnown, poEXCHANGE_VERIFY},
        {"back from lost", &poVRKNode::OnBack, poEXCHANGE_VERIFY},
    };
    for (const bool password : {false, true})
    {
        for (const Trigger& t : kTriggers)
        {
            SCOPED_TRACE(wxString(t.what) + (password ? ", changing the password" : ", programming"));
            // Each pass takes a new node, so that an exchange or a deferred request of the pass
            // before cannot decide this one.
            m_Node = AddItem<poVRKNode>("Fresh");
            m_Node->SetIpAddress(kNodeA);
            for (const char* label : {"Port 1", "Port 2", "Port 3"})
                m_Node->AddPort(label);
            // Sent() hands over the opcode and port of the recorded requests and empties the
            // record. Calling it here drops what the setup sent, so index 0 below is the first
            // request of the exchange.
            Sent();
            if (password)
                m_Node->ChangePassword("old", "new");
            else
                m_Node->ProgramConfiguration();
            // at() throws when nothing was sent, which fails the test instead of reading past the
            // end of the list.
            ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
            (m_Node->*t.start)();
            // Nothing is sent and the log-in is still the request answered.
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(password ? poEXCHANGE_PASSWORD : poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
            Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
            if (password)
            {
                // A password change has one step after the log-in, while a programming writes the
                // node's settings and then its ports.
                ASSERT_EQ(NODE_OP_SET_PASSWORD, Sent().at(0).first);
                Answer(NODE_OP_SET_PASSWORD | kStatusAccepted, 0);
            }
            else
            {
                ASSERT_EQ(NODE_OP_WRITE_CONFIG, Sent().at(0).first);
                Answer(NODE_OP_WRITE_CONFIG | kStatusAccepted, 0);
                for (int port = 0; port < 3; ++port)
                {
                    // The list is compared as a whole: just one port's settings are on their way
                    // at a time, and the next port follows the answer for the one before.
                    ASSERT_EQ((Sends{{NODE_OP_PORT_CONFIG, port}}), Sent());
                    Answer(NODE_OP_PORT_CONFIG | kStatusAccepted, port);
                }
            }
            // The exchange ended: the deferred one starts.
            EXPECT_EQ((Sends{{NODE_OP_READ_CONFIG, -1}}), Sent());
            // A read and a verify open with the same request, so only the pending kind tells which
            // of the two was deferred.
            EXPECT_EQ(t.kind, m_Node->GetPendingKind());
        }
    }
}

TEST_F(NodeCommands, APasswordChangeWaitsForARunningProgrammingOrPasswordChangeThenLogsInWithItsOwnPair)
{
    const wxString savedPassword = g_Password;
    // The log-in or set-password request as the node reads it: the length
    // in byte 9, the text from byte 14.
    const auto passwordOf = [](const luRecordingNodeSender::Sent& sent)
    {
        // The size is checked before bytes 9 and 14 are touched, so a short message yields a text
        // that matches no expected password instead of a read past its end.
        if (sent.m_Bytes.size() != kPasswordSize)
            return std::string("(size)");
        return std::string(reinterpret_cast<const char*>(sent.m_Bytes.data() + 14), sent.m_Bytes[9]);
    };
    for (const bool firstIsPassword : {false, true})
    {
        SCOPED_TRACE(firstIsPassword ? "during a password change" : "during a programming");
        // Set again in each pass, because the pass before ended with the waiting change's "new" in
        // it.
        g_Password = "pw";
        m_Node = AddItem<poVRKNode>("Fresh");
        m_Node->SetIpAddress(kNodeA);
        for (const char* label : {"Port 1", "Port 2", "Port 3"})
            m_Node->AddPort(label);
        Sent();
        if (firstIsPassword)
            m_Node->ChangePassword("pw", "first");
        else
            m_Node->ProgramConfiguration();
        ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);

        // Set Password meanwhile: nothing goes out, the running one goes on.
        m_Node->ChangePassword("old", "new");
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(firstIsPassword ? poEXCHANGE_PASSWORD : poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
        Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
        if (firstIsPassword)
        {
            // The record is read directly before Sent(), which gives only opcodes and ports and
            // would clear the bytes that hold the password.
            ASSERT_EQ(1u, m_Sender.m_Sent.size());
            EXPECT_EQ("first", passwordOf(m_Sender.m_Sent[0]));
            ASSERT_EQ(NODE_OP_SET_PASSWORD, Sent().at(0).first);
            Answer(NODE_OP_SET_PASSWORD | kStatusAccepted, 0);
        }
        else
        {
            ASSERT_EQ(NODE_OP_WRITE_CONFIG, Sent().at(0).first);
            Answer(NODE_OP_WRITE_CONFIG | kStatusAccepted, 0);
            for (int port = 0; port < 3; ++port)
            {
                ASSERT_EQ((Sends{{NODE_OP_PORT_CONFIG, port}}), Sent()) << "every port is written";
                Answer(NODE_OP_PORT_CONFIG | kStatusAccepted, port);
            }
        }

        // The first ended: the waiting change logs in with its old password
        // and stores its new one.
        ASSERT_EQ(1u, m_Sender.m_Sent.size());
        // In the second pass g_Password is "first" by now, yet the log-in carries "old": a waiting
        // change keeps the pair it was asked with and does not take the current password.
        EXPECT_EQ("old", passwordOf(m_Sender.m_Sent[0]));
        EXPECT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
        EXPECT_EQ(poEXCHANGE_PASSWORD, m_Node->GetPendingKind());
        Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
        ASSERT_EQ(1u, m_Sender.m_Sent.size());
        EXPECT_EQ("new", passwordOf(m_Sender.m_Sent[0]));
        EXPECT_EQ(NODE_OP_SET_PASSWORD, Sent().at(0).first);
        Answer(NODE_OP_SET_PASSWORD | kStatusAccepted, 0);
        EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
        // The accepted change makes its new password the program's own, which later programmings
        // log in with.
        EXPECT_EQ("new", g_Password);
    }
    g_Password = savedPassword;
}

TEST_F(NodeCommands, AProgrammingWaitsForARunningPasswordChangeThenLogsInWithTheNewPassword)
{
    const wxString savedPassword = g_Password;
    g_Password = "old";
    m_Node->ChangePassword("old", "new");
    ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);

    // "Update Network Items" meanwhile: the change keeps the node.
    m_Node->ProgramConfiguration();
    EXPECT_TRUE(Sent().empty());
    // The programming was asked while g_Password was still "old"; it must not settle on that
    // password yet, as the log-in checked below shows.
    EXPECT_EQ(poEXCHANGE_PASSWORD, m_Node->GetPendingKind());

    Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
    // Numbers are sent high byte first. The opcode is at byte 6, the length at 9 and the text from
    // 14 to 21, 22 bytes in all. Comparing the whole message also shows any rest of a longer
    // password left behind the new one.
    const std::vector<uint8_t> kSetNew = {
        0x00, 0x36, 0x93, 0x16,             // protocol identifier
        0x00, 0x01,                         // version
        0x00, 0xA0,                         // new password
        0x00,                               //
        3,                                  // length
        0x00, 0x00, 0x27, 0x10,             // 10000
        'n',  'e',  'w',  0,    0, 0, 0, 0, // password, zero-filled
    };
    ASSERT_EQ(1u, m_Sender.m_Sent.size());
    EXPECT_EQ(kSetNew, m_Sender.m_Sent[0].m_Bytes);
    Sent();
    // Only this answer stores the new password in g_Password and lets the waiting programming
    // start.
    Answer(NODE_OP_SET_PASSWORD | kStatusAccepted, 0);
    EXPECT_EQ("new", g_Password);

    // The change ended: the programming logs in with the password the node
    // now has.
    const std::vector<uint8_t> kLoginNew = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01, // header
        0x00, 0x90,                         // log-in
        0x00, 3,                            // length
        0x00, 0x00, 0x27, 0x10,             // 10000
        'n',  'e',  'w',  0,    0,    0,    0, 0,
    };
    ASSERT_EQ(1u, m_Sender.m_Sent.size());
    EXPECT_EQ(kLoginNew, m_Sender.m_Sent[0].m_Bytes);
    Sent();
    EXPECT_EQ(poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
    Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
    EXPECT_EQ(NODE_OP_WRITE_CONFIG, Sent().at(0).first);
    g_Password = savedPassword;
}

TEST_F(NodeCommands, WaitingPasswordChangesAreDoneOneAfterAnotherInTheOrderAsked)
{
    const wxString savedPassword = g_Password;
    g_Password = "pw";
    m_Node->ProgramConfiguration();
    ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
    // Set Password twice while the node is busy: the second change starts
    // from the password the first one gives.
    m_Node->ChangePassword("", "abc");
    // Both changes are kept. Were the second to replace the first, its log-in with "abc" would
    // reach a node that never got that password.
    m_Node->ChangePassword("abc", "xyz");
    EXPECT_TRUE(Sent().empty());
    // Each waiting change logs its own line, so the user sees that the command was taken although
    // nothing is sent yet.
    ASSERT_EQ(2u, m_Log.GetCount());
    for (const poLog::Entry& entry : m_Log.GetEntries())
    {
        EXPECT_EQ("Set Password waits for the running exchange", entry.m_Message);
        EXPECT_EQ("Stage", entry.m_SenderName);
    }

    Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
    ASSERT_EQ(NODE_OP_WRITE_CONFIG, Sent().at(0).first);
    Answer(NODE_OP_WRITE_CONFIG | kStatusAccepted, 0);
    for (int port = 0; port < 3; ++port)
    {
        ASSERT_EQ((Sends{{NODE_OP_PORT_CONFIG, port}}), Sent());
        Answer(NODE_OP_PORT_CONFIG | kStatusAccepted, port);
    }
    // The request's opcode and the password as the node reads it: the
    // length in byte 9, the text from byte 14.
    const struct
    {
        uint16_t op;
        const char* password;
    } kSteps[] = {
        {NODE_OP_AUTHENTICATE, ""},
        {NODE_OP_SET_PASSWORD, "abc"},
        {NODE_OP_AUTHENTICATE, "abc"},
        {NODE_OP_SET_PASSWORD, "xyz"},
    };
    for (const auto& step : kSteps)
    {
        SCOPED_TRACE(step.password);
        // Exactly one request is out at each step; the next one is sent from within the answer to
        // it, without a tick between.
        ASSERT_EQ(1u, m_Sender.m_Sent.size());
        const std::vector<uint8_t>& bytes = m_Sender.m_Sent[0].m_Bytes;
        ASSERT_EQ(kPasswordSize, bytes.size());
        EXPECT_EQ(step.op, GetU16(bytes.data() + 6));
        EXPECT_EQ(step.password, std::string(reinterpret_cast<const char*>(bytes.data() + 14), bytes[9]));
        Sent();
        // An answer carries the opcode of its request together with the accepted bit, which is how
        // it is matched to the step.
        Answer(step.op | kStatusAccepted, 0);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
    // The changes ran in the order asked, so the last one's password is what remains.
    EXPECT_EQ("xyz", g_Password);
    g_Password = savedPassword;
}

TEST_F(NodeCommands, AWaitingPasswordChangeIsDroppedAndLoggedWhenTheNodeStopsAnswering)
{
    const wxString savedPassword = g_Password;
    g_Password = "pw";
    m_Node->ProgramConfiguration();
    ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
    m_Node->ChangePassword("pw", "stale");
    // No answer: the log-in is repeated until the node is given up.
    Seconds(m_Node, 3);
    // Three seconds are longer than the log-in and its repetitions take, so the programming has
    // been given up and the change behind it is not started.
    EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
    const poLog::Entry* dropped = nullptr;
    // The log also holds the line saying that the change waits, so the entry is searched for by
    // its text.
    for (const poLog::Entry& entry : m_Log.GetEntries())
        if (entry.m_Message == "Set Password not done: the node does not answer")
            dropped = &entry;
    ASSERT_TRUE(dropped);
    EXPECT_EQ("Stage", dropped->m_SenderName);
    EXPECT_TRUE(dropped->m_Alert);
    // The first log-in was already taken from the record above. What is left are its repetitions,
    // and no set-password request may be among them.
    for (const luRecordingNodeSender::Sent& sent : m_Sender.m_Sent)
        EXPECT_EQ(NODE_OP_AUTHENTICATE, GetU16(sent.m_Bytes.data() + 6)) << "only the log-in, repeated";
    Sent();

    // A change asked at once runs alone: the dropped one does not follow.
    m_Node->ChangePassword("pw", "fresh");
    ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
    Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
    ASSERT_EQ(NODE_OP_SET_PASSWORD, Sent().at(0).first);
    Answer(NODE_OP_SET_PASSWORD | kStatusAccepted, 0);
    // If the dropped change were still queued, its log-in with "pw" would go out here, and "stale"
    // could end up as the password.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
    EXPECT_EQ("fresh", g_Password);
    g_Password = savedPassword;
}

// A node that still answers something (its polls) but not the requests of
// the user's programming or password change, as one seen "Detected, but
// unreachable" does: it is not lost, but the log says as an alert that the
// node did not take the write, and RDM comes back on as after any
// exchange's end.
TEST_F(NodeCommands, AWriteANodeThatStillAnswersDoesNotTakeIsLoggedAndRdmComesBackOn)
{
    const wxString savedPassword = g_Password;
    g_Password = "pw";
    const struct
    {
        const char* what;
        bool password;
        const char* line;
    } kCases[] = {
        {"programming", false, "Update Settings not done: the node does not answer"},
        {"password change", true, "Set Password not done: the node does not answer"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Port 1 is the one that the closing RDM request in the expected list has to name.
        RdmNode({1});
        m_Node->RecordSender(kNodeA, "Stage", 0, 0);
        // Cleared after the setup, so that the count of one further down covers just the alert
        // about the write.
        m_Log.Clear();
        Sent();
        if (c.password)
            m_Node->ChangePassword("pw", "new");
        else
            m_Node->ProgramConfiguration();
        for (int s = 0; s < 3; ++s)
        {
            // The node is heard from after every second, which keeps it online, while the log-in
            // itself never gets an answer.
            Seconds(m_Node);
            m_Node->RecordSender(kNodeA, "Stage", 0, 0);
        }
        EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
        EXPECT_EQ(poITEM_STATUS_ONLINE, m_Node->GetStatus());
        // Six log-ins are the first one and five repetitions. RDM control comes only after them,
        // since it is the end of the exchange, even a failed one, that switches it on again.
        EXPECT_EQ((Sends{{NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_AUTHENTICATE, 0},
                         {NODE_OP_RDM_CONTROL, 1}}),
                  Sent())
            << "the log-in and its repetitions, then RDM on again at its first RDM port";
        ASSERT_EQ(1u, m_Log.GetCount());
        EXPECT_EQ(c.line, m_Log.GetEntries().front().m_Message);
        EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);
        EXPECT_EQ("Stage", m_Log.GetEntries().front().m_SenderName);
    }
    g_Password = savedPassword;
}

// A read or verify that a node still answering its polls does not answer
// (a switch whose management side still boots) is asked again a pause after
// each give-up: bursts of the request and its repetitions 4 s apart, never
// a steady stream; once the node answers, it is read and asked no more.
TEST_F(NodeCommands, ACheckGivenUpOnANodeThatStillAnswersIsAskedAgainAfterAPause)
{
    for (const bool verify : {false, true})
    {
        SCOPED_TRACE(verify ? "verify" : "read");
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        m_Node->RecordSender(kNodeA, "Stage", 0, 0);
        Sent();
        if (verify)
            m_Node->VerifyConfiguration();
        else
            m_Node->ReadConfiguration();
        // Holds the time in milliseconds of each request seen, so that the whole rhythm can be
        // compared at once.
        std::vector<int> sentAt;
        const auto take = [&](int t)
        {
            for (const auto& sent : Sent())
            {
                EXPECT_EQ(NODE_OP_READ_CONFIG, sent.first);
                sentAt.push_back(t);
            }
        };
        // The call itself sends the first request, before any tick, hence time 0.
        take(0);
        for (int t = 50; t <= 10000; t += 50)
        {
            m_Node->OnTick(50);
            if (t % 1000 == 0)
                m_Node->RecordSender(kNodeA, "Stage", 0, 0);
            take(t);
            if (t == 4000)
            {
                // Reads and verifies send the same opcode, so this checks that the second burst
                // repeats the kind that was given up.
                EXPECT_EQ(verify ? poEXCHANGE_VERIFY : poEXCHANGE_READ, m_Node->GetPendingKind());
            }
        }
        // A burst is the request, a repetition after 500 ms and four more 300 ms apart: 0, 500,
        // 800, 1100, 1400, 1700. The next burst starts 4000 ms after the start of the one before,
        // so the third runs from 8000 to 9700 and nothing more falls within the 10000 ms.
        EXPECT_EQ((std::vector<int>{0, 500, 800, 1100, 1400, 1700, 4000, 4500, 4800, 5100, 5400, 5700, 8000,
                                    8500, 8800, 9100, 9400, 9700}),
                  sentAt);
        EXPECT_EQ(poITEM_STATUS_ONLINE, m_Node->GetStatus());
        for (const poLog::Entry& entry : m_Log.GetEntries())
            EXPECT_NE("Lost", entry.m_Message);

        // It answers the next time it is asked: read (or verified) to the
        // end, and asked no more.
        for (int t = 0; t < 3000 && m_Node->GetPendingKind() == poEXCHANGE_NONE; t += 50)
            m_Node->OnTick(50);
        // The fourth burst is due at 12000 ms, inside the 3000 ms that the loop adds to the 10000
        // already run. The loop stops at its first request, so no repetition is recorded yet.
        ASSERT_EQ((Sends{{NODE_OP_READ_CONFIG, -1}}), Sent());
        AnswerTheRead(0);
        // A failed ASSERT inside the helper returns only from the helper, so the test has to stop
        // itself here.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
        Sent();
        // Eight seconds cover two of the 4 s intervals, so a repeat that was still scheduled would
        // show up.
        for (int s = 0; s < 8; ++s)
        {
            Seconds(m_Node);
            m_Node->RecordSender(kNodeA, "Stage", 0, 0);
        }
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NodeCommands, ASwitchNotOnlineWaitsWithItsVerifyWhileItIsProgrammed)
{
    poVRKVerori8RA* sw = AddItem<poVRKVerori8RA>("Switch");
    sw->SetIpAddress(kNodeB);
    Sent();
    // The programming has to be started before the link states arrive, since it is what makes
    // their verify wait.
    sw->ProgramConfiguration();
    ASSERT_EQ(NODE_OP_AUTHENTICATE, Sent().at(0).first);
    // Every poll reply while the switch is not online asks for a verify.
    sw->HandleLinkState(nullptr, 0);
    sw->HandleLinkState(nullptr, 0);
    EXPECT_TRUE(Sent().empty());
    // Two link states in a row neither replace the programming nor add a request of their own.
    EXPECT_EQ(poEXCHANGE_PROGRAM, sw->GetPendingKind());
}

TEST_F(NodeCommands, IdentifyDuringAReadLeavesTheReadRunning)
{
    m_Node->ReadConfiguration();
    m_Node->SendIdentify();
    EXPECT_EQ((Sends{{NODE_OP_READ_CONFIG, -1}, {NODE_OP_IDENTIFY, 0}}), Sent());
    // The kept opcode is the request that is still to be answered or repeated. Identify goes out
    // beside it and must not take its place, or the read's answer would no longer match.
    EXPECT_EQ(NODE_OP_READ_CONFIG, m_Node->GetEngine().GetKeptOpcode());
    // The node-information answer is still the one the read waits for.
    uint8_t info[kNodeInfoSize] = {};
    BuildWriteConfig({"Stage", 0, 1, 2, ""}, info);
    // BuildWriteConfig puts its own opcode into bytes 6 and 7. It is overwritten with the read's,
    // so that the node takes the message as the answer to its request.
    PutU16(info + 6, NODE_OP_READ_CONFIG);
    m_Node->HandleReply(info, sizeof(info), kNodeA);
    EXPECT_EQ((Sends{{NODE_OP_READ_PORT, 0}}), Sent());
    EXPECT_EQ(poEXCHANGE_READ, m_Node->GetPendingKind());
}

TEST_F(NodeCommands, TheDifferenceQuestionGoesThroughTheInstalledWindowsAndItsAnswerIsActedOn)
{
    struct Asked
    {
        int id;
        wxString title;
        wxString message;
    };
    std::vector<Asked> asked;
    wxDialog* shown = nullptr;
    // Stands in for the window the program would open: it records what was asked and keeps the
    // dialog, so the test can close it as a user would.
    poNodeHooks::s_CreateDifferenceQuestion = [&](wxWindow*, int id, const wxString& title,
                                                  const wxString& message) -> wxDialog*
    {
        asked.push_back({id, title, message});
        shown = new wxDialog(nullptr, id, title);
        return shown;
    };
    // Whatever dialog is passed, the answer is "Read"; it takes effect once the dialog is hidden.
    poNodeHooks::s_GetDifferenceAnswer = [](const wxDialog*) { return static_cast<int>(poNODE_ANSWER_READ); };
    const bool savedOpen = g_InequalityDialogOpen;
    const int savedHoldOff = g_InequalityHoldOff;
    // The open flag and the hold-off are shared by the whole program. Both are set to a known
    // state, so that a question left by other code cannot decide whether this one is asked.
    g_InequalityDialogOpen = false;
    g_InequalityHoldOff = -1;

    m_Node->VerifyConfiguration();
    uint8_t info[kNodeInfoSize] = {};
    // The show's node is called "Stage", so the reported name "Other" is the difference that the
    // verify finds.
    BuildWriteConfig({"Other", 0, 1, 2, ""}, info);
    PutU16(info + 6, NODE_OP_READ_CONFIG);
    m_Node->HandleReply(info, sizeof(info), kNodeA);
    Sent();
    // The question is put on a tick, after the answer has been handled.
    m_Node->OnTick(50);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(poNODE_DIALOG_DIFFERENCE, asked[0].id);
    EXPECT_EQ("Inequalities Detected for 'Stage'", asked[0].title);
    EXPECT_EQ("To (re)program the network node press [Program]\nTo read the current configuration press "
              "[Read]\nOtherwise press [Dismiss]",
              asked[0].message);
    EXPECT_TRUE(g_InequalityDialogOpen);
    // Answered "Read": the next tick reads the node.
    shown->Hide();
    m_Node->OnTick(50);
    EXPECT_EQ((Sends{{NODE_OP_READ_CONFIG, -1}}), Sent());
    EXPECT_EQ(poEXCHANGE_READ, m_Node->GetPendingKind());
    EXPECT_FALSE(g_InequalityDialogOpen);
    // The closed dialog has also left the node's list; a remaining entry would be looked at again
    // on later ticks.
    EXPECT_EQ(0u, m_Node->GetDialogs().GetCount());

    // Without windows nothing is asked and nothing waits.
    poNodeHooks::Reset();
    m_Node->VerifyConfiguration();
    // The same differing report as before, so the missing question comes from the missing windows
    // and not from equal settings.
    m_Node->HandleReply(info, sizeof(info), kNodeA);
    m_Node->OnTick(50);
    EXPECT_FALSE(m_Node->IsMismatchPending());
    EXPECT_EQ(0u, m_Node->GetDialogs().GetCount());
    EXPECT_FALSE(g_InequalityDialogOpen);
    g_InequalityDialogOpen = savedOpen;
    g_InequalityHoldOff = savedHoldOff;
}

TEST_F(NodeCommands, CommandsReachTheirServices)
{
    int firmware = 0;
    int address = 0;
    int partial = 0;
    int viewedPort = -1;
    poNodeHooks::s_UpdateFirmware = [&] { ++firmware; };
    poNodeHooks::s_SetIpAddress = [&] { ++address; };
    poNodeHooks::s_SavePartialFile = [&] { ++partial; };
    // The hook also checks that the node passes itself, as the view is opened for one port of one
    // node.
    poNodeHooks::s_OpenPortView = [&](poVRKNode* node, int port, wxWindow*)
    {
        EXPECT_EQ(m_Node, node);
        viewedPort = port;
    };
    // Each counter has to end at exactly 1, so an id that reached a wrong service, or two of them,
    // would show. 6110 is port index 1, counted from 6109. 6100 starts an exchange instead of
    // calling a hook.
    for (int id : {6101, 6108, 6107, 6110, 6100})
    {
        wxCommandEvent command(wxEVT_MENU, id);
        m_Node->OnContextMenuCommand(command, nullptr);
    }
    EXPECT_EQ(1, firmware);
    EXPECT_EQ(1, address);
    EXPECT_EQ(1, partial);
    EXPECT_EQ(1, viewedPort);
    // The port counts as viewed from the command until its canvas is detached, which the hook here
    // leaves to the test.
    EXPECT_TRUE(m_Node->IsPortViewed(1));
    m_Node->DetachPortCanvas(1);
    EXPECT_FALSE(m_Node->IsPortViewed(1));
    // "Update Settings" logs in to program the node.
    EXPECT_EQ(poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
    EXPECT_EQ((Sends{{NODE_OP_AUTHENTICATE, 0}}), Sent());
}

TEST_F(NodeCommands, DuplicateCopiesTheSettingsUnderANewName)
{
    // The factory makes a node of the type with its ports.
    poNodeHooks::s_CreateNetworkItemByType = [](const wxString& type) -> poNetworkItem*
    {
        // Answering only to the node's own type makes the copy fail if Duplicate asks for another
        // one.
        if (type != "VRK Node")
            return nullptr;
        poVRKNode* node = new poVRKNode;
        for (const char* label : {"Port 1", "Port 2", "Port 3"})
            node->AddPort(label);
        return node;
    };
    ASSERT_TRUE(m_Node->GetPort(0)->SetConfigString("o,sp,s7,s8"));
    // Channel values are not part of the configuration string, so they are set and compared
    // separately to show that both are copied.
    m_Node->GetPort(0)->GetPrimaryChannels()[5] = 99;
    m_Node->SetBacklight(5);
    m_Node->SetLock(true);
    poVRKNode* copy = m_Node->Duplicate();
    ASSERT_TRUE(copy);
    // The copy is already in the show when Duplicate returns, so the test does not delete it.
    EXPECT_TRUE(m_Pool.Contains(copy));
    EXPECT_EQ("Stage (Copy)", copy->GetName());
    EXPECT_EQ(5, copy->GetBacklight());
    EXPECT_TRUE(copy->GetLock());
    ASSERT_EQ(3, copy->GetPortCount());
    EXPECT_EQ(m_Node->GetPort(0)->GetConfigString(), copy->GetPort(0)->GetConfigString());
    EXPECT_EQ(99, copy->GetPort(0)->GetPrimaryChannels()[5]);
    // Not online: its address can be edited.
    EXPECT_TRUE(copy->GetIpAddressProperty().HasFlag(luPROPERTY_NOTIFY_OWNER));
}

TEST_F(NodeCommands, ReplacingCarriesTheUsedPortsIntoFreeOnes)
{
    poVRKNode* wizardNode = nullptr;
    wxString title;
    poNodeHooks::s_RunReplaceWizard = [&](wxWindow*, const wxString& text) -> poVRKNode*
    {
        title = text;
        return wizardNode;
    };
    // The wizard hook returns null while wizardNode is unset, which means cancelled: the old node
    // has to stay in the show.
    EXPECT_FALSE(m_Node->ReplaceNode(nullptr)); // cancelled
    EXPECT_TRUE(m_Pool.Contains(m_Node));

    wizardNode = new poVRKNode;
    for (const char* label : {"Port 1", "Port 2", "Port 3", "Port 4"})
        wizardNode->AddPort(label);
    // The new node's first port is in use before the replacement, so the old first port cannot
    // simply keep its place.
    wizardNode->GetPort(0)->SetConfigString("i,n,s9");
    m_Node->SetId(12);
    m_Node->GetPort(0)->SetConfigString("i,n,s1");
    m_Node->GetPort(2)->SetConfigString("o,s,s3");
    poVRKNode* replacement = wizardNode;
    EXPECT_TRUE(m_Node->ReplaceNode(nullptr));
    EXPECT_EQ("Replace VRK Node \"Stage\"", title);
    EXPECT_FALSE(m_Pool.Contains(m_Node));
    // The old node has left the show, so the pointer is cleared and nothing uses it afterwards.
    m_Node = nullptr;
    ASSERT_TRUE(m_Pool.Contains(replacement));
    EXPECT_EQ("Stage", replacement->GetName());
    EXPECT_EQ(12u, replacement->GetId());
    // The new node's own setting stays on port 0. The old port 0 moves to port 1, the first free
    // one, and the old port 2 lands on port 2. The old port 1 had no setting and takes no place,
    // which leaves port 3 at "-". The strings come back in the long form: "s9" reads "9 sACN".
    EXPECT_EQ("i,n,9 sACN", replacement->GetPort(0)->GetConfigString());
    EXPECT_EQ("i,n,1 sACN", replacement->GetPort(1)->GetConfigString());
    EXPECT_EQ("o,s,3 sACN", replacement->GetPort(2)->GetConfigString());
    EXPECT_EQ("-", replacement->GetPort(3)->GetConfigString());
    // Ports may have moved, as the first one did here, so the notice asks the user to look at
    // them.
    EXPECT_EQ("Please check the port configuration", replacement->GetLastNotice());
}

TEST_F(NodeCommands, OnlineNodeWithUnsentChangesOffersUpdateNetworkItems)
{
    int marks = 0;
    poNodeHooks::s_MarkNetworkItemsModified = [&] { ++marks; };
    poVRKNode* other = AddItem<poVRKNode>("Other");
    other->SetIpAddress(kNodeB);
    // This stands for an edit by the user and leaves the node with a change that has not been
    // sent.
    m_Node->OnPropertyChanged("GenericName");
    m_Node->OnTick(50); // not online yet
    EXPECT_EQ(0, marks);
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    for (int i = 0; i < 3; ++i)
        m_Node->OnTick(50);
    // The mark is made again on each tick while the change is unsent, so three ticks give three
    // calls and not one.
    EXPECT_EQ(3, marks);

    poVRKNode::UpdateNetworkItems(&m_Pool);
    EXPECT_EQ(poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
    // The update goes through the show's nodes but programs just those with unsent changes; the
    // second node has none and is left alone.
    EXPECT_EQ(poEXCHANGE_NONE, other->GetPendingKind());
}
