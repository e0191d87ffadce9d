#pragma once

#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimUpdateNode.h"
#include "tests/support/luTemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The updater on a free loopback port with its timer stopped, the show's
// pool, a scripted prompt and simulated update nodes on loopback
// addresses. Every request is recorded with the address it was sent to;
// those that have a simulated node there (or are broadcast) reach it
// through the updater's own socket. Ticks are the test's, and so is the
// clock the updater and the nodes share: between ticks it moves from one
// answer a node has due, or the updater's next block after a quiet time,
// to the next; an answer arrives at the updater at the time its node sent
// it. A test may let the updater's thread
// be busy elsewhere after reads (m_StallUs of test time after every
// m_StallEvery-th read that found datagrams): answers that fall due
// meanwhile wait on the socket.
struct poUpdateFixture : poPoolFixture
{
    struct Sent
    {
        std::vector<uint8_t> m_Bytes;
        uint32_t m_Address;
        int64_t m_At; // test time it went out
    };

    poUpdateFixture() : m_Updater(nullptr, 6005, 0)
    {
        m_Updater.SetTimerRunning(false);
        m_Updater.SetClock([this] { return m_NowUs; });
        // An answer arrives when its node sent it, however late the
        // updater reads it.
        m_Updater.SetArrivalClock(
            [this](uint32_t source, uint16_t sourcePort) -> int64_t
            {
                for (const auto& sim : m_Sims)
                {
                    if (sim->Address() == source && sim->Port() == sourcePort)
                        return sim->TakeSentAt(m_Updater.GetLocalPort());
                }
                return -1;
            });
        m_Updater.SetBroadcastSource([this] { return m_Broadcasts; });
        m_Updater.SetSender(
            [this](const uint8_t* data, size_t size, uint32_t address)
            {
                m_Sent.push_back(Sent{std::vector<uint8_t>(data, data + size), address, m_NowUs});
                std::vector<luSimUpdateNode*> nodes;
                for (const auto& sim : m_Sims)
                    nodes.push_back(sim.get());
                for (luSimUpdateNode* sim : luSimUpdateNode::Route(nodes, address))
                    m_Updater.SendTo(data, size, sim->Address(), sim->Port());
                return true;
            });
        m_Prompt.SetDefaultMessageAnswer(wxID_OK);
    }

    luSimUpdateNode& AddSim(uint32_t address)
    {
        m_Sims.emplace_back(new luSimUpdateNode(address));
        m_Sims.back()->AdvanceTo(m_NowUs);
        return *m_Sims.back();
    }

    // A node of the type at the address, in the show, selected or not.
    poVRKNode* AddNode(const wxString& type, uint32_t address, bool selected = true)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type));
        EXPECT_NE(nullptr, node);
        node->SetIpAddress(address);
        m_Pool.Add(node, true);
        if (selected)
            node->SetSelected(true, false, 0);
        return node;
    }

    // Requests and answers go back and forth until nothing more arrives;
    // then test time moves on to the next answer a node has due, and so on
    // until elapsedMs have passed.
    void Exchange(int elapsedMs)
    {
        const int64_t end = m_NowUs + int64_t(elapsedMs) * 1000;
        for (;;)
        {
            Settle();
            int64_t next = end;
            for (const auto& sim : m_Sims)
                next = std::min(next, sim->NextDue());
            next = std::min(next, m_Updater.GetDueAt());
            if (next >= end)
                break;
            AdvanceTo(next);
        }
        AdvanceTo(end);
        Settle();
    }

    void Settle()
    {
        for (;;)
        {
            int moved = m_Updater.ProcessWaiting();
            if (moved > 0 && m_StallUs > 0 && ++m_Reads % m_StallEvery == 0)
                AdvanceTo(m_NowUs + m_StallUs);
            if (m_Updater.ProcessDue())
                ++moved;
            for (const auto& sim : m_Sims)
                moved += sim->Process(0);
            if (moved == 0)
                break;
        }
    }

    // Test time never goes back (a stall may have passed an answer's due
    // time).
    void AdvanceTo(int64_t micros)
    {
        m_NowUs = std::max(m_NowUs, micros);
        m_SharedNowMs = m_NowUs / 1000;
        for (const auto& sim : m_Sims)
            sim->AdvanceTo(micros);
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Updater.OnTick();
            Exchange(poUpdateSocket::kTimerInterval);
        }
    }

    // Ticks until the condition holds; false when it did not within the
    // ticks.
    bool TickUntil(const std::function<bool()>& condition, int maxTicks)
    {
        for (int i = 0; i < maxTicks; ++i)
        {
            if (condition())
                return true;
            Tick();
        }
        return condition();
    }

    // The messages shown, in order.
    std::vector<wxString> Messages() const
    {
        std::vector<wxString> texts;
        for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
        {
            if (question.m_Kind == "message")
                texts.push_back(question.m_Message);
        }
        return texts;
    }

    // The requests sent to an address with the opcode.
    std::vector<std::vector<uint8_t>> SentTo(uint32_t address, uint16_t opcode) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const Sent& sent : m_Sent)
        {
            if (sent.m_Address == address && sent.m_Bytes.size() >= 6 &&
                ((sent.m_Bytes[4] << 8) | sent.m_Bytes[5]) == opcode)
                found.push_back(sent.m_Bytes);
        }
        return found;
    }

    // A plain image: 55 AA, the platform code at 30..31, an erase value at
    // 36..39, and bytes that differ from block to block.
    static std::string Image(size_t size, uint8_t platformHigh = 0x00, uint8_t platformLow = 0x07)
    {
        std::string image(size, '\0');
        for (size_t i = 0; i < size; ++i)
            image[i] = static_cast<char>((i * 31 + i / 256 * 7 + 3) & 0xFF);
        image[0] = '\x55';
        image[1] = '\xAA';
        image[30] = static_cast<char>(platformHigh);
        image[31] = static_cast<char>(platformLow);
        image[36] = '\x11';
        image[37] = '\x22';
        image[38] = '\x33';
        image[39] = '\x44';
        return image;
    }

    // The simulated node's flash holds the image, and nothing but zeros
    // in the rest of the last block.
    static bool FlashHolds(const luSimUpdateNode& sim, const std::string& image)
    {
        if (!std::equal(image.begin(), image.end(), sim.m_Flash.begin(),
                        [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
            return false;
        const size_t end = (image.size() + 255) / 256 * 256;
        return sim.m_FlashEnd == end &&
               std::all_of(sim.m_Flash.begin() + image.size(), sim.m_Flash.begin() + end,
                           [](uint8_t b) { return b == 0; });
    }

    luScriptedPrompt m_Prompt;
    poUpdateSocket m_Updater;
    std::vector<std::unique_ptr<luSimUpdateNode>> m_Sims;
    std::vector<Sent> m_Sent;
    std::vector<uint32_t> m_Broadcasts;
    luTemporaryFolder m_Folder;
    int64_t m_NowUs = 0;
    // The test time in milliseconds, for other threads (a flood that lasts
    // a time of the test's clock).
    std::atomic<int64_t> m_SharedNowMs{0};
    int64_t m_StallUs = 0;
    int m_StallEvery = 1;
    int m_Reads = 0;
};
