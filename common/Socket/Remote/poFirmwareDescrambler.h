#pragma once

#include <cstddef>
#include <cstdint>

// Undoes (and, being an XOR stream, also does) the program's own scrambling
// of firmware images. The state starts at the buffer length plus the seed
// (modulo 2^32); for each byte one of eleven steps, in turn, changes the
// state (multiply, subtract, add, divide, shift right, multiply, subtract,
// add, divide, add, multiply) and the byte is XORed with the state's low 8
// bits. The seed and the eleven constants are the program's own: the
// built-in key below is the one place they are written.
class poFirmwareDescrambler
{
public:
    struct Key
    {
        uint32_t m_Seed;
        uint32_t m_Constants[11];
    };
    // The key every firmware file is scrambled with.
    static const Key kBuiltInKey;

    poFirmwareDescrambler() : m_Key(kBuiltInKey) {}
    // Another key (a file scrambled with it fails the signature test).
    explicit poFirmwareDescrambler(const Key& key);

    // Descrambles length bytes in place; returns the step the sequence
    // reached (0..10).
    int Descramble(uint8_t* buffer, size_t length) const;
    // The same operation, named for the side that makes scrambled files.
    int Scramble(uint8_t* buffer, size_t length) const { return Descramble(buffer, length); }

private:
    Key m_Key;
};
