#include "Platform/luReadWatch.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <glib-unix.h>
#include <glib.h>

namespace
{
// The toolkit's idle time: below drawing (G_PRIORITY_HIGH_IDLE + 20) and
// input, and not above the idle events, which carry what other threads post
// to this one.
constexpr int kLowPriority = G_PRIORITY_LOW;
} // namespace

class luReadWatch::RestTimer : public wxTimer
{
public:
    explicit RestTimer(luReadWatch* owner) : m_Owner(owner) {}
    void Notify() override
    {
        if (!m_Owner->m_Called)
            m_Owner->OnReadable();
        m_Owner->m_Called = false;
    }

private:
    luReadWatch* m_Owner;
};

class luReadWatch::Dispatcher
{
public:
    static gboolean OnSource(gint, GIOCondition, gpointer watch)
    {
        static_cast<luReadWatch*>(watch)->OnReadable();
        return G_SOURCE_CONTINUE;
    }
};

luReadWatch::luReadWatch(int handle, std::function<bool()> read, int restMilliseconds)
    : m_Read(std::move(read)), m_RestMilliseconds(restMilliseconds < 1 ? 1 : restMilliseconds),
      m_RestTimer(new RestTimer(this))
{
    // Only the toolkit's loop runs the sources of the main context; a
    // program without one reads on its own timer.
    if (handle < 0 || !wxTheApp || !wxTheApp->IsGUI())
        return;
    m_Source = g_unix_fd_source_new(handle, G_IO_IN);
    g_source_set_priority(m_Source, G_PRIORITY_DEFAULT);
    // The source calls its function as a GUnixFDSourceFunc.
    g_source_set_callback(m_Source,
                          reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&Dispatcher::OnSource)),
                          this, nullptr);
    g_source_attach(m_Source, nullptr);
}

luReadWatch::~luReadWatch()
{
    m_RestTimer->Stop();
    if (m_Source)
    {
        g_source_destroy(m_Source);
        g_source_unref(m_Source);
    }
}

void luReadWatch::OnReadable()
{
    m_Called = true;
    bool done = true;
    // An exception must not unwind through the C event loop: it goes where
    // the toolkit sends those of its own event handlers.
    try
    {
        if (m_Read)
            done = m_Read();
    }
    catch (...)
    {
        bool goOn = false;
        try
        {
            goOn = wxTheApp != nullptr && wxTheApp->OnExceptionInMainLoop();
        }
        catch (...)
        {
        }
        if (!goOn && wxTheApp != nullptr)
            wxTheApp->ExitMainLoop();
    }
    SetLow(!done);
}

void luReadWatch::SetLow(bool low)
{
    if (low == m_Low || !m_Source)
        return;
    m_Low = low;
    g_source_set_priority(m_Source, low ? kLowPriority : G_PRIORITY_DEFAULT);
    if (low)
        m_RestTimer->Start(m_RestMilliseconds);
    else
        m_RestTimer->Stop();
}
