/*
 * Scenes record fixture levels and play them back later. Record copies each fixture's parameter
 * levels into a poSceneFixture that holds an ID and values but no lasting fixture pointer; Play
 * and Release look the fixtures up in g_Pool again by ID. The scene owns its records, and
 * m_FixtureIDs runs parallel to them, so both change only through AddSceneFixture and
 * ClearFixtures. Update leaves the re-recording to a function installed from outside, then puts
 * the result into the pool. The show file holds the records in reverse order, which saving and
 * loading both take into account.
 */
#include "common/PoltraObjects/Show/poScene.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Show/poShowObjectXml.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <unordered_map>

// Registers the class with wxWidgets' run-time type information, which creates objects by class
// name through the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(poScene, luObjectWithProperties);

namespace
{
// Shared by all scenes; while it is null, Update does nothing and returns false.
poScene::UpdateRunner s_UpdateRunner = nullptr;

// Records use -1 for "no value", which fails this test, so Play leaves such a parameter alone.
bool IsLevel(long value)
{
    return value >= 0 && value <= 255;
}

// The position n of an attribute named "Val<n>" as the writer names it
// (no sign, no leading zero); 0 for any other name.
long ValuePosition(const wxString& name)
{
    // The shortest valid name has one digit, as in "Val1". Refusing a leading zero keeps "Val0"
    // and "Val01" from passing as positions.
    if (name.length() < 4 || !name.StartsWith("Val") || name[3] == '0')
        return 0;
    long position = 0;
    for (size_t i = 3; i < name.length(); ++i)
    {
        const wxChar c = name[i];
        // The size check comes before the next digit is added, so a long run of digits cannot
        // overflow. The result can still exceed MaxParameterCount, so the caller checks it against
        // its own count.
        if (c < '0' || c > '9' || position > poScene::MaxParameterCount)
            return 0;
        position = position * 10 + (c - '0');
    }
    return position;
}

// One "SceneFixture" element read into a record.
poSceneFixture* ReadSceneFixture(const wxXmlNode* element)
{
    // The caller owns the returned record, which is never null. An unreadable ID leaves the member
    // as the constructor set it.
    poSceneFixture* record = new poSceneFixture(nullptr);
    long number = 0;
    if (luValueText::ReadsAsInt(element->GetAttribute("ID"), &number))
        record->m_FixtureID = static_cast<int32_t>(number);
    if (!luValueText::ReadsAsInt(element->GetAttribute("ParameterCount"), &number))
        return record;
    // Limited before anything is allocated, so the count in the file cannot ask for an oversized
    // vector; -5 becomes 0.
    const long count = std::min<long>(std::max<long>(number, 0), poScene::MaxParameterCount);
    // Positions for which the file has no usable attribute keep -1.
    record->m_Values.assign(static_cast<size_t>(count), -1);
    // One walk over the attributes; the first of a repeated name counts,
    // as a lookup by name would find it.
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute;
         attribute = attribute->GetNext())
    {
        const long position = ValuePosition(attribute->GetName());
        if (position < 1 || position > count || seen[static_cast<size_t>(position - 1)])
            continue;
        // Marked before the value is read, so a first attribute with an unreadable value still
        // blocks a later one of the same name.
        seen[static_cast<size_t>(position - 1)] = true;
        long value = -1;
        if (luValueText::ReadsAsInt(attribute->GetValue(), &value) && IsLevel(value))
            record->m_Values[static_cast<size_t>(position - 1)] = static_cast<int32_t>(value);
    }
    return record;
}

// The element of one record: "ID", "ParameterCount", then "Val1"... in
// this order. The attributes are chained directly: adding them one by one
// walks the list each time.
wxXmlNode* WriteSceneFixture(const poSceneFixture& record)
{
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, "SceneFixture");
    wxXmlAttribute* head = nullptr;
    // Each new attribute takes the previous head as its successor, so the chain is built from its
    // end. Three values are made as Val3, Val2, Val1, and the two attributes created after the
    // loop land in front. Counting down to 1 also keeps the unsigned index from wrapping below
    // zero.
    for (size_t i = record.m_Values.size(); i > 0; --i)
        head = new wxXmlAttribute(wxString::Format("Val%d", static_cast<int>(i)),
                                  luValueText::FormatInt(record.m_Values[i - 1]), head);
    head = new wxXmlAttribute("ParameterCount",
                              luValueText::FormatInt(static_cast<int32_t>(record.m_Values.size())), head);
    head = new wxXmlAttribute("ID", luValueText::FormatInt(record.m_FixtureID), head);
    // The element takes over the chain and deletes it together with itself.
    element->SetAttributes(head);
    return element;
}
} // namespace

poScene::poScene() : luObjectWithProperties(nullptr)
{
    BuildProperties(_("New Scene"));
}

poScene::poScene(const wxString& name) : luObjectWithProperties(nullptr)
{
    BuildProperties(name);
}

poScene::~poScene()
{
    ClearFixtures();
}

void poScene::BuildProperties(const wxString& name)
{
    // The ID key is spelled so: tools and files know it by this name.
    static const poShowObjectIdentity::Kind kScene = {"Scene", "GenericScneneID", MaxId,
                                                      luPROPERTY_LIST_COLUMN};
    m_Identity.Build(this, kScene, name);
    m_OnlyControlled.Init(this, "Only Controlled Parameters", wxPG_LABEL, luPROPERTY_READONLY, false);
    AddProperty(&m_OnlyControlled);
}

// Returns the previous runner, so that a caller can put it back afterwards.
poScene::UpdateRunner poScene::SetUpdateRunner(UpdateRunner runner)
{
    UpdateRunner before = s_UpdateRunner;
    s_UpdateRunner = runner;
    return before;
}

// ---------------------------------------------------------------------------
// Records

void poScene::ClearFixtures()
{
    // Both lists are emptied together, because entry i of one describes entry i of the other.
    // Pointers from FindSceneFixture are invalid after this.
    m_SceneFixtures.clear();
    m_FixtureIDs.clear();
}

// Takes ownership of the record. Its ID is copied into m_FixtureIDs here, so it must be set before
// the call.
void poScene::AddSceneFixture(poSceneFixture* record)
{
    if (!record)
        return;
    m_SceneFixtures.emplace_back(record);
    m_FixtureIDs.push_back(record->m_FixtureID);
}

// With a repeated ID the first record wins, the same one Play uses. The scene keeps ownership of
// the result.
poSceneFixture* poScene::FindSceneFixture(int32_t fixtureId) const
{
    for (const std::unique_ptr<poSceneFixture>& record : m_SceneFixtures)
    {
        if (record->m_FixtureID == fixtureId)
            return record.get();
    }
    return nullptr;
}

void poScene::CollectFixtures(luObjectWithPropertiesPool* out) const
{
    poFixtureIdSet(m_FixtureIDs).CollectFixtures(g_Pool, out);
}

void poScene::Record(const luObjectWithPropertiesPool* fixtures)
{
    luObjectWithPropertiesPool members;
    // Null means recording the scene's present members again. They have to be collected before
    // ClearFixtures, which empties the ID list they are found by; members no longer in the pool
    // drop out.
    if (!fixtures)
    {
        CollectFixtures(&members);
        fixtures = &members;
    }
    ClearFixtures();
    const bool onlyControlled = IsOnlyControlled();
    m_SceneFixtures.reserve(fixtures->GetCount());
    m_FixtureIDs.reserve(fixtures->GetCount());
    for (luObjectWithProperties* object : *fixtures)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (!fixture)
            continue;
        poSceneFixture* record = new poSceneFixture(fixture);
        const poFixtureParameterList& parameters = fixture->GetParameters();
        // The smaller of the two sizes keeps both indexes in range.
        const size_t count = std::min(parameters.size(), record->m_Values.size());
        // The property picks the source: the LayerAll layer level when only controlled parameters
        // are wanted, otherwise the live level. Play later skips whatever lies outside 0 to 255.
        for (size_t i = 0; i < count; ++i)
            record->m_Values[i] =
                onlyControlled ? parameters[i]->GetLayerLevel(LayerAll) : parameters[i]->GetLiveLevel();
        // The fixture may go before the scene does.
        record->m_Fixture = nullptr;
        AddSceneFixture(record);
    }
}

// Works from the pool's fixtures, so records whose fixture is gone have no effect. The map
// replaces a search through all records for each fixture.
void poScene::Play(int fade)
{
    if (m_SceneFixtures.empty())
        return;
    // The first record of each ID, as a search from the front finds it.
    std::unordered_map<int32_t, const poSceneFixture*> records;
    records.reserve(m_SceneFixtures.size());
    // emplace does not overwrite an existing key, which is what keeps the first record of a
    // repeated ID.
    for (const std::unique_ptr<poSceneFixture>& record : m_SceneFixtures)
        records.emplace(record->m_FixtureID, record.get());

    luObjectWithPropertiesPool members;
    CollectFixtures(&members);
    for (luObjectWithProperties* object : members)
    {
        poFixture* fixture = static_cast<poFixture*>(object);
        const auto found = records.find(static_cast<int32_t>(fixture->GetFixtureId()));
        if (found != records.end())
        {
            const std::vector<int32_t>& values = found->second->m_Values;
            const poFixtureParameterList& parameters = fixture->GetParameters();
            // The fixture may have a different number of parameters by now: with 5 stored values
            // and 3 parameters, the first 3 are set.
            const size_t count = std::min(parameters.size(), values.size());
            for (size_t i = 0; i < count; ++i)
            {
                if (IsLevel(values[i]))
                    parameters[i]->SetLevel(values[i], fade);
            }
        }
        // Comes after the levels are set, once per fixture rather than once per parameter.
        fixture->RaiseFadeTime(fade);
        fixture->UpdateStatus();
    }
}

// Acts on the control layer of the member fixtures only. The stored values are not consulted, so
// the scene can be played again afterwards.
void poScene::Release(int fade)
{
    luObjectWithPropertiesPool members;
    CollectFixtures(&members);
    for (luObjectWithProperties* object : members)
        static_cast<poFixture*>(object)->ApplyParameterAction(ParameterActionRelease, -1, LayerControl, fade);
}

// ---------------------------------------------------------------------------
// Copies and commands

void poScene::CopyFrom(luObjectWithProperties* source)
{
    luObjectWithProperties::CopyFrom(source);
    const poScene* other = dynamic_cast<const poScene*>(source);
    // Copying a scene onto itself has to stop here, since the loop below would append to the very
    // vector it is walking.
    if (!other || other == this)
        return;
    for (const std::unique_ptr<poSceneFixture>& record : other->m_SceneFixtures)
    {
        // Each record is copied in full, so the two scenes share nothing and either can be deleted
        // first.
        poSceneFixture* copy = new poSceneFixture(nullptr);
        copy->m_FixtureID = record->m_FixtureID;
        copy->m_Values = record->m_Values;
        AddSceneFixture(copy);
    }
}

// The runner may return this scene, a new one, or null for no update. A new scene belongs to this
// method until the pool takes it.
bool poScene::Update(wxWindow* parent)
{
    if (!s_UpdateRunner)
        return false;
    const unsigned id = GetSceneId();
    poScene* built = s_UpdateRunner(this, parent);
    if (!built)
        return false;
    // Tools find the scene by its ID: re-recording keeps it.
    if (built == this && GetSceneId() != id)
        SetSceneId(id);
    if (g_Pool && g_Pool->Add(built, true))
        return true;
    // Deletes only a new scene that the pool does not hold. This scene itself is never deleted
    // here, as its own method is still running.
    if (built != this && !(g_Pool && g_Pool->Contains(built)))
        delete built;
    return false;
}

// The copy is returned only when the pool has accepted it; otherwise it is deleted and the result
// is null.
poScene* poScene::Duplicate()
{
    const wxString name = GetName() + " (Copy)";
    poScene* copy = new poScene(name);
    // The copied ID moves up to the next free one.
    copy->CopyFrom(this);
    // Set a second time because CopyFrom brings over the source's properties, its name among them.
    copy->SetName(name);
    if (g_Pool && g_Pool->Add(copy, true))
        return copy;
    delete copy;
    return nullptr;
}

void poScene::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // The command IDs must match the cases in OnContextMenuCommand; a command unknown there is
    // ignored.
    menu->Append(poID_SCENE_UPDATE, _("Update Scene"), _("Update the scene)"));
    menu->Append(poID_SCENE_DUPLICATE, _("Duplicate Scene"), _("Duplicate the scene)"));
}

void poScene::OnContextMenuCommand(wxCommandEvent& command, wxWindow* window)
{
    switch (command.GetId())
    {
    case poID_SCENE_UPDATE:
        Update(window);
        break;
    case poID_SCENE_DUPLICATE:
        Duplicate();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Show file

void poScene::SaveExtraToXml(wxXmlNode* objectElement)
{
    // A scene without records writes no list, which LoadExtraFromXml reads back as an empty scene.
    if (!objectElement || m_SceneFixtures.empty())
        return;
    // After "Generic", as the file format orders the scene's elements.
    wxXmlNode* list = new wxXmlNode(wxXML_ELEMENT_NODE, "SceneFixtures");
    poShowObjectXml::AppendLast(objectElement, list);
    // The last record first.
    wxXmlNode* last = nullptr;
    // Records A, B, C are written as C, B, A; loading reverses them again, so the order in memory
    // survives a save and load.
    for (auto record = m_SceneFixtures.rbegin(); record != m_SceneFixtures.rend(); ++record)
        poShowObjectXml::Append(list, WriteSceneFixture(**record), &last);
}

void poScene::LoadExtraFromXml(wxXmlNode* objectElement)
{
    // Done before the list is looked for, so old records do not survive loading an element without
    // one.
    ClearFixtures();
    wxXmlNode* list = poShowObjectXml::FindChild(objectElement, "SceneFixtures");
    if (!list)
        return;
    // Holds the records for a moment as plain pointers; the loop at the end hands each one to
    // AddSceneFixture, which takes ownership.
    std::vector<poSceneFixture*> read;
    for (wxXmlNode* element = list->GetChildren(); element; element = element->GetNext())
    {
        // Other elements and non-element nodes such as comments are skipped, so only
        // "SceneFixture" elements become records.
        if (element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == "SceneFixture")
            read.push_back(ReadSceneFixture(element));
    }
    // The file lists the last record first.
    for (auto record = read.rbegin(); record != read.rend(); ++record)
        AddSceneFixture(*record);
}

void LoadScenesFromXml(wxXmlNode* section)
{
    poShowObjectXml::LoadSection<poScene>(section, "Scene");
}
