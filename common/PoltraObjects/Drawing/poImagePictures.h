#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The pictures of the plan's images: each BMP file is decoded once and its
// bitmap shared by every image that shows it; a file that changed on disk
// is read again. A BMP's header is checked against its real length before
// anything is decoded, so a small file cannot claim a picture of hundreds
// of megabytes. GUI thread.
class poImagePictures
{
public:
    // The largest file read, and the largest picture decoded.
    static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;
    // The decoded pixels kept for all files together.
    static constexpr int64_t kMaxKeptPixels = 64 * 1024 * 1024;

    enum Check
    {
        BMP_OK,
        BMP_TOO_LARGE, // more pixels than a plan picture may have, or than
                       // its run-length coded bytes can describe
        BMP_BROKEN,    // no BMP, or its header promises more than the file holds
    };
    // What the header of the bytes says, before any decoding.
    static Check CheckBmp(const std::string& bytes);
    // The bytes as a bitmap; invalid unless CheckBmp passes and they decode.
    static wxBitmap Decode(const std::string& bytes);

    // The shared picture of the file. *missing is set when there is no
    // picture to show for it (no regular file of a readable size, or a
    // picture too large), clear when the file is there: then the bitmap
    // is invalid when the file is no readable BMP.
    static wxBitmap Get(const wxString& path, bool* missing);
    // How many files the pictures are kept for; forgetting them all.
    static size_t GetCount();
    static void Clear();
    // Whether the picture of the file is kept, and the decoded pixels kept
    // for all files.
    static bool IsKept(const wxString& path);
    static int64_t GetKeptPixels();
    // The decoded pixels kept at most (kMaxKeptPixels unless changed, by
    // tests); the least recently used readings go first.
    static void SetPixelBudget(int64_t pixels);
};
