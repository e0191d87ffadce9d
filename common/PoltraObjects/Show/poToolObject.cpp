/*
 * Runs a configured tool against a universe, fixtures, a scene, a group or a partial show file.
 * Execute either runs it at once or queues a question that OnTick asks later; both ways end in
 * Run, which picks the method for the tool type. Targets are looked up in the global pool by
 * number at that moment, so a tool keeps no pointers to them and a target that has gone is simply
 * not found. The remaining code copies, saves and loads tools, and reads their numbers strictly so
 * that damaged values do not turn into valid actions.
 */
#include "common/PoltraObjects/Show/poToolObject.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poShowHooks.h"
#include "common/PoltraObjects/Show/poShowObjectXml.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(poToolObject, luObjectWithProperties);

namespace
{
// The fixed time of the fades the macro, fade-out and release-fade-out
// actions run, whatever the default fade time is.
const int kIntensityFadeMs = 5000;

// Values count up from 0 in label order, so "Scene", third in the tool types, is 2. These numbers
// are what the show file stores and the Run methods switch on: a new label belongs at the end,
// since one put in between would change the meaning of saved tools.
wxPGChoices Choices(std::initializer_list<const char*> labels)
{
    wxPGChoices choices;
    int value = 0;
    for (const char* label : labels)
        choices.Add(label, value++);
    return choices;
}

// "%d" as written: an optional minus and at least one digit, nothing else.
bool ReadsAsDecimal(const wxString& text, int* value)
{
    size_t at = 0;
    if (!text.empty() && text[0] == '-')
        at = 1;
    // Here "at" is also the number of sign characters. A lone minus has no digit and fails, and so
    // do more than ten digits, leading zeros included, which keeps the sum below far from
    // overflowing a long long.
    if (at >= text.length() || text.length() - at > 10)
        return false;
    long long number = 0;
    for (size_t i = at; i < text.length(); ++i)
    {
        const wxChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (at == 1)
        number = -number;
    // Ten digits can still be too large for an int: 2147483648 fails, while -2147483648 passes.
    // The caller's value is written only on success.
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}
} // namespace

poToolObject::poToolObject() : luObjectWithProperties(nullptr), m_Alive(std::make_shared<bool>(true))
{
    BuildProperties();
}

// OnTick may still be waiting for an answer further up the stack when the object is deleted. It
// holds its own reference to the flag, so the flag outlives the object and can be read there.
poToolObject::~poToolObject()
{
    *m_Alive = false;
}

// Each property is added after the category it belongs to. LoadExtraFromXml finds the choice
// properties again by attribute names that match the labels with underscores for spaces, "Tool
// Type" being Tool_Type, so a label changed here has to be changed there as well.
void poToolObject::BuildProperties()
{
    SetUndoController(g_UndoController);
    SetPropertyGrid(g_PropertyGrid);
    SetXmlName("Tool");

    m_GenericCategory.Init(this, _("Generic"));
    AddProperty(&m_GenericCategory);
    m_Id.Init(this, _("ID"), wxPG_LABEL, luPROPERTY_UNIQUE, 1);
    m_Id.SetRange(1, MaxId);
    m_Id.SetPool(g_Pool);
    AddProperty(&m_Id);
    // Queries and the uniqueness go by this key.
    m_Id.SetName("GenericToolID");
    m_Name.Init(this, _("Name"));
    AddProperty(&m_Name);
    m_Description.Init(this, _("Description"), wxPG_LABEL, 0, _("Tool"));
    AddProperty(&m_Description);
    m_Bitmap.Init(this, "Bitmap");
    AddProperty(&m_Bitmap);
    m_Confirmation.Init(this, "Confirmation");
    AddProperty(&m_Confirmation);
    m_ToolType.Init(this, "Tool Type",
                    Choices({"Fixture", "Universe", "Scene", "Group Select", "Switch Node Config"}));
    AddProperty(&m_ToolType);

    m_UniverseCategory.Init(this, _("UniverseTool"));
    AddProperty(&m_UniverseCategory);
    m_UniverseControlString.Init(this, "Universe Control String");
    AddProperty(&m_UniverseControlString);
    m_UniverseId.Init(this, "Universe ID");
    AddProperty(&m_UniverseId);
    m_UniverseAction.Init(this, "Universe Action", Choices({"Release", "Control"}));
    AddProperty(&m_UniverseAction);
    // Spelled so: it is also the attribute name in the show file.
    m_UniverseType.Init(this, "Univeser Type", Choices({"sACN", "Art-Net", "Brevant"}));
    AddProperty(&m_UniverseType);

    m_FixtureCategory.Init(this, _("FixtureTool"));
    AddProperty(&m_FixtureCategory);
    m_FixtureAction.Init(this, "Fixture Action",
                         Choices({"Release", "Default", "Lock", "Macro", "Fade Out", "Release Fade Out"}));
    AddProperty(&m_FixtureAction);
    m_SelectType.Init(this, "Select Type",
                      Choices({"All", "Group", "Fixture", "Custom Selection", "Live Selection"}));
    AddProperty(&m_SelectType);
    m_SelectNr.Init(this, "SelectNr");
    AddProperty(&m_SelectNr);
    m_Macro.Init(this, "Macro", wxPG_LABEL, 0, "Lamp On");
    AddProperty(&m_Macro);
    m_UseFade.Init(this, "Use Fade");
    AddProperty(&m_UseFade);
    m_FadeIntensityType.Init(this, "Fade Intensity Type", Choices({"No Fade", "Fade Out", "Fade In"}));
    AddProperty(&m_FadeIntensityType);

    m_SceneCategory.Init(this, _("SceneTool"));
    AddProperty(&m_SceneCategory);
    m_SceneAction.Init(this, "Scene Action", Choices({"Release", "Play"}));
    AddProperty(&m_SceneAction);
    m_SceneId.Init(this, "Scene ID");
    AddProperty(&m_SceneId);
    m_FadeTime.Init(this, "Fade Time");
    AddProperty(&m_FadeTime);

    m_SwitchCategory.Init(this, _("SwitchTool"));
    AddProperty(&m_SwitchCategory);
    m_PartialFile.Init(this, "Partial File");
    AddProperty(&m_PartialFile);
}

// Gives the lowest free ID, filling gaps: with 1, 2 and 4 taken it returns 3. Without a pool
// nothing counts as taken and the result is 1. As IDs start at 1, the 0 at the end can only mean
// that every ID is in use.
unsigned poToolObject::NextFreeToolId(const luPool* pool)
{
    std::set<unsigned> taken;
    if (pool)
    {
        for (luObjectWithProperties* object : *pool->GetList())
        {
            if (const poToolObject* tool = dynamic_cast<const poToolObject*>(object))
                taken.insert(tool->GetToolId());
        }
    }
    for (unsigned id = 1; id <= MaxId; ++id)
    {
        if (!taken.count(id))
            return id;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Running

bool poToolObject::Execute(wxWindow* parent, wxString* whyNot)
{
    // Without a parent window no question is asked and the tool runs now. With one, false comes
    // back and whyNot stays untouched, although the tool may still run after the answer. Further
    // calls while a question is queued or open do not add a second one.
    if (parent && m_Confirmation.GetValue())
    {
        // Asked at the next tick, after the click that got here returned.
        if (m_Confirm == ConfirmIdle)
            m_Confirm = ConfirmQueued;
        return false;
    }
    return Run(whyNot);
}

void poToolObject::OnTick(int milliseconds)
{
    luObjectWithProperties::OnTick(milliseconds);
    // A tick while the question is open (the prompt's own event loop)
    // asks nothing again.
    if (m_Confirm != ConfirmQueued)
        return;
    // Set before the prompt opens, because its event loop can call OnTick on this same object. The
    // state goes from idle to queued to asking and back to idle.
    m_Confirm = ConfirmAsking;
    // A local copy, since no member may be read after the prompt until the flag has been checked.
    const std::shared_ptr<bool> alive = m_Alive;
    const wxString message = _("Are you sure you want to execute this tool:\n'") + GetName() + "'";
    const int answer = luPrompt::Get().ShowMessage(nullptr, message, _("Warning"), wxYES_NO | wxICON_WARNING);
    // Deleted from the show while the question was open: nothing to run.
    if (!*alive)
        return;
    // Members may be used again from here. Any answer returns the state to idle, so the next
    // Execute can ask again; only Yes runs the tool, and no caller is left to receive a reason.
    m_Confirm = ConfirmIdle;
    if (answer == wxID_YES)
        Run(nullptr);
}

namespace
{
// The result is false in every case, so "RunScene() || Fail(...)" stores the reason only when the
// left side failed and still returns the right value. A null whyNot drops the reason.
bool Fail(wxString* whyNot, const wxString& reason)
{
    if (whyNot)
        *whyNot = reason;
    return false;
}
} // namespace

// The type may be a number that no choice has, because loading keeps such numbers; it ends in the
// default branch and nothing is run.
bool poToolObject::Run(wxString* whyNot)
{
    switch (m_ToolType.GetValueAsInt())
    {
    case ToolTypeUniverse:
        return RunUniverse(whyNot);
    case ToolTypeFixture:
        return RunFixtures() || Fail(whyNot, _("The tool's fixture action or selection is unknown."));
    case ToolTypeScene:
        return RunScene() || Fail(whyNot, _("The tool's scene action is unknown."));
    case ToolTypeGroupSelect:
        return RunGroupSelect() || Fail(whyNot, _("There is no show."));
    case ToolTypeSwitchNodeConfig:
    {
        // The frame asks for a file when given none; a tool names its own.
        const wxString path = m_PartialFile.GetValue();
        if (path.empty())
            return Fail(whyNot, _("The tool names no partial file."));
        // Tested before the call so that a service that is not installed gives a different reason
        // from a file that failed to load.
        if (!poShowHooks::s_LoadPartialFile)
            return Fail(whyNot, _("Partial files cannot be loaded here."));
        return poShowHooks::s_LoadPartialFile(path) ||
               Fail(whyNot, wxString::Format(_("The partial file %s was not loaded."), path));
    }
    default:
        return Fail(whyNot, _("The tool's type is unknown."));
    }
}

bool poToolObject::RunUniverse(wxString* whyNot)
{
    if (!g_Pool)
        return Fail(whyNot, _("There is no show."));
    luObjectWithPropertiesPool universes;
    g_Pool->QueryInto(&universes, "GenericDescription==Universe");
    // Type and number together pick the universe, so the same number can exist once under each
    // protocol.
    poUniverse* universe =
        poUniverseRef::FindInList(&universes, static_cast<poUniverseType>(m_UniverseType.GetValueAsInt()),
                                  static_cast<int>(m_UniverseId.GetValue()));
    if (!universe)
        return Fail(whyNot, _("The tool's universe is not in the show."));
    switch (m_UniverseAction.GetValueAsInt())
    {
    case UniverseActionRelease:
        // Release passes -1 for every channel; a 0 would be an ordinary output level.
        for (int channel = 0; channel < poUniverse::ChannelCount; ++channel)
            universe->SetOutputLevel(channel, -1);
        return true;
    case UniverseActionControl:
        universe->ExecuteControlString(m_UniverseControlString.GetValue());
        return true;
    default:
        return Fail(whyNot, _("The tool's universe action is unknown."));
    }
}

// Appends the fixtures the tool is meant for. False means only that the select type is unknown: a
// group or fixture number that is not in the show leaves the list as it was and still counts as
// success. The pool is used unchecked, so the caller has to test g_Pool first, as RunFixtures
// does.
bool poToolObject::CollectFixtures(luObjectWithPropertiesPool* out)
{
    const int32_t number = static_cast<int32_t>(m_SelectNr.GetValue());
    switch (m_SelectType.GetValueAsInt())
    {
    case SelectTypeAll:
        poFixtureIdSet::QueryFixtures(g_Pool, out);
        return true;
    case SelectTypeGroup:
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            poGroup* group = dynamic_cast<poGroup*>(object);
            if (group && group->GetGroupId() == static_cast<unsigned>(number))
            {
                poFixtureIdSet(group->m_FixtureIDs).CollectFixtures(g_Pool, out);
                // Leaves the loop, not the switch; the first group with the number is the one
                // used.
                break;
            }
        }
        return true;
    case SelectTypeFixture:
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            poFixture* fixture = dynamic_cast<poFixture*>(object);
            if (fixture && fixture->GetFixtureId() == static_cast<unsigned>(number))
            {
                out->Append(fixture);
                break;
            }
        }
        return true;
    case SelectTypeCustom:
    {
        // The tool's own ID list counts for this select type alone, which is also the only one it
        // is saved for.
        std::vector<int32_t> ids(m_FixtureIDs.begin(), m_FixtureIDs.end());
        poFixtureIdSet(ids).CollectFixtures(g_Pool, out);
        return true;
    }
    case SelectTypeLive:
        g_Pool->QuerySelectedInto(out, "GenericDescription==Fixture");
        return true;
    default:
        return false;
    }
}

bool poToolObject::RunFixtures()
{
    const int action = m_FixtureAction.GetValueAsInt();
    // The action is checked before any fixture is touched, so an unknown number kept from a file
    // changes nothing. It also means that the default branch of the switch below is not reached.
    if (!g_Pool || action < FixtureActionRelease || action > FixtureActionReleaseFadeOut)
        return false;
    luObjectWithPropertiesPool fixtures;
    if (!CollectFixtures(&fixtures))
        return false;
    // The global time is multiplied up to milliseconds: 3 becomes 3000. Only Release and Default
    // use this value; the macro and the intensity fades take the fixed time.
    const int fade = m_UseFade.GetValue() ? g_ControlFadeTime * 1000 : 0;
    const wxString macro = m_Macro.GetValue();
    const bool fadeBeforeMacro = m_FadeIntensityType.GetValueAsInt() != FadeIntensityNone;
    for (luObjectWithProperties* object : fixtures)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (!fixture)
            continue;
        switch (action)
        {
        case FixtureActionRelease:
            // Release names no particular layer, where Default below names the control layer.
            fixture->ApplyParameterAction(ParameterActionRelease, -1, -1, fade);
            break;
        case FixtureActionDefault:
            fixture->ApplyParameterAction(ParameterActionDefault, -1, LayerControl, fade);
            break;
        case FixtureActionLock:
            fixture->LockParameters();
            fixture->UpdateStatus();
            break;
        case FixtureActionMacro:
            if (fadeBeforeMacro)
            {
                // The macro call is given the same 5000 ms as the fade before it, and 0 when there
                // is no fade. The two values belong together and should be changed together.
                fixture->FadeIntensityForMacro(false, kIntensityFadeMs);
                fixture->RunMacro(macro, kIntensityFadeMs, LayerMacro);
            }
            else
                fixture->RunMacro(macro, 0, LayerMacro);
            break;
        case FixtureActionFadeOut:
            fixture->FadeIntensity(false, kIntensityFadeMs, LayerControl);
            fixture->UpdateStatus();
            break;
        case FixtureActionReleaseFadeOut:
            // The first argument is all that distinguishes this from Fade Out above.
            fixture->FadeIntensity(true, kIntensityFadeMs, LayerControl);
            fixture->UpdateStatus();
            break;
        default:
            break;
        }
    }
    return true;
}

bool poToolObject::RunScene()
{
    if (!g_Pool)
        return false;
    const int action = m_SceneAction.GetValueAsInt();
    // Passed on as milliseconds without conversion, unlike the fade time of fixture tools: 1500 is
    // one and a half seconds.
    const int fade = static_cast<int>(m_FadeTime.GetValue());
    luObjectWithPropertiesPool scenes;
    g_Pool->QueryInto(&scenes, "GenericDescription==Scene");
    for (luObjectWithProperties* object : scenes)
    {
        poScene* scene = dynamic_cast<poScene*>(object);
        // A scene ID that is not in the show makes the loop pass over everything, and the run
        // counts as done. The action is looked at only once a scene matches, so an unknown one is
        // reported only then.
        if (!scene || scene->GetSceneId() != m_SceneId.GetValue())
            continue;
        if (action == SceneActionRelease)
            scene->Release(fade);
        else if (action == SceneActionPlay)
            scene->Play(fade);
        else
            return false;
    }
    return true;
}

bool poToolObject::RunGroupSelect()
{
    if (!g_Pool)
        return false;
    luObjectWithPropertiesPool groups;
    g_Pool->QueryInto(&groups, "GenericDescription==Group");
    for (luObjectWithProperties* object : groups)
    {
        poGroup* group = dynamic_cast<poGroup*>(object);
        // The number is the same property that fixture tools use for a group or a fixture. When no
        // group has it, nothing is selected and the result is still true.
        if (group && group->GetGroupId() == m_SelectNr.GetValue())
            group->SetSelected(true, true, 0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Copies and the show file

void poToolObject::CopyFrom(luObjectWithProperties* source)
{
    // The base class copies the property values. The fixture IDs are a plain member, not a
    // property, so they are copied separately, replacing the list this tool had.
    luObjectWithProperties::CopyFrom(source);
    const poToolObject* other = dynamic_cast<const poToolObject*>(source);
    if (other && other != this)
        m_FixtureIDs = other->m_FixtureIDs;
}

void poToolObject::SaveExtraToXml(wxXmlNode* objectElement)
{
    // IDs held while another select type is set are not written, and an empty list leaves no
    // element behind.
    if (!objectElement || m_SelectType.GetValueAsInt() != SelectTypeCustom || m_FixtureIDs.empty())
        return;
    wxXmlNode* list = new wxXmlNode(wxXML_ELEMENT_NODE, "FixtureIDs");
    poShowObjectXml::AppendLast(objectElement, list);
    // Null because the new list element has no children yet; Append then moves it along, so each
    // ID is linked without walking the earlier ones.
    wxXmlNode* last = nullptr;
    for (int id : m_FixtureIDs)
    {
        wxXmlNode* fixture = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixture");
        fixture->AddAttribute("ID", wxString::Format("%d", id));
        poShowObjectXml::Append(list, fixture, &last);
    }
}

void poToolObject::LoadExtraFromXml(wxXmlNode* objectElement)
{
    // The shared reader turns a number no choice has into the first choice,
    // which would make a damaged tool release every fixture. The tool keeps
    // the number instead (saved again as read) and does nothing when run.
    const struct
    {
        // Category element and attribute under which the show file holds the number.
        const char* category;
        const char* attribute;
        luEnumProperty* property;
    } kChoices[] = {
        {"Generic", "Tool_Type", &m_ToolType},
        {"UniverseTool", "Universe_Action", &m_UniverseAction},
        {"UniverseTool", "Univeser_Type", &m_UniverseType},
        {"FixtureTool", "Fixture_Action", &m_FixtureAction},
        {"FixtureTool", "Select_Type", &m_SelectType},
        {"FixtureTool", "Fade_Intensity_Type", &m_FadeIntensityType},
        {"SceneTool", "Scene_Action", &m_SceneAction},
    };
    for (const auto& choice : kChoices)
    {
        const wxXmlNode* category = poShowObjectXml::FindChild(objectElement, choice.category);
        // With Fixture_Action="9" the shared reader has left 0, which is Release; 9 differs and is
        // put back, and RunFixtures then refuses it. A valid number already equals the property
        // and is not set again. A missing or unreadable attribute keeps what the shared reader
        // chose.
        int number = 0;
        if (category && ReadsAsDecimal(category->GetAttribute(choice.attribute), &number) &&
            number != choice.property->GetValueAsInt())
            choice.property->SetValue(number);
    }

    wxXmlNode* list = poShowObjectXml::FindChild(objectElement, "FixtureIDs");
    if (!list)
        return;
    for (wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        int id = 0;
        // An unreadable ID drops that entry alone; order and repeats are kept. IDs are appended
        // without clearing, so the tool is expected to start with an empty list, as a new one
        // does.
        if (ReadsAsDecimal(child->GetAttribute("ID"), &id))
            m_FixtureIDs.push_back(id);
    }
}

// Replaces whatever the array held; "No Image" comes first.
void GetToolBitmapNames(wxArrayString& names)
{
    names.Clear();
    for (const char* name :
         {"No Image", "Lamp On", "Lamp Off", "Reset", "Release", "Default", "Lock", "Smoke On", "Smoke Off"})
        names.Add(name);
}

void LoadToolsFromXml(wxXmlNode* section, const std::function<void(poToolObject*)>& added)
{
    if (!section || !g_Pool)
        return;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "Tool")
            continue;
        poToolObject* tool = new poToolObject;
        tool->LoadFromXml(element);
        // An element without an ID keeps the default 1, which another tool
        // may hold: the ID rule applies to it too.
        tool->GetIdProperty().SetValue(tool->GetIdProperty().GetValue());
        // The pool owns the tool only when Add succeeds. A refused tool is deleted here and
        // loading goes on with the next element.
        if (!g_Pool->Add(tool, false))
        {
            delete tool;
            continue;
        }
        // Called after the tool is in the pool and its ID is settled, so the callback can rely on
        // both. An empty function is allowed.
        if (added)
            added(tool);
    }
}
