#pragma once

#include "common/Program/poGlobals.h"
#include "common/Views/poControlPanel.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/filename.h>
#include <wx/frame.h>

// A frame holding the control pane over the test's pool and fixture
// library; the test drives the pane's ticks. The settings the panels read
// are restored afterwards.
struct poControlPaneFixture : poFixtureFixture
{
    poControlPaneFixture()
        : m_SavedAlwaysFade(g_AlwaysFade), m_SavedHighlightLevel(g_DefaultHighlightLevel),
          m_SavedKeypad(g_UniverseControlWindow), m_SavedRdm(g_RdmEnabled)
    {
        g_AlwaysFade = true;
        g_DefaultHighlightLevel = 80;
        g_UniverseControlWindow = 0;
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Control", wxDefaultPosition, wxSize(320, 760));
        m_Host = new poControlPanel(m_Frame, wxID_ANY);
        m_Frame->Show();
    }

    ~poControlPaneFixture() override
    {
        m_Frame->Destroy();
        luProcessPendingEvents();
        g_AlwaysFade = m_SavedAlwaysFade;
        g_DefaultHighlightLevel = m_SavedHighlightLevel;
        g_UniverseControlWindow = m_SavedKeypad;
        g_RdmEnabled = m_SavedRdm;
    }

    // Host ticks of 50 ms, as the main timer gives them.
    void HostTicks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Host->OnTick(50);
    }

    // Selects exactly these objects (notifying, as a list click does) and
    // lets the host act on it.
    void SelectOnly(std::initializer_list<luObjectWithProperties*> objects)
    {
        m_Pool.DeselectAll(true);
        for (luObjectWithProperties* object : objects)
            object->SetSelected(true, true, 0);
        HostTicks(2);
        luProcessPendingEvents();
    }

    static wxString ArtifactPath(const wxString& name)
    {
        wxFileName::Mkdir(luArtifactDir(), 0700, wxPATH_MKDIR_FULL);
        return luArtifactDir() + wxFileName::GetPathSeparator() + name;
    }

    wxFrame* m_Frame = nullptr;
    poControlPanel* m_Host = nullptr;

private:
    bool m_SavedAlwaysFade;
    int m_SavedHighlightLevel;
    int m_SavedKeypad;
    bool m_SavedRdm;
};
