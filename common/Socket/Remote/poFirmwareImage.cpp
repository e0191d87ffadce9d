/*
 * Fills one fixed buffer from a file or from memory and accepts the content only if it starts with
 * 55 AA. Load() and Take() both set m_Size to 0, test the bounds, copy the bytes, set m_Size and
 * end in Check(). A refused image therefore has size 0, though its bytes may remain in the buffer.
 */
#include "common/Socket/Remote/poFirmwareImage.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace
{
bool HasSignature(const uint8_t* bytes)
{
    return bytes[0] == 0x55 && bytes[1] == 0xAA;
}
} // namespace

poFirmwareImage::poFirmwareImage() : m_Buffer(kCapacity, 0) {}

poFirmwareImage::LoadResult poFirmwareImage::Load(const wxString& path)
{
    return Load(path, poFirmwareDescrambler());
}

poFirmwareImage::LoadResult poFirmwareImage::Load(const wxString& path, const poFirmwareDescrambler& descrambler)
{
    m_Size = 0;
    wxLogNull quiet;
    wxFile file;
    if (path.empty() || !wxFileName::FileExists(path) || !wxFileName::IsFileReadable(path) || !file.Open(path, wxFile::read))
        return LoadResult::CannotOpen;
    // A failed length query gives wxInvalidOffset, which is -1 and so falls below the minimum.
    const wxFileOffset length = file.Length();
    // Too long, too short or of unknown length: refused before a byte is
    // read, so nothing lands past the buffer.
    if (length < static_cast<wxFileOffset>(kMinimumSize) || length > static_cast<wxFileOffset>(kCapacity))
        return LoadResult::Wrong;
    const size_t wanted = static_cast<size_t>(length);
    const ssize_t read = file.Read(m_Buffer.data(), wanted);
    if (read < 0 || static_cast<size_t>(read) != wanted)
        return LoadResult::Wrong;
    // A file that grew since its length was taken is not the file checked.
    uint8_t extra = 0;
    if (file.Read(&extra, 1) > 0)
        return LoadResult::Wrong;
    m_Size = wanted;
    return Check(descrambler);
}

poFirmwareImage::LoadResult poFirmwareImage::Take(const uint8_t* bytes, size_t size,
                                                  const poFirmwareDescrambler& descrambler)
{
    m_Size = 0;
    if (!bytes || size < kMinimumSize || size > kCapacity)
        return LoadResult::Wrong;
    std::copy(bytes, bytes + size, m_Buffer.begin());
    m_Size = size;
    return Check(descrambler);
}

poFirmwareImage::LoadResult poFirmwareImage::Check(const poFirmwareDescrambler& descrambler)
{
    // An image stored in the clear must be accepted here, because descrambling would XOR its
    // signature away.
    if (HasSignature(m_Buffer.data()))
        return LoadResult::Accepted;
    // The descrambler's state starts from the length, so m_Size must already be the full image
    // size; one byte more or less would give a different stream.
    descrambler.Descramble(m_Buffer.data(), m_Size);
    if (HasSignature(m_Buffer.data()))
        return LoadResult::Accepted;
    m_Size = 0;
    return LoadResult::Wrong;
}
