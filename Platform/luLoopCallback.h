#pragma once

#include <wx/app.h>

// Runs a callback that a C event-loop source calls. An exception must not
// unwind through the C event loop: it goes where the toolkit sends those of
// its own event handlers, and the loop ends when the application does not
// want to go on.
template <typename Callback>
void luRunLoopCallback(const Callback& callback)
{
    try
    {
        callback();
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
}
