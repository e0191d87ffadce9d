// The keypad command language of the universe panel, without a window:
// keys typed one by one, the levels held afterwards and the text shown.
#include "common/Views/ControlPanel/poUniverseCommand.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace
{
// Presses the keys of a script: digits, "Thru", "@", "+", "-", "<--",
// "Enter", "Full", "Prev", "Next", "Release"; a number of several digits
// is typed digit by digit. The default highlight level is 80 %.
void Press(poUniverseCommand& command, const std::string& script)
{
    std::istringstream in(script);
    std::string key;
    while (in >> key)
    {
        if (key == "Thru")
            command.EnterThru();
        else if (key == "@")
            command.EnterAt();
        else if (key == "+")
            command.EnterPlusMinus(true);
        else if (key == "-")
            command.EnterPlusMinus(false);
        else if (key == "<--")
            command.DeleteLast();
        else if (key == "Enter")
            command.Execute(80);
        else if (key == "Full")
            command.ExecuteFull();
        else if (key == "Prev")
            command.StepChannel(false, 80);
        else if (key == "Next")
            command.StepChannel(true, 80);
        else if (key == "Release")
            command.ReleaseAll();
        else
        {
            for (char digit : key)
                command.EnterDigit(digit - '0');
        }
    }
}

// The held channels (1-based) and their levels.
std::map<int, int> Held(const poUniverseCommand& command)
{
    std::map<int, int> held;
    for (int channel = 0; channel < poUniverseCommand::kChannels; ++channel)
    {
        if (command.GetHeld(channel) != -1)
            held[channel + 1] = command.GetHeld(channel);
    }
    return held;
}

std::map<int, int> Range(int first, int last, int level, std::map<int, int> more = {})
{
    for (int channel = first; channel <= last; ++channel)
        more[channel] = level;
    return more;
}
} // namespace

TEST(UniverseCommand, KeysGiveTheHeldLevels)
{
    struct Case
    {
        const char* keys;
        std::map<int, int> held;
    };
    const Case kCases[] = {
        {"1 Thru 24 @ 50 Enter", Range(1, 24, 127)},
        {"1 Thru 10 - 5 @ 50 Enter", Range(1, 4, 127, Range(6, 10, 127))},
        {"5 Enter", {{5, 204}}},
        {"5 Full", {{5, 255}}},
        {"5 @ 50 Full", {{5, 127}}},
        {"10 Thru 1 @ 50 Enter", {}},
        {"1 + 3 Thru 5 @ 100 Enter", {{1, 255}, {3, 255}, {4, 255}, {5, 255}}},
        {"1 + 3 @ 20 Enter", {{1, 51}, {3, 51}}},
        // A later command changes only what it names; "- 7" releases 7.
        {"5 Thru 8 @ 100 Enter - 7 Enter", {{5, 255}, {6, 255}, {8, 255}}},
        {"2 + 3 Enter @ 30 Enter", {{2, 76}, {3, 76}}},
        // A leading 0 is ignored; 600 would pass 512 and stops at 60; a
        // level cannot pass 100.
        {"0 5 Enter", {{5, 204}}},
        {"600 Enter", {{60, 204}}},
        {"513 @ 1000 Enter", {{51, 255}}},
        // "<--" right after "@" returns to the channels; a second one
        // removes the "@"; a third the last digit.
        {"12 @ <-- <-- <-- Enter", {{1, 204}}},
        {"12 @ 55 <-- Enter", {{12, 12}}},
        // What "<--" removes leaves no level behind: the line reads the
        // pure release "- + 3" and Enter releases, holding nothing.
        {"- + 3 @ 50 + <-- <-- Enter", {}},
        // With the "@" gone, Enter gives the default level, not the old one.
        {"3 @ 50 + <-- <-- Enter", {{3, 204}}},
        // "<--" with nothing typed does nothing.
        {"<-- <-- 3 Enter", {{3, 204}}},
        // An "@" left without a level takes what the key gives.
        {"4 @ Enter", {{4, 204}}},
        {"4 @ Full", {{4, 255}}},
        // Highlight steps: nothing held gives channel 1 at the default
        // level; then backwards to 512; forwards wraps back to 1.
        {"Next", {{1, 204}}},
        {"Next Prev", {{512, 204}}},
        {"Next Prev Next", {{1, 204}}},
        {"300 @ 50 Enter Next", {{301, 127}}},
        // After a step the highlighted channel is the first entry, as a
        // channel number: "Thru 5 @ 10" covers the channel and 2..5.
        {"Next Thru 5 @ 10 Enter", Range(1, 5, 25)},
        {"Next Next @ 100 Enter", {{2, 255}}},
        {"1 Thru 20 @ 50 Enter Release", {}},
    };
    for (const Case& c : kCases)
    {
        poUniverseCommand command;
        Press(command, c.keys);
        EXPECT_EQ(c.held, Held(command)) << c.keys;
    }
}

TEST(UniverseCommand, TextShowsTheCommandAsTyped)
{
    struct Case
    {
        const char* keys;
        const char* text;
        bool red;
    };
    const Case kCases[] = {
        {"1 Thru 24 @ 50", "1 Thru 24 @ 50 ", false},
        {"1 Thru 24 @ 50 Enter", "1 Thru 24 @ 50 ", true},
        {"5 Enter", "5 @ 80 ", true},
        {"5 Full", "5 @ Full ", true},
        {"- 7", "- 7 ", false},
        {"3 + 4 @", "3 + 4 @ ", false},
        {"Next", "Highlight Channel 1 @ 80", true},
        {"Next Prev", "Highlight Channel 512 @ 80", true},
        {"Next 7", "Highlight Channel 1 @ 80", true},
        {"1 Enter Release", "", false},
        {"- + 3 @ 50 + <-- <--", "- + 3 ", false},
        {"3 @ 50 + <-- <-- Enter", "3 @ 80 ", true},
    };
    for (const Case& c : kCases)
    {
        poUniverseCommand command;
        Press(command, c.keys);
        EXPECT_EQ(c.text, command.GetText()) << c.keys;
        EXPECT_EQ(c.red, command.IsTextRed()) << c.keys;
    }
}

TEST(UniverseCommand, InputPastFiftyEntriesIsIgnored)
{
    poUniverseCommand command;
    // 60 channels joined by "+", each number given whole: the 50th entry
    // is the last; the "+" after it and the numbers that would join it
    // (50 x 10 + 51 ...) are ignored.
    for (int channel = 1; channel <= 60; ++channel)
    {
        command.EnterDigit(channel);
        command.EnterPlusMinus(true);
    }
    EXPECT_EQ(poUniverseCommand::kSize - 1, command.GetIndex());
    EXPECT_EQ(50, command.GetEntry(poUniverseCommand::kSize - 1));
    command.Execute(100);
    EXPECT_EQ(Range(1, 50, 255), Held(command));

    poUniverseCommand control;
    wxString text;
    for (int channel = 1; channel <= 80; ++channel)
        text += wxString::Format("%d + ", channel);
    control.ExecuteControlString(text + "@ 100", 80);
    // The "@" found no room: Enter adds it at the default level.
    EXPECT_EQ(Range(1, 50, 204), Held(control));
}

TEST(UniverseCommand, ControlStringsRunAsKeys)
{
    struct Case
    {
        const char* text;
        std::map<int, int> held;
    };
    const Case kCases[] = {
        {"1 > 24 @ 50", Range(1, 24, 127)},
        // No word for "Thru": it is ignored and the numbers join.
        {"1 Thru 24 @ 50", {{34, 127}}},
        {"  7   +  9 ", {{7, 204}, {9, 204}}},
        {"5 @ 100", {{5, 255}}},
        {"- 3", {}},
        // Numbers too large for a channel or a level are ignored, however
        // many digits they have.
        {"99999999999999999999999 2 @ 50", {{2, 127}}},
        {"4 @ 99999999999", {{4, 204}}},
        {"-4 6 @ 10", {{6, 25}}},
        {"@ 0", {}},
    };
    for (const Case& c : kCases)
    {
        poUniverseCommand command;
        command.ExecuteControlString(c.text, 80);
        EXPECT_EQ(c.held, Held(command)) << c.text;
    }

    // "@ 0" sets every held channel to 0.
    poUniverseCommand command;
    command.ExecuteControlString("1 > 3 @ 50", 80);
    command.ExecuteControlString("@ 0", 80);
    EXPECT_EQ(Range(1, 3, 0), Held(command));
}
