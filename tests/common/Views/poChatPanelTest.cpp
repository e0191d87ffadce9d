// The chat pane on its real controls: what Send and Enter list and what a
// receiver on loopback decodes from the datagram, the colours of the rows,
// the context menu and the export file.
#include "common/Views/poChatPanel.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luLoopbackReceiver.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luMenuRecorder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kStation = 0x7F000001;  // 127.0.0.1, this station
constexpr uint32_t kListener = 0x7F000003; // 127.0.0.3, another station
const wxString kListenerText = "127.0.0.3";

// The text of a chat datagram as a receiver reads it: the node-protocol
// header, then the text up to the first zero in a 256-byte field.
struct Chat
{
    // Set as the last step of decoding. The text can already be filled in while this is still
    // false, when bytes behind it are not zero, so check this first.
    bool m_Ok = false;
    std::string m_Text;
};

Chat DecodeChat(const std::vector<uint8_t>& datagram)
{
    Chat chat;
    const uint8_t kHeader[] = {
        0x00, 0x36, 0x93, 0x16, // protocol identifier
        0x00, 0x01,             // version 1
        0x02, 0x01,             // chat
    };
    // A chat datagram has one fixed size, 8 header bytes plus 256 of text = 264, however short the
    // text is. The size is tested first, so the reads that follow stay inside the buffer.
    if (datagram.size() != 264 || std::memcmp(datagram.data(), kHeader, sizeof(kHeader)) != 0)
        return chat;
    const uint8_t* text = datagram.data() + 8;
    // The search ends with the field, so a text without a terminating zero is rejected. That
    // limits a valid text to 255 bytes.
    const void* zero = std::memchr(text, 0, 256);
    if (!zero)
        return chat;
    // For "hello" the zero is found at offset 5, so five bytes are taken and the check below runs
    // from index 13 to 263.
    chat.m_Text.assign(reinterpret_cast<const char*>(text), static_cast<const uint8_t*>(zero) - text);
    // Behind the text the field stays zero.
    for (size_t i = 8 + chat.m_Text.size(); i < datagram.size(); ++i)
    {
        if (datagram[i] != 0)
            return chat;
    }
    chat.m_Ok = true;
    return chat;
}

// Puts a chat panel in a shown frame, with its socket sending to a loopback receiver that the
// tests read. Popup menus go to a recorder, so a test can read the items and choose one without a
// real menu on screen. Members are built in the order they are declared, and the listener comes
// first.
class poChatPanelTest : public ::testing::Test
{
protected:
    poChatPanelTest() : m_Listener(kListener)
    {
        luTraceEnable(false);
        // The socket sends to the port the listener was given, so the listener has to exist by
        // now. EXPECT is used because googletest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(m_Socket.Init(nullptr, 0, m_Listener.Port(), kStation));
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Chat", wxPoint(0, 0), wxSize(600, 300));
        m_Chat = new poChatPanel(m_Frame, wxID_ANY, &m_Socket);
        m_Chat->SetChatTargets(wxArrayString(1, &kListenerText));
        m_Frame->Show();
        luProcessPendingEvents();
        // The hook is a static member shared by all panels, so the destructor has to clear it
        // before the recorder it leads to is gone.
        poChatPanel::s_PopupMenu = m_Menu.Hook();
    }

    ~poChatPanelTest() override
    {
        poChatPanel::s_PopupMenu = nullptr;
        // Destroying a top-level window is deferred in wxWidgets; the idle pass below carries it
        // out. That has to happen here, while the socket that the panel points to still exists.
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        luTraceEnable(true);
    }

    wxListCtrl* List() const { return m_Chat->GetList(); }
    wxString Cell(long row, int column) const { return List()->GetItemText(row, column); }
    // Gives -1 for an empty list, so tests check for that before they read a cell.
    long LastRow() const { return List()->GetItemCount() - 1; }

    void ChooseFromMenu(int id) { m_Menu.Choose(List(), id); }

    luLoopbackReceiver m_Listener;
    poVrknetSocket m_Socket;
    wxFrame* m_Frame;
    poChatPanel* m_Chat;
    luMenuRecorder m_Menu;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
};
} // namespace

TEST_F(poChatPanelTest, SendAndEnterListARedRowFromMeAndBroadcastTheText)
{
    struct Case
    {
        const char* how;
        bool enter;
        const char* typed;
    };
    // The empty entry is a case of its own: it is listed and sent like other text, as a datagram
    // whose text field is all zero.
    const Case kCases[] = {
        {"button", false, "hello"},
        {"enter", true, "hello again"},
        {"button, empty entry", false, ""},
    };
    for (const Case& c : kCases)
    {
        // Typed on the keyboard into the focused entry.
        ASSERT_TRUE(luGdkFocus(m_Chat->GetText())) << c.how;
        // Keys are sent one char at a time, which suits the plain ASCII texts above. For the empty
        // text the loop does not run, and the entry must already be empty from the case before.
        for (const char* key = c.typed; *key; ++key)
            ASSERT_TRUE(luGdkKey(m_Chat->GetText(), *key)) << c.how;
        ASSERT_EQ(c.typed, m_Chat->GetText()->GetValue()) << c.how;
        if (c.enter)
        {
            ASSERT_TRUE(luGdkKey(m_Chat->GetText(), WXK_RETURN)) << c.how;
        }
        else
        {
            ASSERT_TRUE(luGdkClick(m_Chat->GetSendButton())) << c.how;
        }
        // Sending clears the entry; the next case relies on this, since it types without deleting
        // anything first.
        EXPECT_EQ("", m_Chat->GetText()->GetValue()) << c.how;
        ASSERT_GE(LastRow(), 0) << c.how;
        EXPECT_EQ("Me", Cell(LastRow(), 1)) << c.how;
        EXPECT_EQ(c.typed, Cell(LastRow(), 2)) << c.how;
        EXPECT_FALSE(Cell(LastRow(), 0).empty()) << c.how;
        EXPECT_EQ(wxColour(255, 0, 0), List()->GetItemTextColour(LastRow())) << c.how;

        // Each case must find exactly one datagram, so this also shows that Enter and the button
        // do not send twice.
        const auto heard = m_Listener.ReceiveAll();
        ASSERT_EQ(1u, heard.size()) << c.how;
        const Chat chat = DecodeChat(heard[0]);
        EXPECT_TRUE(chat.m_Ok) << c.how;
        EXPECT_EQ(c.typed, chat.m_Text) << c.how;
    }
    EXPECT_EQ(3, List()->GetItemCount());
    EXPECT_EQ("hello", Cell(0, 2)) << "the oldest row stays on top";
}

TEST_F(poChatPanelTest, ALongTextIsListedInFullAndArrivesCutTo255Characters)
{
    // 300 characters exceed the 256-byte text field. The list keeps all of them, while the
    // datagram carries 255 and the terminating zero.
    const wxString text(wxUniChar('x'), 300);
    m_Chat->GetText()->ChangeValue(text);
    ASSERT_TRUE(luGdkClick(m_Chat->GetSendButton()));
    EXPECT_EQ(text, Cell(0, 2));
    const auto heard = m_Listener.ReceiveAll();
    ASSERT_EQ(1u, heard.size());
    const Chat chat = DecodeChat(heard[0]);
    EXPECT_TRUE(chat.m_Ok);
    EXPECT_EQ(std::string(255, 'x'), chat.m_Text);
}

TEST_F(poChatPanelTest, OnlyTheSenderMeIsRedAndRowsAreAddedAtTheBottom)
{
    struct Case
    {
        const char* sender;
        wxColour colour;
    };
    // The sender is compared exactly: a different case or a trailing space makes the row green, as
    // it is for an address.
    const Case kCases[] = {
        {"Me", wxColour(255, 0, 0)},
        {"me", wxColour(0, 255, 0)},
        {"10.0.0.7", wxColour(0, 255, 0)},
        {"Me ", wxColour(0, 255, 0)},
    };
    long row = 0;
    for (const Case& c : kCases)
    {
        // The text differs from row to row, so a message inserted at the wrong end would be
        // noticed.
        m_Chat->AddMessage(c.sender, wxString("from ") + c.sender);
        ASSERT_EQ(row + 1, List()->GetItemCount());
        EXPECT_EQ(c.sender, Cell(row, 1));
        EXPECT_EQ(wxString("from ") + c.sender, Cell(row, 2));
        EXPECT_EQ(c.colour, List()->GetItemTextColour(row)) << c.sender;
        ++row;
    }
    EXPECT_TRUE(m_Listener.ReceiveAll().empty()) << "listing sends nothing";
}

// Any host on the show network can send chat messages, as fast as it
// likes: the list keeps the newest ones, the oldest row going for each new
// one once it is full, so a flood cannot eat the program's memory.
TEST_F(poChatPanelTest, AFloodOfMessagesKeepsOnlyTheNewestRows)
{
    const long most = static_cast<long>(poChatPanel::kMaxRows);
    // Two more messages than fit are added, numbered 0 to most + 1. Numbers 0 and 1 are pushed
    // out, which leaves "flood 2" on top and most + 1 in the last row.
    for (long i = 0; i < most + 2; ++i)
        m_Chat->AddMessage("10.0.0.7", wxString::Format("flood %ld", i));
    ASSERT_EQ(most, List()->GetItemCount());
    EXPECT_EQ("flood 2", Cell(0, 2));
    EXPECT_EQ(wxString::Format("flood %ld", most + 1), Cell(most - 1, 2));
    // An own message obeys the same limit: it takes the last row and the count stays the same.
    m_Chat->Send("still here");
    ASSERT_EQ(most, List()->GetItemCount());
    EXPECT_EQ("still here", Cell(most - 1, 2));
    EXPECT_EQ(wxColour(255, 0, 0), List()->GetItemTextColour(most - 1));
}

// A message that went out nowhere is listed all the same, so that its text
// is not lost, but never as sent.
TEST_F(poChatPanelTest, AMessageThatWentOutNowhereIsListedAsNotSent)
{
    struct Case
    {
        const char* how;
        bool open;
        const char* target;
    };
    // A null target stands for the case without a socket: the panel then gets a null socket
    // pointer and no targets. In the second case the socket exists but Init is not called on it;
    // in the third it is open and the target is not an address.
    const Case kCases[] = {
        {"no socket", false, nullptr},
        {"a socket that is not open", false, "127.0.0.3"},
        {"no target that reads as an address", true, "the stage"},
    };
    for (const Case& c : kCases)
    {
        poVrknetSocket socket;
        if (c.open)
            ASSERT_TRUE(socket.Init(nullptr, 0, m_Listener.Port(), kStation)) << c.how;
        // Each case gets its own frame and panel, because the fixture's panel has an open socket
        // and a valid target.
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Chat", wxPoint(0, 0), wxSize(600, 300));
        poChatPanel* chat = new poChatPanel(frame, wxID_ANY, c.target ? &socket : nullptr);
        if (c.target)
        {
            wxArrayString targets;
            targets.Add(c.target);
            chat->SetChatTargets(targets);
        }
        frame->Show();
        luProcessPendingEvents();
        chat->GetText()->ChangeValue("hello");
        ASSERT_TRUE(luGdkClick(chat->GetSendButton())) << c.how;
        ASSERT_EQ(1, chat->GetList()->GetItemCount()) << c.how;
        // The marked sender is still red, although it is not exactly "Me": the colour says whose
        // message it is, the suffix that it did not go out.
        EXPECT_EQ("Me (not sent)", chat->GetList()->GetItemText(0, 1)) << c.how;
        EXPECT_EQ("hello", chat->GetList()->GetItemText(0, 2)) << c.how;
        EXPECT_EQ(wxColour(255, 0, 0), chat->GetList()->GetItemTextColour(0)) << c.how;
        // The frame has to be gone before the end of this round, where the socket its panel points
        // to is destroyed.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    // The third case had its socket set to the listener's port, so a datagram sent in spite of the
    // unreadable target could have turned up here.
    EXPECT_TRUE(m_Listener.ReceiveAll().empty());
}

TEST_F(poChatPanelTest, ContextMenuOffersClearAndExport)
{
    m_Chat->AddMessage("10.0.0.7", "hi");
    // With wxID_NONE the menu is opened and recorded but no item is chosen, so the row must still
    // be there afterwards.
    ChooseFromMenu(wxID_NONE);
    EXPECT_EQ((std::vector<wxString>{"Clear", "Export"}), m_Menu.m_Labels);
    EXPECT_EQ((std::vector<int>{6000, 6001}), m_Menu.m_Ids);
    EXPECT_EQ(1, List()->GetItemCount());
    ChooseFromMenu(poChatPanel::ID_CLEAR);
    EXPECT_EQ(0, List()->GetItemCount());
}

TEST_F(poChatPanelTest, ExportWritesOneLinePerRowOldestFirstAndAddsTxt)
{
    m_Chat->AddMessage("10.0.0.7", "hi there");
    // The umlaut and the sharp s are given as UTF-8 bytes, so the source file's encoding does not
    // matter. The space after \x9F is needed: a "d" right behind it would be read as one more hex
    // digit.
    m_Chat->AddMessage("Me", wxString::FromUTF8("gr\xC3\xBC\xC3\x9F dich"));
    // The first column is read back from the list, since its value depends on when the row was
    // added. The columns are joined by single spaces, and each row ends with a newline.
    const std::string expected = std::string(Cell(0, 0).utf8_str()) + " 10.0.0.7 hi there\n" +
                                 std::string(Cell(1, 0).utf8_str()) + " Me gr\xC3\xBC\xC3\x9F dich\n";
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The ending is added unless the name already has it, and the comparison is case-sensitive:
    // "show.Txt" becomes "show.Txt.txt".
    const Case kCases[] = {
        {"Poltra v4 chat", "Poltra v4 chat.txt"},
        {"show.txt", "show.txt"},
        {"show.Txt", "show.Txt.txt"},
    };
    for (const Case& c : kCases)
    {
        // The answer has to be waiting before the menu item is chosen, because the export asks for
        // the file name while that command is handled.
        m_Prompt.AnswerText(m_Folder.Path(c.chosen));
        ChooseFromMenu(poChatPanel::ID_EXPORT);
        EXPECT_EQ(expected, m_Folder.Read(c.written)) << c.chosen;
    }
    // One file question per case and no message: a successful export reports nothing.
    ASSERT_EQ(3u, m_Prompt.CountKind("file"));
    EXPECT_EQ("Save chat as", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Poltra v4 chat", m_Prompt.GetQuestions()[0].m_DefaultFile);
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(poChatPanelTest, AnExportThatCannotBeWrittenIsReported)
{
    m_Chat->AddMessage("10.0.0.7", "hi");
    // A folder where the file should be.
    ASSERT_TRUE(m_Folder.Write("taken.txt/inside", "x"));
    // The chosen name gets its ending first, so "taken" turns into "taken.txt", which is the
    // folder made above and cannot be opened as a file.
    m_Prompt.AnswerText(m_Folder.Path("taken"));
    ChooseFromMenu(poChatPanel::ID_EXPORT);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_TRUE(m_Prompt.GetQuestions().back().m_Message.StartsWith("The chat could not be written to " +
                                                                    m_Folder.Path("taken.txt") + "."))
        << m_Prompt.GetQuestions().back().m_Message;
    // The failed export must leave the folder and its content as they were.
    EXPECT_EQ("x", m_Folder.Read("taken.txt/inside"));
}

TEST_F(poChatPanelTest, ScreenshotWithRows)
{
    m_Chat->AddMessage("10.0.0.7", "Ready for the cue?");
    m_Chat->GetText()->ChangeValue("Go in five");
    ASSERT_TRUE(luGdkClick(m_Chat->GetSendButton()));
    m_Chat->AddMessage("10.0.0.9", "Dimmer rack 2 is back");
    // This text stays in the entry unsent, so the picture shows a filled entry as well as rows of
    // both colours.
    m_Chat->GetText()->ChangeValue("Thanks");
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "chat_panel_rows.png";
    const wxImage picture = luGrabWindow(m_Frame);
    ASSERT_TRUE(picture.IsOk());
    // The picture is tested only for not being blank; it is saved so that a person can look at it.
    EXPECT_FALSE(luImageIsBlank(picture));
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    // Of the three rows and the waiting text, just "Go in five" was sent. Messages listed with
    // AddMessage put nothing on the network.
    EXPECT_EQ(1u, m_Listener.ReceiveAll().size());
}

TEST_F(poChatPanelTest, ARightClickBelowTheRowsOpensTheMenu)
{
    m_Chat->AddMessage("10.0.0.7", "hi");
    wxWindow* rows = luListRowWindow(List());
    // The point is relative to the window that holds the rows, 5 pixels above its bottom edge.
    // With a single row in the list it lies on empty space.
    const wxPoint below(20, rows->GetClientSize().GetHeight() - 5);
    // The recorder must be empty before the click, so the labels found below can only come from
    // this click.
    ASSERT_TRUE(m_Menu.m_Labels.empty());
    luSendMouse(rows, wxEVT_RIGHT_DOWN, below);
    luSendMouse(rows, wxEVT_RIGHT_UP, below);
    EXPECT_EQ((std::vector<wxString>{"Clear", "Export"}), m_Menu.m_Labels);
}
