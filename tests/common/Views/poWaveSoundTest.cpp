#include "common/Views/poWaveSound.h"

#include "Library/object/luTrace.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A wave file of four 8-bit mono samples at 8000 Hz, field by field.
std::string TinyWave()
{
    const unsigned char kBytes[] = {
        'R', 'I', 'F', 'F', 40, 0, 0, 0, // chunk size: 36 + data
        'W', 'A', 'V', 'E',              //
        'f', 'm', 't', ' ', 16, 0, 0, 0, // format chunk of 16 bytes
        1, 0,                            // PCM
        1, 0,                            // one channel
        0x40, 0x1F, 0, 0,                // 8000 samples a second
        0x40, 0x1F, 0, 0,                // 8000 bytes a second
        1, 0,                            // block of one byte
        8, 0,                            // 8 bits a sample
        'd', 'a', 't', 'a', 4, 0, 0, 0,  // four bytes of samples
        0x80, 0xC0, 0x80, 0x40,
    };
    return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}
} // namespace

TEST(poWaveSoundTest, OnlyAReadableWaveFileGivesASound)
{
    struct Case
    {
        const char* what;
        bool write;
        std::string bytes;
        bool loaded;
    };
    const Case kCases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"not a wave file", true, "just some text, no RIFF here", false},
        {"cut after the header", true, TinyWave().substr(0, 20), false},
        {"a wave file", true, TinyWave(), true},
    };
    luTraceEnable(false);
    for (const Case& c : kCases)
    {
        luTemporaryFolder folder;
        if (c.write)
            ASSERT_TRUE(folder.Write("logAlert.wav", c.bytes)) << c.what;
        poWaveSound sound(folder.Path("logAlert.wav"));
        EXPECT_EQ(c.loaded, sound.IsLoaded()) << c.what;
    }
    luTraceEnable(true);
}
