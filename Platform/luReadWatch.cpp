#include "Platform/luReadWatch.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/timer.h>

class luReadWatch::Handler : public wxEventLoopSourceHandler
{
public:
    explicit Handler(luReadWatch* owner) : m_Owner(owner) {}
    void OnReadWaiting() override { m_Owner->OnReadable(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    luReadWatch* m_Owner;
};

class luReadWatch::RestTimer : public wxTimer
{
public:
    explicit RestTimer(luReadWatch* owner) : m_Owner(owner) {}
    void Notify() override { m_Owner->Watch(); }

private:
    luReadWatch* m_Owner;
};

luReadWatch::luReadWatch(int handle, std::function<bool()> read, int restMilliseconds)
    : m_Handle(handle), m_Read(std::move(read)),
      m_RestMilliseconds(restMilliseconds < 1 ? 1 : restMilliseconds), m_Handler(new Handler(this)),
      m_RestTimer(new RestTimer(this))
{
    Watch();
    m_CanWatch = m_Source != nullptr;
}

luReadWatch::~luReadWatch()
{
    m_RestTimer->Stop();
    delete m_Source;
}

bool luReadWatch::IsResting() const
{
    return m_RestTimer->IsRunning();
}

void luReadWatch::Watch()
{
    if (m_Source || m_Handle < 0)
        return;
    m_Source = wxEventLoopBase::AddSourceForFD(m_Handle, m_Handler.get(), wxEVENT_SOURCE_INPUT);
}

void luReadWatch::OnReadable()
{
    if (m_Read && m_Read())
        return;
    // The loop's source may be removed from within its own call; the
    // handler it calls stays.
    delete m_Source;
    m_Source = nullptr;
    m_RestTimer->StartOnce(m_RestMilliseconds);
}
