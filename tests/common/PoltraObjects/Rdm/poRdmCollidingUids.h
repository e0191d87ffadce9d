#pragma once

#include <cstdint>

// Twelve responder UIDs that meet in several branches of E1.20 discovery,
// from four makers.
inline constexpr uint64_t kCollidingRdmUids[] = {
    0x4C5300000001ull, 0x4C5300000002ull, 0x4C5300000003ull, 0x4C5300000100ull,
    0x4C5300000101ull, 0x4C5380000000ull, 0x4C5380000001ull, 0x000100000001ull,
    0x7FFF00000010ull, 0x7FFF00000011ull, 0xFFFE00000000ull, 0xFFFEFFFFFFFEull,
};
