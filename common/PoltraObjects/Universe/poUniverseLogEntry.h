#pragma once

#include <cstdint>

// One received frame of a universe's log: the universe clock when it
// arrived (milliseconds) and the 512 channel levels, zero beyond the
// frame's slot count.
struct poUniverseLogEntry
{
    static constexpr int ChannelCount = 512;

    uint32_t m_Time;
    uint8_t m_Data[ChannelCount];
};
