#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class poSingleTypeList;

// The take-over thread: every 10 ms, unless paused, one pass over the
// network items with the list's mutex held. The ports' take-over data is
// not sent yet; the pass is where it will be. Started and stopped by the
// main frame (Stop joins).
class poVRKNetTakeOverThread
{
public:
    static constexpr int kPassMilliseconds = 10;

    explicit poVRKNetTakeOverThread(poSingleTypeList* networkItems);
    ~poVRKNetTakeOverThread();
    poVRKNetTakeOverThread(const poVRKNetTakeOverThread&) = delete;
    poVRKNetTakeOverThread& operator=(const poVRKNetTakeOverThread&) = delete;

    bool Start();
    void Stop();
    bool IsStarted() const { return m_Thread.joinable(); }
    // Returns once no pass is running.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused.load(); }
    unsigned GetPassCount() const { return m_Passes.load(); }

private:
    void Run();
    void Pass();

    poSingleTypeList* m_NetworkItems;
    std::thread m_Thread;
    std::mutex m_WaitMutex;
    std::condition_variable m_Wake;
    std::mutex m_PassMutex;
    bool m_StopRequested = false;
    std::atomic<bool> m_Paused{false};
    std::atomic<unsigned> m_Passes{0};
};
