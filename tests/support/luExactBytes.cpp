#include "tests/support/luExactBytes.h"

#include <cstring>

luExactBytes::luExactBytes(const std::vector<uint8_t>& bytes) : m_Size(bytes.size())
{
    // An empty packet gets no block at all: any read of it is a null read.
    if (m_Size > 0)
    {
        m_Bytes.reset(new uint8_t[m_Size]);
        std::memcpy(m_Bytes.get(), bytes.data(), m_Size);
    }
}
