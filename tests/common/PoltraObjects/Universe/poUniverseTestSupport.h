#pragma once

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"

#include <cstring>
#include <memory>
#include <vector>

// One ArtDmx datagram handed to the universe as the Art-Net receive thread
// hands it: read by the parser, so that what the parser refuses never
// reaches the universe. The sequence is the caller's, whatever the packet
// holds.
inline void ReceiveArtDmx(poUniverse* universe, const uint8_t* packet, size_t size, uint32_t address,
                          uint8_t sequence)
{
    poArtNetPacket parsed;
    if (parsed.Parse(packet, size) && parsed.GetOpCode() == poArtNetPacket::kOpDmx)
        universe->ReceiveArtNetData(address, parsed.GetSlots(), static_cast<int>(parsed.GetSlotCount()),
                                    sequence);
}

// The program-wide pieces a universe works with: the pool with its
// "Universe" and "Network Item" lists, the log, and the settings restored
// afterwards. Time is driven by hand: Pass() moves the universe clock on
// by a second and ticks the universe once.
struct poUniverseFixture : poPoolFixture
{
    static constexpr uint32_t kNodeA = 0x0A000001; // 10.0.0.1
    static constexpr uint32_t kNodeB = 0x0A000002; // 10.0.0.2
    static constexpr uint32_t kNodeC = 0x0A000003; // 10.0.0.3

    poUniverseFixture()
        : m_SavedHex(g_ArtNetHex), m_SavedDefaultType(g_DefaultUniverseType), m_SavedLogEnable(g_LogEnable),
          m_SavedLogTime(g_LogTime), m_SavedBroadcast(g_BroadcastAddresses)
    {
        SetBroadcastAddresses(wxArrayString());
    }

    ~poUniverseFixture() override
    {
        ClearPool();
        g_ArtNetHex = m_SavedHex;
        g_DefaultUniverseType = m_SavedDefaultType;
        g_LogEnable = m_SavedLogEnable;
        g_LogTime = m_SavedLogTime;
        SetBroadcastAddresses(m_SavedBroadcast);
    }

    // A universe of the pool (added with notification, so it is in the
    // "Universe" list too).
    poUniverse* AddUniverse(poUniverseType type, uint32_t id, const wxString& name = "Test Universe")
    {
        poUniverse* universe = new poUniverse;
        universe->SetName(name);
        universe->SetUniverseId(id);
        universe->SetUniverseType(type);
        universe->ApplyType();
        m_Pool.Add(universe, true);
        return universe;
    }

    // An ArtDmx packet whose levels are all the value.
    static std::vector<uint8_t> ArtDmx(uint8_t value, int length = 512, uint8_t sequence = 0)
    {
        std::vector<uint8_t> packet(18 + static_cast<size_t>(length), value);
        std::memcpy(packet.data(), "Art-Net", 8);
        packet[8] = 0x00; // OpDmx, low byte first
        packet[9] = 0x50;
        packet[10] = 0; // protocol version
        packet[11] = 14;
        packet[12] = sequence;
        packet[13] = 0; // physical
        packet[14] = 0; // SubUni
        packet[15] = 0; // Net
        packet[16] = static_cast<uint8_t>(length >> 8);
        packet[17] = static_cast<uint8_t>(length & 0xFF);
        return packet;
    }

    static void SendArtNet(poUniverse* universe, uint32_t address, uint8_t value, int length = 512)
    {
        const std::vector<uint8_t> packet = ArtDmx(value, length);
        universe->UpdateSender(address);
        ReceiveArtDmx(universe, packet.data(), packet.size(), address, 0);
    }

    static void SendSacn(poUniverse* universe, uint32_t address, int priority, uint8_t value,
                         int length = 512)
    {
        const std::vector<uint8_t> slots(static_cast<size_t>(length), value);
        universe->UpdateSender(address);
        universe->ReceiveSacnData(address, priority, slots.data(), length, 0);
    }

    // One second of the main timer in one tick.
    static void Pass(poUniverse* universe, int seconds = 1)
    {
        for (int i = 0; i < seconds; ++i)
        {
            poUniverseTimer::AdvanceClock(1000);
            universe->OnTick(1000);
        }
    }

    // The log texts, oldest first.
    std::vector<wxString> LogTexts() const
    {
        std::vector<wxString> texts;
        for (auto it = m_Log.GetEntries().rbegin(); it != m_Log.GetEntries().rend(); ++it)
            texts.push_back(it->m_Message);
        return texts;
    }

private:
    bool m_SavedHex;
    int m_SavedDefaultType;
    bool m_SavedLogEnable;
    unsigned m_SavedLogTime;
    wxArrayString m_SavedBroadcast;
};
