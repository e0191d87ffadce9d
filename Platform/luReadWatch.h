#pragma once

#include <functional>
#include <memory>

struct _GSource;

// Watches a socket on the GUI thread's event loop and calls its function
// when something waits to be read.
//
// The function returns false when it stopped with more waiting than it
// could take (a flood): the watch then goes on at a lower priority than
// the window's drawing and input (that of the toolkit's idle time), so that
// the loop draws and takes its input first and reads whenever nothing more
// urgent is ready. It does not stop reading: the system's queue of a socket
// holds only a few hundred datagrams, and one left unread for long loses
// the answers the program waits for along with the flood. Without the lower
// priority the loop would call it again at once as long as anything waits,
// and the window, which draws only when nothing more urgent is ready, would
// stand still for as long as the flood lasts. Should the lower priority not
// come for restMilliseconds (something else keeps the loop busy), the
// function is called all the same. Once it returns true the watch is back
// at the toolkit's priority for input.
//
// GUI thread only. The function must not destroy the watch, and one that
// returns false must have read what it could: it is called again whenever
// the loop is idle and something waits.
class luReadWatch
{
public:
    luReadWatch(int handle, std::function<bool()> read, int restMilliseconds);
    ~luReadWatch();

    luReadWatch(const luReadWatch&) = delete;
    luReadWatch& operator=(const luReadWatch&) = delete;

    // False when the event loop cannot watch the socket (no toolkit loop):
    // its owner then reads on a timer of its own.
    bool CanWatch() const { return m_Source != nullptr; }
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
    _GSource* m_Source = nullptr;
    bool m_Low = false;
    // The function was called since the rest timer last looked.
    bool m_Called = false;
};
