#pragma once

#include <functional>
#include <memory>

struct _GSource;

// Watches a socket on the GUI thread's event loop and calls its function
// when something waits to be read.
//
// The function returns false when it stopped with more waiting than it
// could take (a flood): the watch then calls it every kLowMilliseconds at
// a lower priority than the window's drawing and input (that of the
// toolkit's idle time), so that the loop draws and takes its input first.
// It does not pause for long: the system's queue of a socket holds only a
// few hundred datagrams, and one left unread for long loses the answers
// the program waits for along with the flood. Nor is it ready all the time:
// a loop that runs until nothing is pending (a yield) ends. Without the
// lower priority the loop would call it again at once as long as anything
// waits, and the window, which draws only when nothing more urgent is
// ready, would stand still for as long as the flood lasts. Should the lower
// priority not come for restMilliseconds (something else keeps the loop
// busy), the function is called all the same. Once it returns true the
// watch calls it again as soon as a datagram waits.
//
// GUI thread only. The function must not destroy the watch, and one that
// returns false must have read what it could: it is called again whenever
// the loop is idle and something waits.
class luReadWatch
{
public:
    luReadWatch(int handle, std::function<bool()> read, int restMilliseconds);
    ~luReadWatch();

    static constexpr int kLowMilliseconds = 2;

    luReadWatch(const luReadWatch&) = delete;
    luReadWatch& operator=(const luReadWatch&) = delete;

    // False when the event loop cannot watch the socket (no toolkit loop):
    // its owner then reads on a timer of its own.
    bool CanWatch() const { return m_CanWatch; }
    // The watch reads at the lower priority after a call that left more
    // waiting.
    bool IsResting() const { return m_Low; }

private:
    class RestTimer;
    class Dispatcher;

    void OnReadable();
    void SetLow(bool low);

    std::function<bool()> m_Read;
    int m_RestMilliseconds;
    std::unique_ptr<RestTimer> m_RestTimer;
    int m_Handle;
    // The source that calls as soon as something waits; null while low.
    _GSource* m_Source = nullptr;
    // The timeout that calls every kLowMilliseconds while low.
    unsigned m_LowSource = 0;
    bool m_CanWatch = false;
    bool m_Low = false;
    // The function was called since the rest timer last looked.
    bool m_Called = false;
};
