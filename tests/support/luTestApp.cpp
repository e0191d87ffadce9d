/*
 * Loads the image handlers at start and keeps a GUI event loop active while an ActivateLoop lives.
 */
#include "tests/support/luTestApp.h"

#include <wx/image.h>

bool luTestApp::OnInit()
{
    wxInitAllImageHandlers();
    return true;
}

luTestApp::ActivateLoop::ActivateLoop()
    : m_Loop(new wxGUIEventLoop), m_Activator(new wxEventLoopActivator(m_Loop.get()))
{
}

luTestApp::ActivateLoop::~ActivateLoop()
{
    // The activator goes first, as it refers to the loop.
    m_Activator.reset();
    m_Loop.reset();
}
