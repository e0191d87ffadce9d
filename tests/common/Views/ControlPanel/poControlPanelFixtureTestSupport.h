#pragma once

#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelParameter.h"
#include "tests/common/Views/ControlPanel/poControlPanelTestSupport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

// The control pane over a library of movers (fine intensity, pan and tilt),
// a fixture with pan only, a 4 x 4 matrix panel with master rows, a
// fixture of 600 parameters and one with two dimmers beside cells of
// another name, with the parameter categories of the pages.
struct poFixturePanelFixture : poControlPaneFixture
{
    static constexpr const char* kMovers =
        "manufacturer = Acme\n"
        // 0 Intensity, 1 fine, 2 Pan, 3 fine, 4 Tilt, 5 fine, 6 Red, 7 Zoom,
        // 8 Gobo, 9 Speed.
        "fixture = Mover, Fine\ncolor = 200, 200, 255\n"
        "parameter = Intensity\nhighlight = 255\nparameter = Intensity, fine\n"
        "parameter = Pan\ndefault = 128\nparameter = Pan, fine\n"
        "parameter = Tilt\ndefault = 64\nparameter = Tilt, fine\n"
        "parameter = Red\nhighlight = 255\n"
        "parameter = Zoom\nrange = 0, 127, Narrow\nrange = 128, 255, Wide\ndefault = 30\n"
        "parameter = Gobo\nparameter = Speed\n"
        "macro = Flash\nstep = set, Intensity, 255\nstep = delay, 10\nstep = release, Intensity\n"
        // Pan before Intensity, no tilt.
        "fixture = Mover, Pan Only\nparameter = Pan\nparameter = Intensity\n"
        // A master Red and Intensity, then 16 cells of Intensity, Red, Green.
        "fixture = Panel, Matrix\nparameter = Red\nparameter = Intensity\nmatrix = 4, 4, ul, h\n";
    static constexpr const char* kCategories = "basic = Intensity\nbasic = Pan\nbasic = Tilt\n"
                                               "colour = Red\ncolour = Green\nbeam = Zoom\nbeam = Gobo\n";

    poFixturePanelFixture()
    {
        wxString library = kMovers;
        for (int cell = 0; cell < 16; ++cell)
            library += "parameter = Intensity\nparameter = Red\nparameter = Green\n";
        library += "fixture = Big, Six Hundred\n";
        for (int i = 0; i < 600; ++i)
            library += wxString::Format("parameter = P%d\n", i);
        // Two dimmers of their own (the first with a fine channel) beside
        // two cells that have no intensity.
        library += "fixture = Panel, Twin Dimmer\nparameter = Intensity\nparameter = Intensity, fine\n"
                   "parameter = Intensity\nmatrix = 2, 1, ul, h\nparameter = Red\nparameter = Red\n"
                   // Two dimmers whose fine channels follow both coarse ones.
                   "fixture = Panel, Split Dimmer\nparameter = Intensity\nparameter = Intensity\n"
                   "parameter = Intensity, fine\nparameter = Intensity, fine\n";
        m_Folder.Put("fixture.txt", library.ToStdString());
        m_Folder.Put("parameter.txt", kCategories);
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
        poControlPanelParameter::s_CtrlOverride = 0;
        g_ArtNetHex = true;
        m_Universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    }

    ~poFixturePanelFixture() override { poControlPanelParameter::s_CtrlOverride = -1; }

    poLibFixture* LibOf(const char* manufacturer, const char* fixture, const char* mode)
    {
        return m_Library->GetLibFixture(manufacturer, fixture, mode);
    }

    poFixture* AddMover(unsigned id, const wxString& patch, const char* mode = "Fine")
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(LibOf("Acme", "Mover", mode));
        fixture->SetFixtureId(id);
        m_Pool.Add(fixture, true);
        if (!patch.empty())
            Patch(fixture, patch);
        return fixture;
    }

    poFixture* AddOf(const char* fixture, const char* mode, unsigned id)
    {
        poFixture* made = new poFixture;
        made->SetLibFixture(LibOf("Acme", fixture, mode));
        made->SetFixtureId(id);
        m_Pool.Add(made, true);
        return made;
    }

    poControlPanelFixture* Panel() { return m_Host->GetFixturePanel(); }

    // The row of that label among the panel's rows, or null.
    poControlPanelParameter* Row(const wxString& label)
    {
        for (poControlPanelParameter* row : Panel()->GetRows())
        {
            if (row->GetName() == label)
                return row;
        }
        return nullptr;
    }

    std::vector<wxString> Labels()
    {
        std::vector<wxString> labels;
        for (poControlPanelParameter* row : Panel()->GetRows())
            labels.push_back(row->GetName());
        return labels;
    }

    // A drag of the slider to the level, as the toolkit reports it.
    static void DragSlider(wxSlider* slider, int level)
    {
        slider->SetValue(level);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetEventObject(slider);
        event.SetInt(level);
        slider->GetEventHandler()->ProcessEvent(event);
    }

    static void Click(wxWindow* control)
    {
        ASSERT_NE(nullptr, control);
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }

    static void Tick(poFixture* fixture, int count)
    {
        for (int i = 0; i < count; ++i)
            fixture->OnTick(50);
    }

    void ShowPage(int page)
    {
        Panel()->GetNotebook()->SetSelection(static_cast<size_t>(page));
        luProcessPendingEvents();
    }

    poUniverse* m_Universe = nullptr;
};
