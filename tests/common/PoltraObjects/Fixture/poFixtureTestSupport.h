#pragma once

#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Network/poNodeIdIndex.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

// A small fixture library in a folder of its own, installed as the
// program's for the test, with the pool and lists of the universe tests and
// the settings fixtures read, restored afterwards. Ticks are driven by the
// test (Ticks), never by a clock.
struct poFixtureFixture : poUniverseFixture
{
    // Reads a "Fixtures" section given as text.
    void LoadFixturesSection(const wxString& section)
    {
        wxStringInputStream in(section);
        wxXmlDocument document(in);
        ASSERT_TRUE(document.IsOk());
        LoadFixturesFromXml(document.GetRoot());
    }

    // The "Fixtures" element of the pool's fixtures, as the show file
    // writes it.
    wxString SaveFixturesSection()
    {
        wxXmlDocument document;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixtures");
        document.SetRoot(root);
        luObjectWithPropertiesPool fixtures;
        m_Pool.QueryInto(&fixtures, "GenericDescription==Fixture");
        luObjectWithProperties::SaveSortedObjectsToXml(root, &fixtures, "GenericDescription,GenericFixtureID",
                                                       false);
        wxStringOutputStream out;
        document.Save(out, wxXML_NO_INDENTATION);
        return out.GetString().AfterFirst('>');
    }

    // Parameters, parts, macros and tests the cases below rely on.
    static constexpr const char* kLibrary =
        "manufacturer = Acme\n"
        // Spot: 0 Intensity (highlight 255), 1 Pan (default 128), 2 Pan
        // fine, 3 Gobo (skip, highlight 40), 4 Focus (limit 100, default 7).
        "fixture = Spot, Basic\ncolor = 10, 20, 30\n"
        "parameter = Intensity\nhighlight = 255\n"
        "parameter = Pan\ndefault = 128\n"
        "parameter = Pan, fine\n"
        "parameter = Gobo\noption = skip\nhighlight = 40\n"
        "parameter = Focus\nlimit = 100\ndefault = 7\n"
        "macro = Three\nstep = set, Intensity, 10\nstep = set, Intensity, 20\nstep = set, Intensity, 30\n"
        "macro = Delayed\nstep = set, Intensity, 50\nstep = delay, 2\nstep = set, Intensity, 60\n"
        "macro = Looping\nstep = set, Intensity, 70\nstep = set, Intensity, 71\nstep = loop\n"
        "macro = Markers\nstep = set, Pan, default\nstep = set, Intensity, highlight\n"
        "step = release, Intensity\nstep = set, Missing, 5\n"
        "macro = Everything\nstep = set, all, 9\nstep = release, all\n"
        // Two parts of one channel each.
        "fixture = Pair, Split\nparameter = Intensity\nparameter = Dim, break\n"
        // Three plain channels: A, B (skip), C.
        "fixture = Trio, Plain\nparameter = A\nparameter = B\noption = skip\nparameter = C\n"
        // Sixteen channels.
        "fixture = Bar, Sixteen\nparameter = Intensity\nparameter = P2\nparameter = P3\nparameter = P4\n"
        "parameter = P5\nparameter = P6\nparameter = P7\nparameter = P8\nparameter = P9\nparameter = P10\n"
        "parameter = P11\nparameter = P12\nparameter = P13\nparameter = P14\nparameter = P15\nparameter = "
        "P16\n";
    // Test 0 fades Intensity to 255 over 1 s, waits 1 s, fades to 0 over
    // 1 s; test 1 has no steps.
    static constexpr const char* kTests = "macro = Sweep\nstep = set, Intensity, 255, 1\nstep = delay, 1\n"
                                          "step = delay, 1\nstep = set, Intensity, 0, 1\n"
                                          "macro = Nothing\n";

    poFixtureFixture()
        : m_SavedPath(g_FixtureLibraryLocation), m_SavedCustom(g_CustomFixtureLibraryLocation),
          m_SavedLibrary(g_FixtureLibrary), m_SavedSaveRdm(g_SaveRDMMatch), m_SavedFade(g_ControlFadeTime),
          m_SavedHighlight(g_HighlightMode), m_SavedRdmFound(g_RdmDevicesFound)
    {
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        g_CustomFixtureLibraryLocation.clear();
        m_Folder.Put("fixture.txt", kLibrary);
        m_Folder.Put("test.txt", kTests);
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
        g_ControlFadeTime = 1;
        g_HighlightMode = false;
        g_RdmDevicesFound = false;
        poNodeIdIndex::Invalidate();
    }

    ~poFixtureFixture() override
    {
        ClearPool();
        poNodeIdIndex::Invalidate();
        g_FixtureLibrary = m_SavedLibrary;
        g_FixtureLibraryLocation = m_SavedPath;
        g_CustomFixtureLibraryLocation = m_SavedCustom;
        g_SaveRDMMatch = m_SavedSaveRdm;
        g_ControlFadeTime = m_SavedFade;
        g_HighlightMode = m_SavedHighlight;
        g_RdmDevicesFound = m_SavedRdmFound;
    }

    poLibFixture* Lib(const char* fixture, const char* mode)
    {
        return m_Library->GetLibFixture("Acme", fixture, mode);
    }

    // A fixture of the mode in the pool, with that ID and patch text.
    poFixture* AddFixture(const char* fixture, const char* mode, unsigned id = 1, const wxString& patch = "")
    {
        poFixture* made = new poFixture;
        made->SetLibFixture(Lib(fixture, mode));
        made->SetFixtureId(id);
        m_Pool.Add(made, true);
        if (!patch.empty())
            Patch(made, patch);
        return made;
    }

    static void Patch(poFixture* fixture, const wxString& text)
    {
        fixture->GetPatch()->SetPatchFromText(text, nullptr, nullptr);
        fixture->RefreshPatch();
    }

    // Main-timer ticks of 50 ms.
    static void Ticks(poFixture* fixture, int count)
    {
        for (int i = 0; i < count; ++i)
            fixture->OnTick(50);
    }

    // Makes the universe's status OK with every received level at value.
    static void Receive(poUniverse* universe, uint8_t value)
    {
        SendArtNet(universe, kNodeA, value);
        Pass(universe);
    }

    luTemporaryFolder m_Folder;
    luScriptedPrompt m_Prompt;
    std::unique_ptr<poFixtureLibrary> m_Library;

private:
    wxString m_SavedPath;
    wxString m_SavedCustom;
    poFixtureLibrary* m_SavedLibrary;
    bool m_SavedSaveRdm;
    int m_SavedFade;
    bool m_SavedHighlight;
    bool m_SavedRdmFound;
};
