// The keypad command language of the universe panel, without a window:
// keys typed one by one, the levels held afterwards and the text shown.
#include "common/Views/ControlPanel/poUniverseCommand.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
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
        // "<--" right after "@" removes it and returns to the channels; a
        // second one takes the channel's last digit.
        {"12 @ <-- <-- Enter", {{1, 204}}},
        {"12 @ <-- 3 Enter", {{123, 204}}},
        {"12 @ 55 <-- Enter", {{12, 12}}},
        // "<--" back onto a level returns to it: the next "<--" takes its
        // last digit, the line reads "- + 3 @ 5" and holds 3 at 5 %.
        {"- + 3 @ 50 + <-- <-- Enter", {{3, 12}}},
        {"3 @ 50 + <-- <-- Enter", {{3, 12}}},
        // With the "@" gone, Enter gives the default level, not the old one.
        {"3 @ 50 + <-- <-- <-- <-- Enter", {{3, 204}}},
        {"- + 3 @ 50 + <-- <-- <-- <-- Enter", {}},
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
        {"- + 3 @ 50 + <-- <--", "- + 3 @ 5 ", false},
        {"- + 3 @ 50 + <-- <-- <-- <--", "- + 3 ", false},
        {"3 @ 50 + <-- <-- <-- <-- Enter", "3 @ 80 ", true},
        {"3 @ 5 <-- 7 0", "3 @ 70 ", false},
        {"3 @ <--", "3 ", false},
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

namespace
{
// What a technician reads from the command line, worked out from the text
// alone: numbers, "Full", "+", "-", "Thru" and "@", a number right after
// "@" being the level. Enter adds "@" at the default level unless the line
// ends in "@" (with or without a level) or starts with "-"; then each
// operator acts on the channels on either side of it, on a fresh panel.
std::map<int, int> HeldByReading(const std::string& line, int defaultPercent)
{
    std::vector<int> entries(1, -1);
    std::vector<std::string> operators;
    int level = -1;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
    {
        if (word == "+" || word == "-" || word == "Thru" || word == "@")
        {
            operators.push_back(word);
            entries.push_back(-1);
            level = word == "@" ? -1 : level;
        }
        else
        {
            const int value = word == "Full" ? 100 : std::stoi(word);
            if (!operators.empty() && operators.back() == "@")
                level = value;
            else
                entries.back() = value;
        }
    }
    if (!operators.empty() && operators.back() == "@")
        level = level == -1 ? defaultPercent : level;
    else if (!operators.empty() && operators[0] == "-")
        level = -1; // a pure release
    else
    {
        operators.push_back("@");
        entries.push_back(-1);
        level = defaultPercent;
    }
    const int dmx = level >= 0 ? level * 255 / 100 : -1;

    std::map<int, int> held;
    auto hold = [&](int channel, int value) {
        if (channel < 1)
            return;
        if (value < 0)
            held.erase(channel);
        else
            held[channel] = value;
    };
    const int count = static_cast<int>(operators.size());
    for (int k = 0; k < count; ++k)
    {
        const int left = entries[k];
        const int right = entries[k + 1];
        const bool rangeFollows = k + 1 < count && operators[k + 1] == "Thru";
        if (operators[k] == "+" && dmx >= 0)
        {
            if (!rangeFollows || k == 0)
                hold(left, dmx);
            if (!rangeFollows)
                hold(right, dmx);
        }
        else if (operators[k] == "-" && !rangeFollows)
            hold(right, -1);
        else if (operators[k] == "Thru" && left >= 1 && right >= left)
        {
            const bool release = k > 0 && operators[k - 1] == "-";
            if (release || dmx >= 0)
                for (int channel = left; channel <= right; ++channel)
                    hold(channel, release ? -1 : dmx);
        }
        else if (operators[k] == "@" && k == 0 && dmx >= 0)
            hold(left, dmx);
    }
    return held;
}
} // namespace

// Whatever "<--" removed, Enter holds exactly what the line showed: the
// keys after a "<--" go where the line shows they go.
TEST(UniverseCommand, EnterHoldsWhatTheLineShows)
{
    const char* kCases[] = {
        "3 @ 5 <-- 7 0 + 4",
        "3 @ 5 0 + <-- 7 + 4",
        "3 @ <-- 2 Thru 9",
        "3 @ 5 <-- 7 0",
        "- + 3 @ 5 0 + <-- <--",
        "9 + @ 4 <-- 1",
        "1 + 2 @ <-- Thru 6 @ 40",
        "1 Thru 5 @ 2 <-- <-- + 9",
        "2 Thru 4 @ 6 0 <-- <-- <-- 8",
        "5 @ 3 0 + <-- <-- 0",
        "7 - 3 @ <-- <-- 4",
        "1 Thru 9 - 4 @ 1 0 0 <-- 5",
        "3 @ 1 0 0 + 4 <-- <--",
        "- 2 Thru 6 @ <-- + 8",
        "6 @ 0 <-- <-- Thru 8 @ 9 <-- 3",
    };
    for (const char* keys : kCases)
    {
        poUniverseCommand command;
        Press(command, keys);
        const std::string line = command.GetText().ToStdString();
        Press(command, "Enter");
        EXPECT_EQ(HeldByReading(line, 80), Held(command)) << keys << " shows \"" << line << "\"";
    }
}
