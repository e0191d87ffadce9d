#pragma once

#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraMainFrame/poShowWindowHooks.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

// Groups and scenes over the small fixture library of the fixture tests,
// with the show file's writer and readers for their sections, and the
// windows their commands open as the main frame provides them.
struct poShowContentFixture : poFixtureFixture
{
    poShowContentFixture() { poShowWindowHooks::Install(nullptr); }
    ~poShowContentFixture() override { poShowWindowHooks::Remove(); }

    // Spots with these IDs, in this pool order, each patched one after the
    // other into sACN universe 1 when patched.
    std::vector<poFixture*> AddSpots(const std::vector<unsigned>& ids, bool patched = false)
    {
        std::vector<poFixture*> made;
        for (unsigned id : ids)
        {
            made.push_back(AddFixture("Spot", "Basic", id));
            if (patched)
                Patch(made.back(), wxString::Format("s1.%u", 1 + 5 * static_cast<unsigned>(made.size() - 1)));
        }
        return made;
    }

    poGroup* AddGroup(unsigned id, const std::vector<int32_t>& fixtureIds = {}, const wxString& name = "G")
    {
        poGroup* group = new poGroup(name, fixtureIds);
        group->SetGroupId(id);
        m_Pool.Add(group, true);
        return group;
    }

    poScene* AddScene(unsigned id, const wxString& name = "S")
    {
        poScene* scene = new poScene(name);
        scene->SetSceneId(id);
        m_Pool.Add(scene, true);
        return scene;
    }

    // A user tool that releases one fixture, as a technician's "Black Out"
    // button would.
    poToolObject* AddReleaseTool(unsigned id, const wxString& name, int32_t fixtureId)
    {
        poToolObject* tool = new poToolObject;
        tool->SetToolId(id);
        tool->SetName(name);
        tool->m_ToolType.SetValue(ToolTypeFixture);
        tool->m_FixtureAction.SetValue(FixtureActionRelease);
        tool->m_SelectType.SetValue(SelectTypeFixture);
        tool->m_SelectNr.SetValue(fixtureId);
        m_Pool.Add(tool, true);
        return tool;
    }

    static void SetNote(luObjectWithProperties* object, const wxString& note)
    {
        luStringProperty* property = dynamic_cast<luStringProperty*>(object->FindProperty("GenericNote"));
        ASSERT_NE(nullptr, property);
        property->SetValue(note);
    }

    template <typename T> std::vector<T*> All()
    {
        std::vector<T*> list;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (T* typed = dynamic_cast<T*>(object))
                list.push_back(typed);
        }
        return list;
    }

    // The whole show as the show file writes it.
    std::string SaveShow()
    {
        wxXmlDocument document;
        poShowFile::BuildShow(&document, &m_Pool, false, nullptr);
        return poShowFile::ToBytes(document);
    }

    // Deletes the pool's objects of type T and reads them back from the
    // named section of the saved bytes through the show file's reader.
    template <typename T> void Reopen(const std::string& bytes, const wxString& section)
    {
        for (T* object : All<T>())
            m_Pool.Remove(object, false, false, true);
        wxXmlDocument document;
        ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), false, &document));
        poShowFile::ReadSections(
            document.GetRoot(), [&section](const wxString& name)
            { return name == section ? poShowFile::FindReader(name) : poShowFile::SectionReader(); });
    }

    // The first element of that name in the text, as text; empty when none.
    static std::string Element(const std::string& bytes, const std::string& name)
    {
        size_t begin = bytes.find("<" + name);
        while (begin != std::string::npos &&
               bytes.find_first_of(" />", begin + 1 + name.size()) != begin + 1 + name.size())
            begin = bytes.find("<" + name, begin + 1);
        if (begin == std::string::npos)
            return std::string();
        const size_t close = bytes.find('>', begin);
        if (bytes[close - 1] == '/')
            return bytes.substr(begin, close + 1 - begin);
        const size_t end = bytes.find("</" + name + ">", begin);
        return bytes.substr(begin, end + name.size() + 3 - begin);
    }

    static size_t Count(const std::string& bytes, const std::string& text)
    {
        size_t count = 0;
        for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1))
            ++count;
        return count;
    }

    // A section element given as text, read by the show file's reader.
    static void ReadSection(const wxString& name, const wxString& text)
    {
        wxStringInputStream in(text);
        wxXmlDocument document(in);
        ASSERT_TRUE(document.IsOk()) << text;
        wxXmlNode* section = document.GetRoot();
        ASSERT_EQ(name, section->GetName());
        poShowFile::FindReader(name)(section);
    }
};
