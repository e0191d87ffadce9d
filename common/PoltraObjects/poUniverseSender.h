#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class luObjectWithProperties;

// One device that sends a universe, by its IPv4 address.
struct poUniverseSender
{
    static constexpr int ChannelCount = 512;
    // Seconds a record lives without frames.
    static constexpr int32_t InitialTimeout = 7;

    // The show's network item with this address, or null. Looked up and
    // read on the GUI thread only (each second while null).
    luObjectWithProperties* m_NetworkItem = nullptr;
    // Seconds left: 7 when created, 7 (Art-Net, Brevant) or 5 (sACN, node
    // input port) again with each frame.
    int32_t m_Timeout = InitialTimeout;
    // First octet in the most significant byte.
    uint32_t m_Address = 0;
    // sACN priority of the last frame; -1 for protocols without one (and
    // until the first frame), 0 for node input ports.
    int32_t m_Priority = -1;
    // The last frame from this sender, zero beyond its slot count.
    uint8_t m_Data[ChannelCount] = {};
};

// The senders of a universe, newest first; the list owns them.
typedef std::vector<std::unique_ptr<poUniverseSender>> poUniverseSenderList;
