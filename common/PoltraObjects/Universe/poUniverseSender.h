#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

class luObjectWithProperties;

// The component identifier an sACN source sends with every packet; all
// zero for protocols without one (Art-Net, Brevant, node input ports).
typedef std::array<uint8_t, 16> poSenderCid;

// What tells two senders of a universe apart: the source address and,
// for sACN, the source's CID, so that two sources on one host (a console
// and its backup) stay two senders.
struct poUniverseSenderKey
{
    uint32_t m_Address = 0;
    poSenderCid m_Cid{};

    poUniverseSenderKey() = default;
    explicit poUniverseSenderKey(uint32_t address) : m_Address(address) {}
    // cid: 16 bytes, or null for none.
    poUniverseSenderKey(uint32_t address, const uint8_t* cid) : m_Address(address)
    {
        if (cid)
            std::memcpy(m_Cid.data(), cid, m_Cid.size());
    }

    bool operator==(const poUniverseSenderKey& other) const
    {
        return m_Address == other.m_Address && m_Cid == other.m_Cid;
    }
    bool operator!=(const poUniverseSenderKey& other) const { return !(*this == other); }
};

// Spreads addresses that differ in a few low bits (a subnet of senders)
// over the whole table.
struct poUniverseSenderKeyHash
{
    size_t operator()(const poUniverseSenderKey& key) const
    {
        uint64_t words[2];
        std::memcpy(words, key.m_Cid.data(), sizeof(words));
        uint64_t h = key.m_Address ^ (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }
};

// One device that sends a universe: an IPv4 address and, for sACN, the
// source's CID.
struct poUniverseSender
{
    static constexpr int ChannelCount = 512;
    // Seconds a record lives without frames.
    static constexpr int32_t InitialTimeout = 7;

    // The show's network item with this address, or null. Looked up and
    // read on the GUI thread only (each second while null and the show's
    // objects changed, see m_SearchedAt).
    luObjectWithProperties* m_NetworkItem = nullptr;
    // The search generation (luPool::GetSearchGeneration) of the last
    // lookup of the network item; 0 before the first. A console or media
    // server that is no network item is not looked up again every second
    // while nothing in the show changed.
    uint64_t m_SearchedAt = 0;
    // Seconds left: 7 when created, 7 (Art-Net, Brevant) or 5 (sACN, node
    // input port) again with each frame.
    int32_t m_Timeout = InitialTimeout;
    // First octet in the most significant byte.
    uint32_t m_Address = 0;
    // sACN priority of the last frame; -1 for protocols without one (and
    // until the first frame), 0 for node input ports.
    int32_t m_Priority = -1;
    // The universe's frame count when this sender was last heard; the
    // sender table drops the record heard least recently when it is full.
    uint64_t m_LastHeard = 0;
    // The sACN source's CID; zero for other protocols.
    poSenderCid m_Cid{};
    // The last frame from this sender, zero beyond its slot count.
    uint8_t m_Data[ChannelCount] = {};

    poUniverseSenderKey GetKey() const
    {
        poUniverseSenderKey key(m_Address);
        key.m_Cid = m_Cid;
        return key;
    }
    bool HasKey(const poUniverseSenderKey& key) const
    {
        return m_Address == key.m_Address && m_Cid == key.m_Cid;
    }
};
