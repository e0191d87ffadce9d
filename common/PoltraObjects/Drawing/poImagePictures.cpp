#include "common/PoltraObjects/Drawing/poImagePictures.h"

#include "Platform/luRegularFile.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <map>

namespace
{
struct Picture
{
    luRegularFile::Stamp m_Stamp;
    bool m_Missing = false;
    wxBitmap m_Bitmap;
    int64_t m_Pixels = 0;
    // When it was last asked for; the least recent goes first.
    uint64_t m_LastUse = 0;
};

// A show names a handful of pictures; past this many the least recently
// used readings are let go of rather than kept for files no image names any
// more.
constexpr size_t kMaxKept = 64;

int64_t& PixelBudget()
{
    static int64_t budget = poImagePictures::kMaxKeptPixels;
    return budget;
}

int64_t& KeptPixels()
{
    static int64_t kept = 0;
    return kept;
}

uint64_t NextUse()
{
    static uint64_t use = 0;
    return ++use;
}

std::map<wxString, Picture>& Pictures()
{
    static std::map<wxString, Picture> pictures;
    return pictures;
}

uint32_t Read16(const std::string& bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// BMP field offsets: the file header, then the information header.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kDataOffsetField = 10;
constexpr size_t kInfoSizeField = 14;
constexpr size_t kCoreHeaderSize = 12; // 16-bit width and height
constexpr size_t kInfoHeaderMin = 16;  // up to the bit count
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;
constexpr uint32_t kCompressionAlphaBitfields = 6;
// A run of a run-length coded picture gives at most 255 pixels for its two
// bytes; a file may claim no more pixels than that many per byte of it.
constexpr int64_t kMaxPixelsPerCodedByte = 255;
} // namespace

poImagePictures::Check poImagePictures::CheckBmp(const std::string& bytes)
{
    if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return BMP_BROKEN;
    const uint32_t infoSize = Read32(bytes, kInfoSizeField);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = kCompressionRgb;
    if (infoSize == kCoreHeaderSize)
    {
        if (bytes.size() < kFileHeaderSize + kCoreHeaderSize)
            return BMP_BROKEN;
        width = Read16(bytes, 18);
        height = Read16(bytes, 20);
        bits = Read16(bytes, 24);
    }
    else
    {
        if (infoSize < kInfoHeaderMin || bytes.size() < kFileHeaderSize + kInfoHeaderMin + 4)
            return BMP_BROKEN;
        width = static_cast<int32_t>(Read32(bytes, 18));
        // Negative for a picture stored top row first.
        height = std::llabs(static_cast<int64_t>(static_cast<int32_t>(Read32(bytes, 22))));
        bits = Read16(bytes, 28);
        compression = Read32(bytes, 30);
    }
    if (width <= 0 || height <= 0)
        return BMP_BROKEN;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return BMP_TOO_LARGE;
    const bool uncompressed = compression == kCompressionRgb || compression == kCompressionBitfields ||
                              compression == kCompressionAlphaBitfields;
    if (uncompressed && bits > 0)
    {
        // Rows are padded to four bytes; all of them must be in the file.
        const int64_t rowBytes = (width * bits + 31) / 32 * 4;
        const int64_t dataOffset = Read32(bytes, kDataOffsetField);
        if (dataOffset + rowBytes * height > static_cast<int64_t>(bytes.size()))
            return BMP_BROKEN;
    }
    else if (!uncompressed)
    {
        // A few coded bytes may not make the decoder fill a huge picture.
        const int64_t dataOffset = Read32(bytes, kDataOffsetField);
        const int64_t payload = static_cast<int64_t>(bytes.size()) - dataOffset;
        if (payload <= 0)
            return BMP_BROKEN;
        if (width * height > payload * kMaxPixelsPerCodedByte)
            return BMP_TOO_LARGE;
    }
    return BMP_OK;
}

wxBitmap poImagePictures::Decode(const std::string& bytes)
{
    if (CheckBmp(bytes) != BMP_OK)
        return wxBitmap();
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP) || !image.IsOk())
        return wxBitmap();
    return wxBitmap(image);
}

wxBitmap poImagePictures::Get(const wxString& path, bool* missing)
{
    *missing = true;
    if (path.empty())
        return wxBitmap();
    const luRegularFile::Stamp stamp = luRegularFile::GetStamp(path);
    std::map<wxString, Picture>& pictures = Pictures();
    auto kept = pictures.find(path);
    if (kept != pictures.end() && kept->second.m_Stamp == stamp)
    {
        kept->second.m_LastUse = NextUse();
        *missing = kept->second.m_Missing;
        return kept->second.m_Bitmap;
    }
    if (kept != pictures.end())
    {
        KeptPixels() -= kept->second.m_Pixels;
        pictures.erase(kept);
    }
    Picture picture;
    picture.m_Stamp = stamp;
    std::string bytes;
    if (luRegularFile::Read(path, kMaxFileBytes, &bytes) == luRegularFile::READ_OK)
    {
        const Check check = CheckBmp(bytes);
        picture.m_Missing = check == BMP_TOO_LARGE;
        if (check == BMP_OK)
            picture.m_Bitmap = Decode(bytes);
    }
    else
    {
        picture.m_Missing = true;
    }
    if (picture.m_Bitmap.IsOk())
        picture.m_Pixels = static_cast<int64_t>(picture.m_Bitmap.GetWidth()) * picture.m_Bitmap.GetHeight();
    picture.m_LastUse = NextUse();
    // Make room: within the count and the decoded pixels kept, dropping the
    // least recently used readings (images showing them keep their bitmap).
    while (!pictures.empty() &&
           (pictures.size() >= kMaxKept || KeptPixels() + picture.m_Pixels > PixelBudget()))
    {
        auto oldest = pictures.begin();
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            if (it->second.m_LastUse < oldest->second.m_LastUse)
                oldest = it;
        KeptPixels() -= oldest->second.m_Pixels;
        pictures.erase(oldest);
    }
    KeptPixels() += picture.m_Pixels;
    pictures[path] = picture;
    *missing = picture.m_Missing;
    return picture.m_Bitmap;
}

size_t poImagePictures::GetCount()
{
    return Pictures().size();
}

bool poImagePictures::IsKept(const wxString& path)
{
    return Pictures().count(path) != 0;
}

int64_t poImagePictures::GetKeptPixels()
{
    return KeptPixels();
}

void poImagePictures::SetPixelBudget(int64_t pixels)
{
    PixelBudget() = pixels;
}

void poImagePictures::Clear()
{
    Pictures().clear();
    KeptPixels() = 0;
}
