#include "common/Socket/Remote/poFirmwareDescrambler.h"

#include <initializer_list>

// Divisors and the shift are chosen so that no step divides by zero or
// shifts by the word's width.
const poFirmwareDescrambler::Key poFirmwareDescrambler::kBuiltInKey = {
    0x5EED1A7Cu,
    {
        0x41C64E6Du, // 0: multiply
        0x00003039u, // 1: subtract
        0x9E3779B9u, // 2: add
        3u,          // 3: divide
        2u,          // 4: shift right
        0x00010DCDu, // 5: multiply
        0x7F4A7C15u, // 6: subtract
        0x2545F491u, // 7: add
        5u,          // 8: divide
        0x632BE5ABu, // 9: add
        0x5851F42Du, // 10: multiply
    },
};

poFirmwareDescrambler::poFirmwareDescrambler(const Key& key) : m_Key(key)
{
    // A divisor of 0 or a shift of 32 and more would be undefined: such a
    // key is taken with those steps made harmless.
    for (int step : {3, 8})
    {
        if (m_Key.m_Constants[step] == 0)
            m_Key.m_Constants[step] = 1;
    }
    m_Key.m_Constants[4] &= 31u;
}

int poFirmwareDescrambler::Descramble(uint8_t* buffer, size_t length) const
{
    uint32_t state = static_cast<uint32_t>(length) + m_Key.m_Seed;
    const uint32_t* k = m_Key.m_Constants;
    int step = 0;
    for (size_t i = 0; i < length; ++i)
    {
        switch (step)
        {
        case 0: state *= k[0]; break;
        case 1: state -= k[1]; break;
        case 2: state += k[2]; break;
        case 3: state /= k[3]; break;
        case 4: state >>= k[4]; break;
        case 5: state *= k[5]; break;
        case 6: state -= k[6]; break;
        case 7: state += k[7]; break;
        case 8: state /= k[8]; break;
        case 9: state += k[9]; break;
        default: state *= k[10]; break;
        }
        step = step == 10 ? 0 : step + 1;
        buffer[i] ^= static_cast<uint8_t>(state & 0xFF);
    }
    return step;
}
