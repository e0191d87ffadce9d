/*
 * Checks how a level becomes text in each view mode, with and without a library parameter. A small
 * fixture mode is read from a temporary config file, so its ranges come through the real file
 * reader; its two parameters then feed a table of level, view and expected text.
 */
#include "common/PoltraObjects/Fixture/poFixtureLevelText.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A mode of two parameters: "Wheel" with two ranges, "Plain" with none.
std::unique_ptr<poLibFixture> ReadWheelMode()
{
    luTemporaryFolder folder;
    poConfigFile file(folder.Put("fixture.txt", "fixture = A\nparameter = Wheel\nrange = 0, 10, Low\n"
                                                "range = 100, 120, High\nparameter = Plain\n"));
    static const wchar_t* const kFixture[] = {L"fixture", nullptr};
    // Stops on the fixture line, which is index 0 in the null-terminated list, because the mode is
    // built from the same file and takes its parameters from the lines that follow. The end of the
    // file also ends the loop.
    while (file.ReadLine() && file.GetStringIndex(kFixture, -1) != 0)
        ;
    return std::unique_ptr<poLibFixture>(new poLibFixture(file, "M", "F", "X"));
}
} // namespace

TEST(poFixtureLevelText, EachViewModeWritesTheLevelItsWay)
{
    const std::unique_ptr<poLibFixture> mode = ReadWheelMode();
    ASSERT_EQ(2, mode->GetParameterCount());
    const poLibParameter* wheel = mode->GetParameterAt(0);
    const poLibParameter* plain = mode->GetParameterAt(1);
    // Percentages are cut, not rounded: 2 * 100 / 255 is 0.78 and shows as 0%. Level 90 lies 10
    // below High but 80 above Low, so it reads High.
    const struct
    {
        int level;
        int view;
        const poLibParameter* parameter;
        const char* text;
    } kCases[] = {
        {0, 0, nullptr, "0"},   {200, 0, wheel, "200"},   {255, 1, nullptr, "FF"},   {10, 1, nullptr, "A"},
        {0, 1, nullptr, "0"},   {128, 2, nullptr, "50%"}, {255, 2, nullptr, "100%"}, {2, 2, nullptr, "0%"},
        {5, 3, wheel, "Low"},   {110, 3, wheel, "High"},  {90, 3, wheel, "High"}, // nearest range
        {30, 3, wheel, "Low"},  {77, 3, plain, "77"},                             // no ranges: the number
        {77, 3, nullptr, "77"}, {77, 4, wheel, ""}, // unknown view modes show nothing
        {77, -1, nullptr, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.text, poFixtureLevelText::Format(c.level, c.view, c.parameter))
            << c.level << " in view " << c.view;
}
