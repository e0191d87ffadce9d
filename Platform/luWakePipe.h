#pragma once

// Wakes a thread that waits in poll(): the waiter adds GetReadHandle() to
// its poll set; Signal() makes it readable until Drain() empties it.
// Signal() may be called from any thread; a signal given while nobody waits
// is kept for the next wait.
class luWakePipe
{
public:
    luWakePipe();
    ~luWakePipe();
    luWakePipe(const luWakePipe&) = delete;
    luWakePipe& operator=(const luWakePipe&) = delete;

    bool IsOpen() const { return m_Read >= 0; }
    int GetReadHandle() const { return m_Read; }
    void Signal();
    // Empties the pipe; true when it held a signal.
    bool Drain();
    // Waits at most timeoutMs (negative: no limit) for a signal and
    // consumes it; true when there was one.
    bool Wait(int timeoutMs);

private:
    int m_Read = -1;
    int m_Write = -1;
};
