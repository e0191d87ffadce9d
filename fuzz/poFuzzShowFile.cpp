#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <string>

namespace
{
// A show pool of its own, installed as the program's for the call.
struct FuzzShow
{
    FuzzShow() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        poUniverseHooks::Reset();
        poNodeHooks::Reset();
    }
    ~FuzzShow()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
    }

    // Reads the document's sections into the pool and writes the show.
    std::string ReadAndSave(wxXmlNode* root)
    {
        poShowFile::ReadSections(root, poShowFile::FindReader);
        wxXmlDocument saved;
        poShowFile::BuildShow(&saved, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(saved);
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
};
} // namespace

// Any bytes as a show file: the read rules (parse, root, version) and the
// section readers. What is accepted is saved, the saved show read into a
// fresh pool and saved again: the two files must be the same.
int poFuzzShowFile(const uint8_t* data, size_t size)
{
    luScriptedPrompt prompt;
    wxLogNull quiet;
    wxXmlDocument document;
    if (poShowFile::Parse(data, size, true, &document) != poShowFile::LOAD_OK)
        return 0;
    std::string first;
    {
        FuzzShow show;
        first = show.ReadAndSave(document.GetRoot());
    }
    poFuzzCheck(!first.empty(), "show file: an accepted show does not save");
    wxXmlDocument reopened;
    poFuzzCheck(poShowFile::Parse(first.data(), first.size(), true, &reopened) == poShowFile::LOAD_OK,
                "show file: a saved show does not open again");
    FuzzShow again;
    poFuzzCheck(again.ReadAndSave(reopened.GetRoot()) == first,
                "show file: save, open, save changed the file");
    return 0;
}
