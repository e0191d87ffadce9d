#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poSceneFixture.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// The modes the seeds use; "Acme Gone X" is missing on purpose.
const char kLibrary[] = "fixture = Dimmer\nparameter = Intensity\n"
                        "manufacturer = Acme\n"
                        "fixture = Spot, Basic\nparameter = Intensity\nparameter = Pan\nparameter = Pan, fine\n"
                        "fixture = Pair, Split\nparameter = Intensity\nparameter = Dim, break\n";
const char kTests[] = "macro = Sweep\nstep = set, Intensity, 255, 1\n";

// The fixture library in a folder of this process's own, made once and
// kept for the run (files removed at exit).
class FuzzLibrary
{
public:
    FuzzLibrary()
    {
        char pattern[] = "/tmp/poltra-fuzz-show-import-XXXXXX";
        if (mkdtemp(pattern))
            m_Folder = pattern;
        poFuzzCheck(!m_Folder.empty(), "show import: no temporary folder");
        Write("fixture.txt", kLibrary);
        Write("test.txt", kTests);
        Write("parameter.txt", "basic = Intensity\n");
        const Paths paths(Path("fixture.txt"));
        luScriptedPrompt prompt;
        m_Library = new poFixtureLibrary(nullptr);
    }
    ~FuzzLibrary()
    {
        for (const char* name : {"fixture.txt", "test.txt", "parameter.txt"})
            std::remove(Path(name).c_str());
        rmdir(m_Folder.c_str());
    }

    std::string Path(const char* name) const { return m_Folder + "/" + name; }

    // The library's paths are the settings while it is used.
    class Paths
    {
    public:
        explicit Paths(const std::string& library)
            : m_Library(g_FixtureLibraryLocation), m_Custom(g_CustomFixtureLibraryLocation)
        {
            g_FixtureLibraryLocation = wxString::FromUTF8(library.c_str());
            g_CustomFixtureLibraryLocation.clear();
        }
        ~Paths()
        {
            g_FixtureLibraryLocation = m_Library;
            g_CustomFixtureLibraryLocation = m_Custom;
        }

    private:
        wxString m_Library;
        wxString m_Custom;
    };

    // Never deleted: the fixtures of the run point into its modes.
    poFixtureLibrary* m_Library = nullptr;

private:
    void Write(const char* name, const char* text)
    {
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        poFuzzCheck(file != nullptr, "show import: cannot write the library");
        std::fputs(text, file);
        std::fclose(file);
    }

    std::string m_Folder;
};

// A show pool with its lists, installed as the program's (with the
// library) while it lives.
class FuzzShow
{
public:
    explicit FuzzShow(poFixtureLibrary* library)
        : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool), m_OldPool(g_Pool),
          m_OldUniverses(g_UniverseList), m_OldItems(g_NetworkItemList), m_OldLibrary(g_FixtureLibrary)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        g_FixtureLibrary = library;
        poUniverseHooks::Reset();
        poNodeHooks::Reset();
    }
    ~FuzzShow()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = m_OldPool;
        g_UniverseList = m_OldUniverses;
        g_NetworkItemList = m_OldItems;
        g_FixtureLibrary = m_OldLibrary;
    }

    // Two universes of one name, fixtures on them (one of a missing mode,
    // kept as read), a group and a scene of them.
    void Populate()
    {
        for (uint32_t id = 1; id <= 2; ++id)
        {
            poUniverse* universe = new poUniverse;
            universe->SetName("Universe");
            universe->SetUniverseId(id);
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            universe->ApplyType();
            m_Pool.Add(universe, false);
        }
        AddFixture("Generic", "Dimmer", "", 1, "1.1");
        AddFixture("Acme", "Pair", "Split", 2, "1.10, 2.20");
        wxXmlNode section(wxXML_ELEMENT_NODE, "Fixtures");
        wxXmlNode* kept = new wxXmlNode(&section, wxXML_ELEMENT_NODE, "Fixture");
        wxXmlNode* generic = new wxXmlNode(kept, wxXML_ELEMENT_NODE, "Generic");
        generic->AddAttribute("ID", "3");
        generic->AddAttribute("Manufacturer", "Acme");
        generic->AddAttribute("Type", "Gone");
        generic->AddAttribute("Mode", "X");
        LoadFixturesFromXml(&section);
        poGroup* group = new poGroup("Both", {1, 2, 3});
        m_Pool.Add(group, false);
        poScene* scene = new poScene("Look");
        poSceneFixture* record = new poSceneFixture(nullptr);
        record->m_FixtureID = 1;
        record->m_Values.assign(1, 128);
        scene->AddSceneFixture(record);
        m_Pool.Add(scene, false);
    }

    // The sections as the import reads them: network items merged.
    void Import(wxXmlNode* root)
    {
        poShowFile::ReadSections(root,
                                 [](const wxString& name) -> poShowFile::SectionReader
                                 {
                                     if (name == "NetworkItems")
                                         return [](wxXmlNode* section)
                                         { LoadNetworkItemsFromXml(section, true); };
                                     return poShowFile::FindReader(name);
                                 });
    }

    void Open(wxXmlNode* root) { poShowFile::ReadSections(root, poShowFile::FindReader); }

    std::string Save()
    {
        wxXmlDocument saved;
        poShowFile::BuildShow(&saved, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(saved);
    }

private:
    void AddFixture(const char* manufacturer, const char* type, const char* mode, unsigned id,
                    const char* patch)
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(g_FixtureLibrary->GetLibFixture(manufacturer, type, mode));
        fixture->SetFixtureId(id);
        if (!m_Pool.Add(fixture, false))
        {
            delete fixture;
            return;
        }
        fixture->GetPatch()->SetPatchFromText(patch, nullptr, nullptr);
        fixture->RefreshPatch();
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    luPool* m_OldPool;
    poSingleTypeList* m_OldUniverses;
    poSingleTypeList* m_OldItems;
    poFixtureLibrary* m_OldLibrary;
};

// Saves the show, opens what was saved into an empty show and saves that:
// the two files must be the same.
void CheckSavedShowReadsBack(const std::string& first, poFixtureLibrary* library, const char* what)
{
    poFuzzCheck(!first.empty(), what);
    wxXmlDocument reopened;
    poFuzzCheck(poShowFile::Parse(first.data(), first.size(), true, &reopened) == poShowFile::LOAD_OK, what);
    FuzzShow again(library);
    again.Open(reopened.GetRoot());
    poFuzzCheck(again.Save() == first, what);
}
} // namespace

// Any bytes as a show file, opened with a fixture library into an empty
// show and imported into a populated one: each result saved opens again
// and saves the same. The library is read once for the run; the shows are
// made anew for each input, which costs a few objects.
int poFuzzShowImport(const uint8_t* data, size_t size)
{
    static FuzzLibrary library;
    const FuzzLibrary::Paths paths(library.Path("fixture.txt"));
    luScriptedPrompt prompt;
    wxLogNull quiet;
    wxXmlDocument document;
    if (poShowFile::Parse(data, size, true, &document) != poShowFile::LOAD_OK)
        return 0;
    std::string opened;
    {
        FuzzShow show(library.m_Library);
        show.Open(document.GetRoot());
        opened = show.Save();
    }
    CheckSavedShowReadsBack(opened, library.m_Library, "show import: an opened show does not read back");
    std::string imported;
    {
        FuzzShow show(library.m_Library);
        show.Populate();
        show.Import(document.GetRoot());
        imported = show.Save();
    }
    CheckSavedShowReadsBack(imported, library.m_Library, "show import: an imported show does not read back");
    return 0;
}
