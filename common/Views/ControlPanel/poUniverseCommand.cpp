/*
 * Builds a channel command key by key, runs it on a table of held levels and writes that table to
 * a universe. Entry k and operator k form one slot, read left to right; m_Index is the slot being
 * typed, and each slot before it has its operator. m_State decides whether a digit goes to a
 * channel or to the level. Enter completes the line, shows it, applies it and clears it, while
 * held levels stay on for the next command.
 */
#include "common/Views/ControlPanel/poUniverseCommand.h"

#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <algorithm>

void poUniverseCommand::Reset()
{
    ClearCommand();
    std::fill(std::begin(m_Held), std::end(m_Held), -1);
    m_Text.clear();
    m_TextRed = false;
}

void poUniverseCommand::ClearCommand()
{
    std::fill(std::begin(m_Entries), std::end(m_Entries), -1);
    std::fill(std::begin(m_Operators), std::end(m_Operators), static_cast<int>(OpNone));
    m_Index = 0;
    m_State = StateIdle;
    m_Level = -1;
}

bool poUniverseCommand::AppendInRange(int* value, long long digit, int maximum, int minimum)
{
    // A control string hands whole numbers in; keep them where the product
    // cannot overflow (anything that large is out of range anyway).
    if (digit > 1000000000LL || digit < -1000000000LL)
        return false;
    // -1 means nothing typed yet, so the first digit replaces it. For channels, 51 then 3 would be
    // 513, above 512, so the 51 stays; a first 0 is refused because the minimum is 1.
    const long long candidate = *value == -1 ? digit : static_cast<long long>(*value) * 10 + digit;
    if (candidate < minimum || candidate > maximum)
        return false;
    *value = static_cast<int>(candidate);
    return true;
}

void poUniverseCommand::EnterDigit(long long digit)
{
    if (m_State == StateIdle)
        m_State = StateChannels;
    // While a channel is highlighted neither branch applies, so digits do nothing until an
    // operator key changes the state.
    if (m_State == StateChannels)
        AppendInRange(&m_Entries[m_Index], digit, kChannels, 1);
    else if (m_State == StateLevel)
        AppendInRange(&m_Level, digit, 100, 0);
    UpdateText();
}

bool poUniverseCommand::SetOperatorAndMoveOn(int op)
{
    // The last entry stays free for the "@" that Enter may add.
    if (m_Index + 1 >= kSize)
        return false;
    m_Operators[m_Index] = op;
    ++m_Index;
    return true;
}

void poUniverseCommand::EnterPlusMinus(bool plus)
{
    if (SetOperatorAndMoveOn(plus ? OpPlus : OpMinus))
        m_State = StateChannels;
    UpdateText();
}

void poUniverseCommand::EnterThru()
{
    // A range needs its first channel. Right after an "@" the entry is empty, so Thru is ignored
    // there too.
    if (m_Entries[m_Index] != -1 && SetOperatorAndMoveOn(OpThru))
        m_State = StateChannels;
    UpdateText();
}

void poUniverseCommand::EnterAt()
{
    if (SetOperatorAndMoveOn(OpAt))
        m_State = StateLevel;
    UpdateText();
}

void poUniverseCommand::DeleteLast()
{
    if (m_State == StateChannels)
    {
        // An empty slot means an operator was typed last, so stepping back makes that operator the
        // next thing to go. From "1 Thru 24" the presses leave "1 Thru 2", "1 Thru", "1", then
        // nothing.
        if (m_Operators[m_Index] == OpNone && m_Entries[m_Index] == -1)
        {
            if (m_Index == 0)
                return; // nothing typed
            --m_Index;
        }
        if (m_Operators[m_Index] != OpNone)
            m_Operators[m_Index] = OpNone;
        else
        {
            m_Entries[m_Index] /= 10;
            if (m_Entries[m_Index] < 1)
                m_Entries[m_Index] = -1;
        }
    }
    else if (m_State == StateLevel)
    {
        if (m_Level != -1)
        {
            m_Level /= 10;
            if (m_Level == 0)
                m_Level = -1;
        }
        else
        {
            // Nothing left after the "@": the "@" itself goes, and the keys
            // type channels again.
            m_Level = -1;
            --m_Index;
            m_Operators[m_Index] = OpNone;
        }
    }
    else
        return;
    // The keys go where the line shows they go: right after an "@" (with
    // or without a level) to the level, else to the channel. Nothing of a
    // level survives once no "@" is left to show it.
    m_State = m_Index > 0 && m_Operators[m_Index - 1] == OpAt ? StateLevel : StateChannels;
    if (std::find(m_Operators, m_Operators + m_Index, OpAt) == m_Operators + m_Index)
        m_Level = -1;
    UpdateText();
}

void poUniverseCommand::Execute(int defaultLevelPercent)
{
    Run(defaultLevelPercent);
}

void poUniverseCommand::ExecuteFull()
{
    Run(100);
}

void poUniverseCommand::Run(int levelPercent)
{
    // Has to come first: UpdateText returns early in StateHighlight, and Enter on a highlighted
    // channel would keep the old line.
    m_State = StateIdle;
    const bool afterAt = m_Index > 0 && m_Operators[m_Index - 1] == OpAt;
    // A line starting with "-" gets no "@" added, so "- 3" only releases. An empty line does get
    // one, which sets the channels already held to the key's level.
    if (!afterAt && m_Operators[0] != OpMinus)
    {
        // m_Index is at most kSize - 1 here: typing keeps the last entry
        // free for this "@".
        m_Operators[m_Index] = OpAt;
        // Can reach kSize here, one past the arrays; UpdateText reads through checked getters,
        // ApplyLevels bounds its loop, and ClearCommand sets it back to 0.
        ++m_Index;
        m_Level = levelPercent;
    }
    else if (afterAt && m_Level == -1)
    {
        // An "@" without a level takes the level the key gives.
        m_Level = levelPercent;
    }
    UpdateText();
    ApplyLevels();
    // Set after UpdateText, which turns the flag off.
    m_TextRed = true;
    ClearCommand();
}

void poUniverseCommand::Hold(int entry, int level)
{
    if (entry >= 1 && entry <= kChannels)
        m_Held[entry - 1] = level;
}

void poUniverseCommand::HoldRange(int first, int last, int level)
{
    // A reversed range such as "24 Thru 1", or one without an end (-1), changes nothing.
    if (first < 1 || last < first)
        return;
    for (int entry = first; entry <= last; ++entry)
        Hold(entry, level);
}

// Works operator by operator on the entries either side. For "1 Thru 24 @ 50" the level is 50 *
// 255 / 100 = 127; slot 0 holds 1 to 24 at 127, and the "@" in slot 1 does nothing more.
void poUniverseCommand::ApplyLevels()
{
    // A command without a level (a pure release) holds nothing new.
    const int level = m_Level >= 0 ? PercentToDmx(m_Level) : -1;
    for (int k = 0; k <= m_Index && k < kSize; ++k)
    {
        const int left = GetEntry(k);
        const int right = GetEntry(k + 1);
        const bool nextIsThru = GetOperator(k + 1) == OpThru;
        switch (m_Operators[k])
        {
        case OpPlus:
            if (level < 0)
                break;
            // The entry between "+" and Thru is left to the range: in "1 + 5 Thru 8", slot 0 holds
            // just 1 and slot 1 holds 5 to 8.
            if (!nextIsThru || k == 0)
                Hold(left, level);
            if (!nextIsThru)
                Hold(right, level);
            break;
        case OpMinus:
            if (!nextIsThru)
                Hold(right, -1);
            break;
        case OpThru:
            // In "- 3 Thru 6" the "-" skips its turn, and the Thru releases 3 to 6 even without a
            // level.
            if (GetOperator(k - 1) == OpMinus)
                HoldRange(left, right, -1);
            else if (level >= 0)
                HoldRange(left, right, level);
            break;
        case OpAt:
            // Only an "@" in slot 0 acts: on the channel before it, or with none there, on the
            // channels already held.
            if (k != 0 || level < 0)
                break;
            if (left != -1)
                Hold(left, level);
            else
            {
                for (int& held : m_Held)
                {
                    if (held != -1)
                        held = level;
                }
            }
            break;
        default:
            break;
        }
    }
}

void poUniverseCommand::StepChannel(bool forwards, int defaultLevelPercent)
{
    int channel = -1;
    int level = PercentToDmx(defaultLevelPercent);
    for (int i = 0; i < kChannels; ++i)
    {
        if (m_Held[i] != -1)
        {
            channel = i;
            level = m_Held[i];
            break;
        }
    }
    if (forwards)
        channel = channel == -1 || channel + 1 >= kChannels ? 0 : channel + 1;
    else
        channel = channel <= 0 ? kChannels - 1 : channel - 1;

    // The level was read above, before this drops it. With 10 to 12 held at 127, Next holds only
    // 11 and shows 49, since 127 * 100 / 255 loses its fraction.
    std::fill(std::begin(m_Held), std::end(m_Held), -1);
    m_Held[channel] = level;
    // The highlighted channel stays the command's first entry, as a
    // channel number like every typed one, so that "Thru", "+" or "@"
    // typed next act on it.
    ClearCommand();
    m_Entries[0] = channel + 1;
    m_State = StateHighlight;
    m_Text = wxString::Format("Highlight Channel %d @ %d", channel + 1, DmxToPercent(level));
    m_TextRed = true;
}

void poUniverseCommand::UpdateText()
{
    if (m_State == StateHighlight)
        return; // the highlight line stays until the state changes
    wxString text;
    for (int i = 0; i <= m_Index; ++i)
    {
        // The slot after an "@" has no entry of its own; the level is shown in its place.
        if (GetOperator(i - 1) == OpAt)
        {
            if (m_Level == 100)
                text += "Full ";
            else if (m_Level != -1)
                text += wxString::Format("%d ", m_Level);
        }
        else if (GetEntry(i) != -1)
        {
            text += wxString::Format("%d ", GetEntry(i));
        }
        switch (GetOperator(i))
        {
        case OpPlus:
            text += "+ ";
            break;
        case OpMinus:
            text += "- ";
            break;
        case OpThru:
            text += "Thru ";
            break;
        case OpAt:
            text += "@ ";
            break;
        default:
            break;
        }
    }
    m_Text = text;
    m_TextRed = false;
}

void poUniverseCommand::ExecuteControlString(const wxString& text, int defaultLevelPercent)
{
    const wxArrayString items = luProperty::SplitString(text, ' ');
    for (const wxString& item : items)
    {
        if (item == "+")
            EnterPlusMinus(true);
        else if (item == "-")
            EnterPlusMinus(false);
        else if (item == "@")
            EnterAt();
        else if (item == ">")
            EnterThru();
        else
        {
            // The sign is stripped only to check for digits; ToLongLong reads the whole item and
            // fails on a number too large for it, which is then ignored.
            const wxString digits = item.StartsWith("+") || item.StartsWith("-") ? item.Mid(1) : item;
            long long value = 0;
            if (!digits.empty() && digits.find_first_not_of("0123456789") == wxString::npos &&
                item.ToLongLong(&value))
                EnterDigit(value);
        }
    }
    Execute(defaultLevelPercent);
}

void poUniverseCommand::WriteTo(poUniverse* universe) const
{
    if (!universe)
        return;
    // Channels not held are passed as -1, so all 512 are written each time.
    for (int channel = 0; channel < kChannels; ++channel)
        universe->SetOutputLevel(channel, m_Held[channel]);
}
