#pragma once

#include "common/Socket/Remote/poFirmwareDescrambler.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A firmware image for the maker's nodes, loaded from a ".dfu" file and
// checked before anything is sent: at most 1,048,576 bytes, at least 40
// (so that the platform code at 30..31 and the erase value at 36..39
// exist), read whole, and starting with the signature 55 AA as stored or
// after descrambling. The buffer is allocated once and reused.
class poFirmwareImage
{
public:
    static constexpr size_t kCapacity = 1048576;
    static constexpr size_t kMinimumSize = 40;

    enum class LoadResult
    {
        Accepted,
        CannotOpen, // the file cannot be opened for reading: nothing is said
        Wrong,      // "Firmware File is wrong"
    };

    poFirmwareImage();

    // Reads the file into the buffer and checks it. Whatever the result,
    // nothing is read past the buffer; after anything but Accepted the
    // image is empty.
    LoadResult Load(const wxString& path);
    LoadResult Load(const wxString& path, const poFirmwareDescrambler& descrambler);
    // Checks bytes already in memory (the same rules, without the file).
    LoadResult Take(const uint8_t* bytes, size_t size, const poFirmwareDescrambler& descrambler);

    const uint8_t* GetData() const { return m_Buffer.data(); }
    size_t GetSize() const { return m_Size; }
    bool IsEmpty() const { return m_Size == 0; }
    // Image bytes 30..31 and 36..39.
    const uint8_t* GetPlatformBytes() const { return m_Buffer.data() + 30; }
    const uint8_t* GetEraseValue() const { return m_Buffer.data() + 36; }

private:
    LoadResult Check(const poFirmwareDescrambler& descrambler);

    std::vector<uint8_t> m_Buffer;
    size_t m_Size = 0;
};
