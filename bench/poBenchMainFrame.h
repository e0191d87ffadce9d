#pragma once

// The program's main window for the benchmarks that measure it whole: made
// as the program makes it (lists, plan view, property grid, control pane,
// the receive threads and the sockets), on settings of its own and on free
// ports, and the helpers those benchmarks share: running the event loop
// until a condition holds, the lists that show a kind of object, and the
// process's resident memory. Needs a display (run under Xvfb).
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poFilterList.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// The resident memory of the process in MB.
inline double poBenchResidentMb()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof(line), file))
    {
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atof(line + 6);
    }
    std::fclose(file);
    return kb / 1024.0;
}

// Runs the event loop until the condition holds or the time is up; true
// when it held.
inline bool poBenchRunUntil(const std::function<bool()>& condition, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    class Check : public wxTimer
    {
    public:
        Check(wxEventLoopBase& loop, const std::function<bool()>& condition, Clock::time_point end)
            : m_Loop(loop), m_Condition(condition), m_End(end)
        {
        }
        void Notify() override
        {
            m_Met = m_Condition();
            if (m_Met || Clock::now() >= m_End)
                m_Loop.Exit();
        }
        bool m_Met = false;

    private:
        wxEventLoopBase& m_Loop;
        const std::function<bool()>& m_Condition;
        Clock::time_point m_End;
    };
    if (condition())
        return true;
    wxGUIEventLoop loop;
    Check check(loop, condition, Clock::now() + std::chrono::milliseconds(timeoutMs));
    check.Start(2);
    loop.Run();
    check.Stop();
    return check.m_Met;
}

// The lists under the window whose filter names the object type.
inline std::vector<poFilterList*> poBenchListsOf(wxWindow* window, const wxString& type)
{
    std::vector<poFilterList*> lists;
    std::function<void(wxWindow*)> walk = [&](wxWindow* at)
    {
        if (poFilterList* list = dynamic_cast<poFilterList*>(at))
        {
            if (list->GetFilter().Contains(type))
                lists.push_back(list);
        }
        for (wxWindow* child : at->GetChildren())
            walk(child);
    };
    walk(window);
    return lists;
}

// Every list of the type shows at least count rows.
inline bool poBenchListed(wxWindow* window, const wxString& type, size_t count)
{
    for (poFilterList* list : poBenchListsOf(window, type))
    {
        if (static_cast<size_t>(list->GetItemCount()) < count)
            return false;
    }
    return true;
}

// The started main window: shown, its first tick done (the standard layout
// built), its questions answered No. Closed with the object.
class poBenchMainFrame
{
public:
    poBenchMainFrame()
    {
        // The web remote listens only with its folder beside the program.
        wxFileName::Mkdir(GetDataFolder() + "/Web", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->Show();
        poBenchRunUntil([this] { return m_Frame->HasHadFirstTick(); }, 10000);
        poBenchRunUntil([] { return false; }, 500);
    }
    ~poBenchMainFrame()
    {
        m_Frame->Close(true);
        poBenchRunUntil([] { return false; }, 500);
    }
    poBenchMainFrame(const poBenchMainFrame&) = delete;
    poBenchMainFrame& operator=(const poBenchMainFrame&) = delete;

    poMainFrame* operator->() const { return m_Frame; }
    poMainFrame* Get() const { return m_Frame; }

private:
    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
};
