#pragma once

#include <cstdint>

// What a universe hands to every maker node when its output changes: which
// universe, which channels the program controls (1) and their levels.
struct poUniverseOutputBlock
{
    static constexpr int ChannelCount = 512;

    int32_t m_UniverseId;
    int32_t m_UniverseType;
    uint8_t m_Controlled[ChannelCount];
    uint8_t m_Levels[ChannelCount];
};
