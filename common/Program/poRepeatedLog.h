#pragma once

#include <cstdint>

// When to write a log line about something that may happen thousands of
// times a second (what received data was refused or had to be dropped): at
// once the first time, then at most once a minute, so that a flood tells
// the user without filling the log. Times are milliseconds on the clock of
// poCreationBound::Now(); a clock set back makes a line due at once.
class poRepeatedLog
{
public:
    static constexpr int64_t kIntervalMilliseconds = 60000;

    bool IsDue(int64_t now) const
    {
        return !m_Written || now < m_WrittenAt || now - m_WrittenAt >= kIntervalMilliseconds;
    }
    void Written(int64_t now)
    {
        m_Written = true;
        m_WrittenAt = now;
    }
    void Reset() { m_Written = false; }

private:
    bool m_Written = false;
    int64_t m_WrittenAt = 0;
};
