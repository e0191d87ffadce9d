#pragma once

#include <functional>
#include <memory>

class wxEventLoopSource;

// Watches a socket on the GUI thread's event loop and calls its function
// when something waits to be read.
//
// The function returns false when it stopped with more waiting than it
// could take (a flood): the watch then rests for the time given before it
// looks again, so that the loop draws and takes input meanwhile. Without
// the rest the loop would call it again at once as long as anything waits,
// and the window, which draws only when nothing more urgent is ready, would
// stand still for as long as the flood lasts.
//
// GUI thread only. The function must not destroy the watch.
class luReadWatch
{
public:
    luReadWatch(int handle, std::function<bool()> read, int restMilliseconds);
    ~luReadWatch();

    luReadWatch(const luReadWatch&) = delete;
    luReadWatch& operator=(const luReadWatch&) = delete;

    // False when the event loop cannot watch the socket: its owner then
    // reads on a timer of its own.
    bool CanWatch() const { return m_CanWatch; }
    bool IsResting() const;

private:
    class Handler;
    class RestTimer;

    void OnReadable();
    void Watch();

    int m_Handle;
    std::function<bool()> m_Read;
    int m_RestMilliseconds;
    std::unique_ptr<Handler> m_Handler;
    std::unique_ptr<RestTimer> m_RestTimer;
    wxEventLoopSource* m_Source = nullptr;
    bool m_CanWatch = false;
};
