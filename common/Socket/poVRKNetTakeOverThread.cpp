/*
 * Runs a background thread that makes a timed pass over the network items. Start launches Run,
 * which sleeps on m_Wake between passes, and Stop wakes and joins it. m_WaitMutex guards the stop
 * flag, while m_PassMutex lets SetPaused wait for a pass in progress.
 */
#include "common/Socket/poVRKNetTakeOverThread.h"

#include "common/PoltraObjects/poSingleTypeList.h"

#include <chrono>

poVRKNetTakeOverThread::poVRKNetTakeOverThread(poSingleTypeList* networkItems) : m_NetworkItems(networkItems)
{
}

poVRKNetTakeOverThread::~poVRKNetTakeOverThread()
{
    Stop();
}

bool poVRKNetTakeOverThread::Start()
{
    if (m_Thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_StopRequested = false;
    }
    m_Thread = std::thread(&poVRKNetTakeOverThread::Run, this);
    return true;
}

void poVRKNetTakeOverThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        // Set under the mutex, so the request cannot fall between Run's check of the flag and its
        // wait.
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_StopRequested = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void poVRKNetTakeOverThread::SetPaused(bool paused)
{
    m_Paused.store(paused);
    // A pass that began before the pause ends before the caller goes on.
    std::lock_guard<std::mutex> lock(m_PassMutex);
}

void poVRKNetTakeOverThread::Run()
{
    std::unique_lock<std::mutex> lock(m_WaitMutex);
    while (!m_StopRequested)
    {
        m_Wake.wait_for(lock, std::chrono::milliseconds(kPassMilliseconds));
        if (m_StopRequested)
            break;
        // Released during the pass, so that Stop can set its flag meanwhile.
        lock.unlock();
        Pass();
        lock.lock();
    }
}

void poVRKNetTakeOverThread::Pass()
{
    std::lock_guard<std::mutex> pass(m_PassMutex);
    if (m_Paused.load() || !m_NetworkItems)
        return;
    poSingleTypeList::Locker locker(m_NetworkItems);
    if (!locker.IsOk())
        return;
    m_Passes.fetch_add(1);
}
