#include "Platform/luReadWatch.h"

#include "Platform/luLoopCallback.h"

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
    // One call each time, kLowMilliseconds after the last ended: a call
    // that takes longer leaves the loop nothing pending meanwhile.
    static gboolean OnLowTurn(gpointer data)
    {
        luReadWatch* watch = static_cast<luReadWatch*>(data);
        watch->m_LowSource = 0;
        watch->OnReadable();
        if (watch->m_Low && watch->m_LowSource == 0)
            watch->m_LowSource = AddLowTurn(watch);
        return G_SOURCE_REMOVE;
    }
    static unsigned AddLowTurn(luReadWatch* watch)
    {
        return g_timeout_add_full(kLowPriority, kLowMilliseconds, &OnLowTurn, watch, nullptr);
    }
    static _GSource* Watch(int handle, luReadWatch* watch)
    {
        GSource* source = g_unix_fd_source_new(handle, G_IO_IN);
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        // The source calls its function as a GUnixFDSourceFunc.
        g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&OnSource)),
                              watch, nullptr);
        g_source_attach(source, nullptr);
        return source;
    }
    static void Unwatch(_GSource*& source)
    {
        if (!source)
            return;
        g_source_destroy(source);
        g_source_unref(source);
        source = nullptr;
    }
};

luReadWatch::luReadWatch(int handle, std::function<bool()> read, int restMilliseconds)
    : m_Read(std::move(read)), m_RestMilliseconds(restMilliseconds < 1 ? 1 : restMilliseconds),
      m_RestTimer(new RestTimer(this)), m_Handle(handle)
{
    // Only the toolkit's loop runs the sources of the main context; a
    // program without one reads on its own timer.
    if (handle < 0 || !wxTheApp || !wxTheApp->IsGUI())
        return;
    m_CanWatch = true;
    m_Source = Dispatcher::Watch(handle, this);
}

luReadWatch::~luReadWatch()
{
    m_RestTimer->Stop();
    Dispatcher::Unwatch(m_Source);
    if (m_LowSource)
        g_source_remove(m_LowSource);
}

void luReadWatch::OnReadable()
{
    m_Called = true;
    bool done = true;
    luRunLoopCallback(
        [this, &done]
        {
            if (m_Read)
                done = m_Read();
        });
    SetLow(!done);
}

void luReadWatch::SetLow(bool low)
{
    if (low == m_Low || !m_CanWatch)
        return;
    m_Low = low;
    // A source may be removed from within its own call.
    if (low)
    {
        Dispatcher::Unwatch(m_Source);
        m_LowSource =
            g_timeout_add_full(kLowPriority, kLowMilliseconds, &Dispatcher::OnLowTurn, this, nullptr);
        m_RestTimer->Start(m_RestMilliseconds);
    }
    else
    {
        if (m_LowSource)
            g_source_remove(m_LowSource);
        m_LowSource = 0;
        m_Source = Dispatcher::Watch(m_Handle, this);
        m_RestTimer->Stop();
    }
}
