#pragma once

#include <wx/string.h>

class poUniverse;

// The keypad command language of the universe panel, without a window:
// channels and operators typed one key at a time ("1 Thru 24 @ 50"), the
// levels the panel holds on the universe's 512 channels, and the command
// text it shows. Execute, Full, the highlight steps and Release change the
// held levels; WriteTo puts them into a universe (held channels at their
// level, every other channel released).
//
// A command holds at most kSize entries and kSize operators; keys past
// that are ignored. Channels are numbers 1..512, levels percent 0..100,
// held levels DMX 0..255 (-1: not held). GUI thread.
class poUniverseCommand
{
public:
    static constexpr int kSize = 50;
    static constexpr int kChannels = 512;

    enum Operator
    {
        OpNone = -1,
        OpPlus = 0,
        OpMinus = 1,
        OpThru = 2,
        OpAt = 3,
    };

    enum State
    {
        StateIdle = 0,
        StateChannels = 1,
        StateLevel = 2,
        StateHighlight = 3,
    };

    poUniverseCommand() { Reset(); }

    // Empties the command and the held levels; the text becomes empty.
    void Reset();

    // --- Keys ---
    // A digit, or (from a control string) a whole number: appended to the
    // current channel (1..512) or, after "@", to the level (0..100) as
    // value x 10 + digit; a result out of range is ignored.
    void EnterDigit(long long digit);
    void EnterPlusMinus(bool plus);
    void EnterThru();
    void EnterAt();
    // "<--": takes the last digit or operator off the line; right after an
    // "@" without a level it takes the "@". The keys typed next go where
    // the line then shows they go: to the level while it ends in "@" or
    // "@ <level>", else to the channel.
    void DeleteLast();
    // "Enter": a command without "@" gets the default highlight level
    // (percent); an "@" left without a level takes it too.
    void Execute(int defaultLevelPercent);
    // "Full": the same with 100 percent.
    void ExecuteFull();
    // "Prev" / "Next": holds only the channel after (before) the first held
    // one at its level, or the first (last) channel at the default
    // highlight level when none is held.
    void StepChannel(bool forwards, int defaultLevelPercent);
    // "Release": everything empty (the panel releases the universe).
    void ReleaseAll() { Reset(); }

    // A tool's or the web remote's string: items split at blanks; "+",
    // "-", "@", ">" (Thru) and numbers as keys, other words ignored; then
    // Enter.
    void ExecuteControlString(const wxString& text, int defaultLevelPercent);

    // Held channels at their level, every other channel released.
    void WriteTo(poUniverse* universe) const;

    // --- State ---
    const wxString& GetText() const { return m_Text; }
    // The text is red after a command ran or while a channel is
    // highlighted, black while typing.
    bool IsTextRed() const { return m_TextRed; }
    int GetState() const { return m_State; }
    int GetIndex() const { return m_Index; }
    int GetLevel() const { return m_Level; }
    int GetEntry(int index) const { return index >= 0 && index < kSize ? m_Entries[index] : -1; }
    int GetOperator(int index) const { return index >= 0 && index < kSize ? m_Operators[index] : OpNone; }
    // The held level of a channel (0-based), -1 when not held.
    int GetHeld(int channel) const { return channel >= 0 && channel < kChannels ? m_Held[channel] : -1; }

    // Percent to DMX and back, fractions dropped.
    static int PercentToDmx(int percent) { return percent * 255 / 100; }
    static int DmxToPercent(int level) { return level * 100 / 255; }

private:
    void ClearCommand();
    // Moves on to the next entry after an operator; false (and nothing
    // changes) when the command is full.
    bool SetOperatorAndMoveOn(int op);
    void Run(int levelPercent);
    void ApplyLevels();
    void HoldRange(int first, int last, int level);
    void Hold(int entry, int level);
    void UpdateText();
    static bool AppendInRange(int* value, long long digit, int maximum, int minimum);

    int m_Entries[kSize];
    int m_Operators[kSize];
    int m_Index = 0;
    int m_Level = -1;
    int m_State = StateIdle;
    int m_Held[kChannels];
    wxString m_Text;
    bool m_TextRed = false;
};
