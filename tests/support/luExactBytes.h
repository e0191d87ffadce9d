#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A copy of some bytes in a heap block of exactly their size, so that
// AddressSanitizer reports a decoder that reads one byte too far.
class luExactBytes
{
public:
    explicit luExactBytes(const std::vector<uint8_t>& bytes);
    const uint8_t* Data() const { return m_Bytes.get(); }
    size_t Size() const { return m_Size; }

private:
    std::unique_ptr<uint8_t[]> m_Bytes;
    size_t m_Size;
};
