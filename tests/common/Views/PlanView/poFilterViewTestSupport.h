#pragma once

#include "Library/Controls/luFilterComboCtrl.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

// The fixture tests' library and pool with two more modes (four and seven
// parameters), and a shown frame whose panel is the parent of the views
// under test. The panel takes over every record a view hands it.
struct poFilterViewFixture : poFixtureFixture
{
    static constexpr const char* kMoreModes = "fixture = Four, Plain\nparameter = A\nparameter = B\n"
                                              "parameter = C\nparameter = D\n"
                                              "fixture = Seven, Plain\nparameter = A\nparameter = B\n"
                                              "parameter = C\nparameter = D\nparameter = E\nparameter = F\n"
                                              "parameter = G\n";

    poFilterViewFixture()
    {
        m_Folder.Put("fixture.txt", std::string(kLibrary) + kMoreModes);
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Views", wxPoint(0, 0), wxSize(900, 700));
        m_Parent = new wxPanel(m_Frame, wxID_ANY);
        m_Parent->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_Parent->Bind(luEVT_FILTER_OPEN_NEW,
                       [this](wxCommandEvent& event)
                       {
                           m_Records.emplace_back(static_cast<poTabInfo*>(event.GetClientData()));
                           event.SetClientData(nullptr);
                           m_OpenTexts.push_back(event.GetString());
                       });
        m_Frame->Show();
    }

    ~poFilterViewFixture() override
    {
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        luProcessPendingEvents();
    }

    // The view fills the panel.
    void Place(wxWindow* view)
    {
        m_Parent->GetSizer()->Add(view, 1, wxEXPAND);
        m_Frame->Layout();
        m_Parent->Layout();
    }

    // Types the text into the box and presses its Refresh button.
    static void TypeAndApply(luFilterComboCtrl* box, const wxString& text)
    {
        box->GetTextCtrl()->ChangeValue(text);
        wxCommandEvent refresh(wxEVT_BUTTON, luID_FILTER_REFRESH);
        refresh.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(refresh);
    }

    // Enter with the modifiers in the box's text field, caret at the end.
    static void PressEnter(luFilterComboCtrl* box, bool ctrl, bool shift)
    {
        wxTextCtrl* text = box->GetTextCtrl();
        text->SetInsertionPointEnd();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.m_controlDown = ctrl;
        key.m_shiftDown = shift;
        key.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(key);
    }

    // A fixture with a name.
    poFixture* AddNamed(const char* type, const char* mode, unsigned id, const wxString& name = "")
    {
        poFixture* fixture = AddFixture(type, mode, id);
        if (!name.empty())
            fixture->SetName(name);
        return fixture;
    }

    static void Keep(const wxImage& image, const wxString& name)
    {
        wxFileName::Mkdir(luArtifactDir(), 0700, wxPATH_MKDIR_FULL);
        image.SaveFile(luArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    wxFrame* m_Frame = nullptr;
    wxPanel* m_Parent = nullptr;
    std::vector<std::unique_ptr<poTabInfo>> m_Records;
    std::vector<wxString> m_OpenTexts;
};
