/*
 * Drives the Set Password command against three simulated nodes and checks what reaches the nodes,
 * g_Password and the log. A test queues the dialog's answer first, because poSetPassword::Run asks
 * its question before it returns, and then calls RunUntilIdle to carry requests and answers
 * between the nodes and the simulators. Run's result counts the nodes the change was started for;
 * whether each node accepted it arrives later through poNodeHooks::s_PasswordChanged, which the
 * fixture passes to LogOutcome and collects in m_Outcomes.
 */
#include "common/PoltraMainFrame/Commands/poSetPassword.h"

#include "common/Dialogs/poMultiStringDialog.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <memory>
#include <vector>

namespace
{
// Three simulated nodes on 127.0.0.2 to .4 that all know the password
// "old", their nodes in the show, selected and online, and one more node
// that is offline.
class SetPassword : public poNodeSocketFixture
{
protected:
    SetPassword()
    {
        for (uint32_t address : {0x7F000002u, 0x7F000003u, 0x7F000004u})
        {
            // The first simulator gets port 0 and the later ones the port it reports, so all three
            // share one port on different addresses, and one OpenSocket call serves them.
            m_Sims.emplace_back(new luSimNode(address, m_Sims.empty() ? 0 : m_Sims[0]->Port(), 0));
            m_Sims.back()->m_Password = "old";
        }
        OpenSocket(m_Sims[0]->Port());
        for (size_t i = 0; i < m_Sims.size(); ++i)
            m_Nodes.push_back(AddNode(m_Sims[i]->Address(), poITEM_STATUS_ONLINE));
        m_Offline = AddNode(0x7F000005, poITEM_STATUS_OFFLINE);
        // The hook is static but captures this, so it may not outlive the fixture; the destructor
        // clears it, or a later outcome would be pushed into a destroyed vector.
        poNodeHooks::s_PasswordChanged = [this](poVRKNode* node, bool accepted)
        {
            poSetPassword::LogOutcome(node, accepted);
            m_Outcomes.push_back(accepted);
        };
    }

    ~SetPassword() override { poNodeHooks::s_PasswordChanged = nullptr; }

    poVRKNode* AddNode(uint32_t address, int status)
    {
        poVRKNode* node = new poVRKNode;
        // The last byte of the address is the number in the name: 0x7F000002 gives "Node 2".
        node->SetName(wxString::Format("Node %u", address & 0xFF));
        node->SetIpAddress(address);
        node->AddPort("Port 1");
        m_Pool.Add(node, true);
        node->SetStatus(status);
        node->SetSelected(true, false, 0);
        return node;
    }

    // The question answered with the two texts.
    void Answer(const wxString& oldPassword, const wxString& newPassword)
    {
        // The texts are captured by value because the lambda runs later, inside Run, when the
        // caller's temporary strings are gone.
        m_Prompt.AnswerModal(
            [oldPassword, newPassword](wxDialog* dialog)
            {
                auto* question = dynamic_cast<poMultiStringDialog*>(dialog);
                EXPECT_NE(nullptr, question);
                // An ASSERT cannot be used in a lambda that returns a value, so an unexpected
                // dialog is recorded as a failure and then cancelled.
                if (!question)
                    return wxID_CANCEL;
                EXPECT_EQ("Set Password  (max 8 characters)", question->GetTitle());
                question->GetTextCtrl(0)->SetValue(oldPassword);
                question->GetTextCtrl(1)->SetValue(newPassword);
                return wxID_OK;
            });
    }

    // Ticks of 50 ms with the nodes' answers until every node is idle.
    void RunUntilIdle()
    {
        // At most 100 rounds (5000 / 50). Running out of them is no failure here; the caller's own
        // expectations have to show it.
        for (int t = 0; t < 5000; t += 50)
        {
            bool busy = false;
            for (poVRKNode* node : m_Nodes)
            {
                node->OnTick(50);
                // Read before the simulators answer, so an exchange that ends in this round is
                // seen as idle in the next one.
                busy = busy || node->GetPendingKind() != poEXCHANGE_NONE;
            }
            for (auto& sim : m_Sims)
                sim->Process();
            m_Socket.ProcessWaiting();
            if (!busy)
                return;
        }
    }

    // Counts logins and password changes over all simulators since they were built, as m_Received
    // is not cleared between runs.
    size_t PasswordRequests() const
    {
        size_t count = 0;
        for (const auto& sim : m_Sims)
        {
            for (uint16_t word : sim->m_Received)
                count += word == poNodeProtocol::NODE_OP_AUTHENTICATE || word == poNodeProtocol::NODE_OP_SET_PASSWORD;
        }
        return count;
    }

    luScriptedPrompt m_Prompt;
    std::vector<std::unique_ptr<luSimNode>> m_Sims;
    std::vector<poVRKNode*> m_Nodes;
    // Kept out of m_Nodes, so RunUntilIdle does not tick it. It stays selected, so a Run that took
    // offline nodes would return one more than the tests expect.
    poVRKNode* m_Offline = nullptr;
    std::vector<bool> m_Outcomes;
};
} // namespace

TEST_F(SetPassword, OneQuestionChangesEveryOnlineNodeAndTheProgramsPassword)
{
    Answer("old", "new12345");
    EXPECT_EQ(3, poSetPassword::Run(nullptr, &m_Pool));
    EXPECT_EQ(1u, m_Prompt.CountKind("modal"));
    RunUntilIdle();
    for (const auto& sim : m_Sims)
        EXPECT_EQ("new12345", sim->m_Password);
    EXPECT_EQ("new12345", g_Password);
    EXPECT_EQ(std::vector<bool>({true, true, true}), m_Outcomes);
    EXPECT_EQ("The node took the new password", LastLog());
    // The next programming logs in with the new password.
    m_Nodes[0]->SetUnsentChanges(true);
    m_Nodes[0]->ProgramConfiguration();
    RunUntilIdle();
    EXPECT_TRUE(m_Sims[0]->m_LoggedIn);
}

TEST_F(SetPassword, APasswordNoNodeCanHoldSendsNothing)
{
    struct Case
    {
        const char* oldPassword;
        const char* newPassword;
        const char* message;
    };
    // Each row breaks one rule in one of its two texts, so the message shows which check fired.
    // Nine digits are one more than the limit of eight.
    const Case kCases[] = {
        {"old", "123456789", "New Password to long"},
        {"123456789", "new", "Old Password to long"},
        {"old", "\xD0\xBF\xD0\xB0\xD1\x80", "New Password holds a character a node cannot store"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.message);
        // The count and back() below must see this row's questions alone.
        m_Prompt.ClearQuestions();
        Answer(wxString::FromUTF8(c.oldPassword), wxString::FromUTF8(c.newPassword));
        EXPECT_EQ(0, poSetPassword::Run(nullptr, &m_Pool));
        ASSERT_EQ(1u, m_Prompt.CountKind("message"));
        EXPECT_EQ(c.message, m_Prompt.GetQuestions().back().m_Message);
        RunUntilIdle();
        EXPECT_EQ(0u, PasswordRequests());
        EXPECT_EQ("pw", g_Password);
    }
    // Eight characters of the nodes' code page are taken.
    EXPECT_EQ("", poSetPassword::CheckPassword(wxString::FromUTF8("\xC3\xA9t\xC3\xA9-2026"), true));
}

TEST_F(SetPassword, AWrongOldPasswordLeavesNodeAndPreferenceAndIsLogged)
{
    Answer("wrong", "new");
    // Still 3 although every node will refuse: the count is returned before an answer has come in.
    EXPECT_EQ(3, poSetPassword::Run(nullptr, &m_Pool));
    RunUntilIdle();
    for (const auto& sim : m_Sims)
        EXPECT_EQ("old", sim->m_Password);
    EXPECT_EQ("pw", g_Password);
    EXPECT_EQ(std::vector<bool>({false, false, false}), m_Outcomes);
    EXPECT_EQ("The node refused the old password", LastLog());
}

TEST_F(SetPassword, CancelSendsNothingAndNoOnlineNodeAsksNothing)
{
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_EQ(0, poSetPassword::Run(nullptr, &m_Pool));
    // Each online node asks again after a Cancel; the offline one never.
    EXPECT_EQ(3u, m_Prompt.CountKind("modal"));
    RunUntilIdle();
    EXPECT_EQ(0u, PasswordRequests());
    EXPECT_EQ("pw", g_Password);

    m_Prompt.ClearQuestions();
    // Only the offline node stays selected after this, so Run has nobody to ask for.
    for (poVRKNode* node : m_Nodes)
        node->SetSelected(false, false, 0);
    EXPECT_EQ(0, poSetPassword::Run(nullptr, &m_Pool));
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());
}

TEST_F(SetPassword, AnEmptyOldPasswordLogsIntoANodeWithoutOne)
{
    m_Sims[1]->m_Password.clear();
    // m_Nodes and m_Sims are filled in the same order, so deselecting 0 and 2 leaves the node of
    // m_Sims[1] as the one online target.
    for (size_t i : {0u, 2u})
        m_Nodes[i]->SetSelected(false, false, 0);
    Answer("", "fresh");
    EXPECT_EQ(1, poSetPassword::Run(nullptr, &m_Pool));
    RunUntilIdle();
    EXPECT_EQ("fresh", m_Sims[1]->m_Password);
    EXPECT_EQ("fresh", g_Password);
}
