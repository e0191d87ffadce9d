/*
 * Leads the user through the choices that make up a tool and stores the result in a poToolObject.
 * The constructor copies the tool's fields into working values, CreatePage picks the next page
 * from those values, and BuildTool copies them back after the user confirms. The branches for the
 * different tool types meet again at the image page, followed by the options and the name. Groups,
 * fixtures and scenes are carried between the pages as text such as "12: Front", written by Entry
 * and read back by EntryNumber, so that text format is shared by several functions.
 */
#include "common/Views/poToolWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageBitmap.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageFileSelect.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/poToolIcons.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace
{
// Used both for the image list and for the pictures drawn into it; a wxImageList holds images of
// one size, so the two must agree.
constexpr int ImageSize = 32;
// Upper end of the fade time page, which starts at 0. BuildTool multiplies the seconds by 1000, so
// the largest stored value from that page is 300000.
const int MaxFadeSeconds = 300;

// The colon and the single space are relied on elsewhere: EntryNumber cuts at the first colon, and
// MakeToolName takes a group's name from after the first space.
wxString Entry(unsigned id, const wxString& name)
{
    return wxString::Format("%u: ", id) + name;
}

// The number in front of an entry "<number>: <name>"; false when there is
// none.
bool EntryNumber(const wxString& entry, unsigned* number)
{
    // Only the first colon counts, so "12: Front: left" still yields "12". BeforeFirst returns the
    // whole text when there is no colon, so a bare "12" is accepted too.
    wxString text = entry.BeforeFirst(':');
    text.Trim(true).Trim(false);
    unsigned long value = 0;
    // ToULong fails unless the whole text is a number. The range check matters where unsigned long
    // is wider than 32 bits; without it the cast below would cut the value. On failure the
    // caller's number is left as it was.
    if (text.empty() || !text.ToULong(&value) || value > 0xFFFFFFFFul)
        return false;
    *number = static_cast<unsigned>(value);
    return true;
}

// Returns the objects that match the filter and really are of type T; others are dropped by the
// cast. Without a pool the list is empty, which later shows up as a choice page that cannot be
// passed.
template <typename T> std::vector<T*> PoolObjects(const wxString& filter)
{
    std::vector<T*> objects;
    if (!g_Pool)
        return objects;
    luObjectWithPropertiesPool found;
    g_Pool->QueryInto(&found, filter);
    for (luObjectWithProperties* object : found)
    {
        if (T* typed = dynamic_cast<T*>(object))
            objects.push_back(typed);
    }
    return objects;
}

// The counterpart of PoolObjects for fixtures, which are collected through poFixtureIdSet instead
// of a filter text.
std::vector<poFixture*> PoolFixtures()
{
    std::vector<poFixture*> fixtures;
    if (!g_Pool)
        return fixtures;
    luObjectWithPropertiesPool found;
    poFixtureIdSet::QueryFixtures(g_Pool, &found);
    for (luObjectWithProperties* object : found)
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixtures.push_back(fixture);
    }
    return fixtures;
}

wxArrayString GroupEntries()
{
    wxArrayString entries;
    for (poGroup* group : PoolObjects<poGroup>("GenericDescription==Group"))
        entries.Add(Entry(group->GetGroupId(), group->GetName()));
    return entries;
}

// The entry of the last group of that number; empty when none has it.
wxString GroupEntry(unsigned id)
{
    wxString entry;
    for (poGroup* group : PoolObjects<poGroup>("GenericDescription==Group"))
    {
        if (group->GetGroupId() == id)
            entry = Entry(group->GetGroupId(), group->GetName());
    }
    return entry;
}

// A choice page starts on its value when the list has it, else on the
// first entry; the value is set so before the page is built, because the
// pages after it (the proposed name) are built with the page.
void StartOn(wxString* value, const wxArrayString& entries)
{
    // The comparison covers the whole entry and is case-sensitive, so a stored macro "lamp on"
    // does not match "Lamp On" and the first entry is taken. An empty list clears the value.
    if (entries.Index(*value, true) == wxNOT_FOUND)
        *value = entries.empty() ? wxString() : entries[0];
}

// The texts are looked up in the catalogue at run time. A radio page reports its pick as a number
// that is compared with constants later, so the order of the texts must follow those constants.
wxArrayString Choices(std::initializer_list<const char*> texts, bool translate = true)
{
    wxArrayString choices;
    for (const char* text : texts)
        choices.Add(translate ? wxGetTranslation(text) : wxString(text));
    return choices;
}
} // namespace

// Both modes end with m_Tool set, so the code after the branch and BuildTool need not tell them
// apart. Only Edit mode has to translate stored numbers back into the texts that the choice pages
// show.
poToolWizard::poToolWizard(wxWindow* parent, poToolObject* tool)
    : luWizard(parent, _("Add Tool"), wxBitmap(GetWizardXpm())), m_Images(ImageSize, ImageSize, true)
{
    if (tool)
    {
        SetTitle(_("Edit Tool"));
        m_Tool = tool;
        m_EditMode = true;
        const unsigned selectNr = tool->m_SelectNr.GetValue();
        switch (tool->m_ToolType.GetValue())
        {
        case ToolTypeFixture:
            // m_SelectNr holds a group number or a fixture number depending on the select type, so
            // the type decides which list is searched. For the other select types the entry stays
            // empty.
            if (tool->m_SelectType.GetValue() == SelectTypeGroup)
                m_GroupOrFixture = GroupEntry(selectNr);
            else if (tool->m_SelectType.GetValue() == SelectTypeFixture)
            {
                for (poFixture* fixture : PoolFixtures())
                {
                    if (fixture->GetFixtureId() == selectNr)
                        m_GroupOrFixture = Entry(fixture->GetFixtureId(), fixture->GetName());
                }
            }
            break;
        case ToolTypeUniverse:
            // The universe page starts on the tool's own universe.
            for (poUniverse* universe : PoolObjects<poUniverse>("GenericDescription==Universe"))
            {
                // A universe is identified by its number and its type together; the number alone
                // is not enough for a match.
                if (universe->GetUniverseId() == tool->m_UniverseId.GetValue() &&
                    static_cast<int>(universe->GetUniverseType()) == tool->m_UniverseType.GetValue())
                    m_UniverseName = universe->GetName();
            }
            break;
        case ToolTypeScene:
            for (poScene* scene : PoolObjects<poScene>("GenericDescription==Scene"))
            {
                // If no scene has the stored number, the text stays empty and StartOn later puts
                // the page on the first scene.
                if (scene->GetSceneId() == tool->m_SceneId.GetValue())
                    m_SceneText = Entry(scene->GetSceneId(), scene->GetName());
            }
            break;
        case ToolTypeGroupSelect:
            m_GroupOrFixture = GroupEntry(selectNr);
            break;
        case ToolTypeSwitchNodeConfig:
            m_PartialFile = tool->m_PartialFile.GetValue();
            break;
        default:
            break;
        }
    }
    else
    {
        // The unique_ptr keeps the new tool only while the wizard may still be cancelled; m_Tool
        // is a plain pointer to the same object.
        m_NewTool.reset(new poToolObject);
        m_Tool = m_NewTool.get();
    }
    // Read in both modes: a new tool supplies its own defaults here, an edited one its stored
    // values.
    m_ToolType = m_Tool->m_ToolType.GetValue();
    m_BitmapIndex = static_cast<int>(m_Tool->m_Bitmap.GetValue());
    m_SelectType = m_Tool->m_SelectType.GetValue();
    m_FadeIntensity = m_Tool->m_FadeIntensityType.GetValue();
    m_FixtureAction = m_Tool->m_FixtureAction.GetValue();
    m_UniverseAction = m_Tool->m_UniverseAction.GetValue();
    m_SceneAction = m_Tool->m_SceneAction.GetValue();
    m_MacroName = m_Tool->m_Macro.GetValue();
    // The tool stores milliseconds and the page works in whole seconds, so 5000 becomes 5; the
    // division drops any remainder.
    m_FadeSeconds = static_cast<int>(m_Tool->m_FadeTime.GetValue() / 1000);
    // Packs the two flags into the bits of the options page: confirmation alone gives 1, fade
    // alone 2, both 3. BuildTool unpacks them again.
    m_Options = (m_Tool->m_Confirmation.GetValue() ? OptionConfirm : 0) |
                (m_Tool->m_UseFade.GetValue() ? OptionUseFade : 0);
    m_ControlString.AssignValue(m_Tool->m_UniverseControlString.GetValue());
    m_Name.AssignValue(m_Tool->GetName());
    // Drawn on the wizard's grey, so that the white figures read on a
    // light list.
    for (unsigned i = 0; i < unsigned(poToolIcons::UserImageCount); ++i)
        m_Images.Add(poToolIcons::CreateUserImage(i, ImageSize, GetDarkGreyColour()));
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &poToolWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &poToolWizard::OnPageShown, this);
}

// Defined here because the header only forward-declares poToolObject, and the unique_ptr needs the
// complete class to delete it. After a cancelled Add this is where the new tool is destroyed.
poToolWizard::~poToolWizard() = default;

bool poToolWizard::IsBlockedPage(const wxWizardPage* page)
{
    // The cast gives null for a null page and for other kinds of page, and both count as passable.
    // So does a choice page whose control does not exist yet.
    const luWizardPageChoice* choice = dynamic_cast<const luWizardPageChoice*>(page);
    return choice && choice->GetChoice() && choice->GetChoice()->GetCount() == 0;
}

void poToolWizard::OnPageChanging(wxWizardEvent& event)
{
    // In this event the page is the one being left. Only the forward direction is refused, so the
    // user can still go back from an empty list and choose something else.
    if (event.GetDirection() && IsBlockedPage(event.GetPage()))
    {
        event.Veto();
        return;
    }
    event.Skip();
}

// Here the event's page is the one just shown. The forward button is shared by the pages, so it
// must be set on each change, also to enable it again after a blocked page.
void poToolWizard::OnPageShown(wxWizardEvent& event)
{
    event.Skip();
    if (wxWindow* forward = FindWindow(wxID_FORWARD))
        forward->Enable(!IsBlockedPage(event.GetPage()));
}

// Returns the page that follows afterId, or null where the path ends. A case that breaks out of
// the switch goes on to the image page at the bottom. Example: a macro on a single fixture runs
// through tool type, select type, fixture, action, macro, fade intensity, image, options and name.
luWizardPage* poToolWizard::CreatePage(int afterId, luWizardPage* previous)
{
    switch (afterId)
    {
    case StartId:
        return new luWizardPageRadio(this, ToolTypePageId, previous, &m_ToolType, _("Tool Type"),
                                     Choices({"Control Fixture(s)", "Control Universe", "Scene",
                                              "Group Select", "Switch Node Config"}),
                                     wxString());
    case ToolTypePageId:
        switch (m_ToolType)
        {
        case ToolTypeFixture:
            return new luWizardPageRadio(this, SelectTypePageId, previous, &m_SelectType, _("Select Fixture"),
                                         Choices({"All Fixtures", "Fixture Group", "Single Fixture",
                                                  "Current Selected Fixtures", "Live Selected Fixtures"}),
                                         wxString());
        case ToolTypeUniverse:
        {
            wxArrayString names;
            for (poUniverse* universe : PoolObjects<poUniverse>("GenericDescription==Universe"))
                names.Add(universe->GetName());
            // This list shows plain names without numbers; BuildTool finds the universe again by
            // comparing names.
            StartOn(&m_UniverseName, names);
            return new luWizardPageChoice(this, UniversePageId, previous, &m_UniverseName, _("Universe"),
                                          names, wxString());
        }
        case ToolTypeScene:
            return new luWizardPageRadio(this, SceneActionPageId, previous, &m_SceneAction,
                                         _("Select Action"), Choices({"Release Scene", "Play Scene"}),
                                         wxString());
        case ToolTypeGroupSelect:
        {
            const wxArrayString groups = GroupEntries();
            StartOn(&m_GroupOrFixture, groups);
            return new luWizardPageChoice(this, GroupSelectPageId, previous, &m_GroupOrFixture,
                                          _("Select Group"), groups, wxString());
        }
        case ToolTypeSwitchNodeConfig:
            return new luWizardPageFileSelect(this, PartialFilePageId, previous, _("Select Partial File"),
                                              "Partial File(*.pqm)|*.pqm", &m_PartialFile, wxString());
        default:
            return nullptr;
        }
    case SelectTypePageId:
        // Only a group or a single fixture needs a further pick. Both use the same page ID and the
        // same working value, so m_SelectType is what tells later code which kind of entry it
        // holds.
        if (m_SelectType == SelectTypeGroup)
        {
            const wxArrayString groups = GroupEntries();
            StartOn(&m_GroupOrFixture, groups);
            return new luWizardPageChoice(this, GroupOrFixturePageId, previous, &m_GroupOrFixture,
                                          _("Select Group"), groups, wxString());
        }
        if (m_SelectType == SelectTypeFixture)
        {
            wxArrayString entries;
            for (poFixture* fixture : PoolFixtures())
                entries.Add(Entry(fixture->GetFixtureId(), fixture->GetName()));
            StartOn(&m_GroupOrFixture, entries);
            return new luWizardPageChoice(this, GroupOrFixturePageId, previous, &m_GroupOrFixture,
                                          _("Select Fixture"), entries, wxString());
        }
        // All, currently selected and live selected fixtures need no pick, so they go straight to
        // the action page that also follows the group or fixture page.
        [[fallthrough]];
    case GroupOrFixturePageId:
        return new luWizardPageRadio(
            this, FixtureActionPageId, previous, &m_FixtureAction, _("Select Action"),
            Choices({"Release", "Default", "Lock", "Macro", "Fade Out", "Release Fade Out"}), wxString());
    case FixtureActionPageId:
        if (m_FixtureAction == FixtureActionMacro)
        {
            // The list depends on m_SelectType and m_GroupOrFixture, so the pages that set these
            // have to come before this one.
            const wxArrayString macros = MacroNames();
            StartOn(&m_MacroName, macros);
            return new luWizardPageChoice(this, MacroPageId, previous, &m_MacroName, _("Select Macro"),
                                          macros, wxString());
        }
        break;
    case MacroPageId:
        // Asked only after a macro; the other fixture actions go directly to the image page, and
        // BuildTool derives the fade for the two fade actions itself.
        return new luWizardPageRadio(this, FadeIntensityPageId, previous, &m_FadeIntensity,
                                     _("Fade Intensity"), Choices({"No Fade", "Fade Out"}), wxString());
    case UniversePageId:
        return new luWizardPageRadio(this, UniverseActionPageId, previous, &m_UniverseAction,
                                     _("Select Action"), Choices({"Release", "Control"}), wxString());
    case UniverseActionPageId:
        // Releasing a universe needs no control string, so that action skips the text page.
        if (m_UniverseAction == UniverseActionControl)
        {
            luWizardPageTextCtrl* page =
                new luWizardPageTextCtrl(this, ControlStringPageId, previous, _("Control Universe"),
                                         m_ControlString.GetValue(), &m_ControlString, wxString());
            return page;
        }
        break;
    case SceneActionPageId:
    {
        wxArrayString entries;
        for (poScene* scene : PoolObjects<poScene>("GenericDescription==Scene"))
            entries.Add(Entry(scene->GetSceneId(), scene->GetName()));
        // Must run before the page is created, since the page starts on m_SceneText and
        // MakeToolName uses the same text.
        StartOn(&m_SceneText, entries);
        return new luWizardPageChoice(this, ScenePageId, previous, &m_SceneText, _("Select Scene"), entries,
                                      wxString());
    }
    case ScenePageId:
        return new luWizardPageSpinCtrl(this, FadeTimePageId, previous, &m_FadeSeconds,
                                        _("Fade Time (in seconds)"), 0, MaxFadeSeconds, wxString());
    // These pages are the last ones of their branches and lead on to the image page.
    case ControlStringPageId:
    case FadeIntensityPageId:
    case FadeTimePageId:
    case GroupSelectPageId:
    case PartialFilePageId:
        break;
    case BitmapPageId:
    {
        wxArrayString options;
        options.Add(_("Confirm before executing tool"));
        // The order of the options matches the bits: the first is OptionConfirm, the second
        // OptionUseFade. The fade option is offered only for the Release and Default actions of a
        // fixture tool, so it has to stay last.
        if (m_ToolType == ToolTypeFixture &&
            (m_FixtureAction == FixtureActionRelease || m_FixtureAction == FixtureActionDefault))
            options.Add(_("Use default fade time"));
        return new luWizardPageCheckListBox(this, OptionsPageId, previous, &m_Options, _("Options"), options,
                                            wxString());
    }
    case OptionsPageId:
        // A new tool gets a fresh proposal whenever this page is created, so the name follows the
        // choices made before it. An edited tool keeps the name it already has.
        if (!m_EditMode)
            m_Name.SetValue(MakeToolName());
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Tool Name"), m_Name.GetValue(),
                                        &m_Name, wxString());
    default:
        return nullptr;
    }
    // The image page ends every path.
    m_BitmapIndex = static_cast<int>(m_Tool->m_Bitmap.GetValue());
    wxArrayString names;
    GetToolBitmapNames(names);
    return new luWizardPageBitmap(this, BitmapPageId, previous, &m_BitmapIndex, "Select Bitmap", names,
                                  &m_Images, wxString());
}

// For a single fixture the list holds just the macros of its library entry. For the other
// selections it holds three general macros, followed by those of the first fixture selected in the
// pool, even when the tool acts on a group.
wxArrayString poToolWizard::MacroNames() const
{
    wxArrayString names;
    if (m_SelectType == SelectTypeFixture)
    {
        unsigned id = 0;
        // Without a readable number the list stays empty, and the macro page then blocks the way
        // forward. A fixture without a library entry ends the same way.
        if (!EntryNumber(m_GroupOrFixture, &id))
            return names;
        for (poFixture* fixture : PoolFixtures())
        {
            if (fixture->GetFixtureId() == id)
            {
                if (const poLibFixture* library = fixture->GetLibFixture())
                    names = library->GetMacroNames();
                break;
            }
        }
        return names;
    }
    names = Choices({"Lamp On", "Lamp Off", "Reset"});
    if (g_Pool)
    {
        const poFixture* selected =
            dynamic_cast<const poFixture*>(g_Pool->FindFirstSelected("GenericDescription==Fixture"));
        const poLibFixture* library = selected ? selected->GetLibFixture() : nullptr;
        if (library)
        {
            const wxArrayString macros = library->GetMacroNames();
            // The heading is added only when macros follow it, so it never stands alone at the end
            // of the list.
            if (!macros.empty())
            {
                names.Add("-- " + selected->GetType() + " Macros --");
                for (const wxString& macro : macros)
                    names.Add(macro);
            }
        }
    }
    return names;
}

// Joins what the tool acts on with what it does. Fixture 12 with the macro "Lamp On" becomes "#12
// Lamp On"; the prefixes carry their own trailing space.
wxString poToolWizard::MakeToolName() const
{
    switch (m_ToolType)
    {
    case ToolTypeFixture:
    {
        wxString prefix;
        switch (m_SelectType)
        {
        case SelectTypeAll:
            prefix = _("All ");
            break;
        case SelectTypeGroup:
            // Drops the number and keeps the rest of the name, spaces included: "3: Front Truss"
            // gives "Front Truss ".
            prefix = m_GroupOrFixture.AfterFirst(' ') + " ";
            break;
        case SelectTypeFixture:
        {
            unsigned id = 0;
            // Keeps only the number: "12: Spot" gives "#12 ".
            prefix =
                "#" + (EntryNumber(m_GroupOrFixture, &id) ? wxString::Format("%u", id) : wxString()) + " ";
            break;
        }
        case SelectTypeCustom:
            prefix = "Custom ";
            break;
        case SelectTypeLive:
            prefix = "Live Selected ";
            break;
        default:
            break;
        }
        switch (m_FixtureAction)
        {
        case FixtureActionRelease:
            return prefix + _("Release");
        case FixtureActionDefault:
            return prefix + _("Default");
        case FixtureActionLock:
            return prefix + _("Lock");
        case FixtureActionMacro:
            return prefix + m_MacroName;
        case FixtureActionFadeOut:
            return prefix + _("Fade Out");
        case FixtureActionReleaseFadeOut:
            return prefix + _("Release Fade Out");
        default:
            return prefix;
        }
    }
    case ToolTypeUniverse:
        return (m_UniverseAction == UniverseActionControl ? _("Control ") : _("Release ")) + m_UniverseName;
    case ToolTypeScene:
        // The scene text is used whole, number included, as in "Play Scene 4: Intro". Group select
        // tools do the same with their entry.
        return (m_SceneAction == SceneActionPlay ? _("Play Scene ") : _("Release Scene ")) + m_SceneText;
    case ToolTypeGroupSelect:
        return _("Select ") + m_GroupOrFixture;
    case ToolTypeSwitchNodeConfig:
        // GetName strips the folder and the extension, so a file "tour.pqm" gives "Switch To
        // tour".
        return _("Switch To ") + wxFileName(m_PartialFile).GetName();
    default:
        return wxString();
    }
}

poToolObject* poToolWizard::BuildTool()
{
    poToolObject* tool = m_Tool;
    // What the pages chose; none of it reached the tool before.
    tool->m_ToolType.SetValue(m_ToolType);
    // The select type and the actions are written for all tool types. Where the wizard showed no
    // page for one of them, this puts back the value the constructor read.
    tool->m_SelectType.SetValue(m_SelectType);
    tool->m_FixtureAction.SetValue(m_FixtureAction);
    tool->m_UniverseAction.SetValue(m_UniverseAction);
    tool->m_SceneAction.SetValue(m_SceneAction);
    tool->m_UniverseControlString.SetValue(m_ControlString.GetValue());
    tool->m_Name.SetValue(m_Name.GetValue());

    // Filled only when EntryNumber succeeds; the uses below test its result first, so an empty
    // entry leaves the stored number alone.
    unsigned number = 0;
    switch (m_ToolType)
    {
    case ToolTypeFixture:
        // Without an entry (all, selected or live fixtures) the number is
        // not read; it is kept.
        if (EntryNumber(m_GroupOrFixture, &number) &&
            (m_SelectType == SelectTypeGroup || m_SelectType == SelectTypeFixture))
            tool->m_SelectNr.SetValue(number);
        // Records the fixtures selected at this moment as the tool's own set. The test for an
        // empty list means that editing a tool which already has such a set keeps it, whatever is
        // selected now.
        if (m_SelectType == SelectTypeCustom && tool->m_FixtureIDs.empty())
        {
            if (g_Pool)
            {
                luObjectWithPropertiesPool selected;
                g_Pool->QuerySelectedInto(&selected, "GenericDescription==Fixture");
                for (luObjectWithProperties* object : selected)
                {
                    if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
                        tool->m_FixtureIDs.push_back(static_cast<int>(fixture->GetFixtureId()));
                }
            }
            tool->m_SelectNr.SetValue(0);
        }
        // Only a macro takes its fade from the page. Fade Out and Release Fade Out imply theirs,
        // out and in respectively, while Release, Default and Lock leave the stored fade type
        // unchanged.
        if (m_FixtureAction == FixtureActionMacro)
        {
            tool->m_Macro.SetValue(m_MacroName);
            tool->m_FadeIntensityType.SetValue(m_FadeIntensity != 0 ? FadeIntensityOut : FadeIntensityNone);
        }
        else if (m_FixtureAction == FixtureActionFadeOut)
            tool->m_FadeIntensityType.SetValue(FadeIntensityOut);
        else if (m_FixtureAction == FixtureActionReleaseFadeOut)
            tool->m_FadeIntensityType.SetValue(FadeIntensityIn);
        break;
    case ToolTypeUniverse:
        for (poUniverse* universe : PoolObjects<poUniverse>("GenericDescription==Universe"))
        {
            // Turns the chosen name back into the number and type the tool stores. When no
            // universe has that name, both keep their former values.
            if (universe->GetName() == m_UniverseName)
            {
                tool->m_UniverseId.SetValue(universe->GetUniverseId());
                tool->m_UniverseType.SetValue(static_cast<int>(universe->GetUniverseType()));
            }
        }
        break;
    case ToolTypeScene:
        if (EntryNumber(m_SceneText, &number))
            tool->m_SceneId.SetValue(number);
        // Back to milliseconds, 12 seconds becoming 12000. Written for releasing a scene as well
        // as for playing one, since both pass the fade time page.
        tool->m_FadeTime.SetValue(static_cast<unsigned>(m_FadeSeconds) * 1000u);
        break;
    case ToolTypeGroupSelect:
        if (EntryNumber(m_GroupOrFixture, &number))
            tool->m_SelectNr.SetValue(number);
        break;
    case ToolTypeSwitchNodeConfig:
        tool->m_PartialFile.SetValue(m_PartialFile);
        break;
    default:
        break;
    }
    // A negative index, the toolkit's usual sign for no selection, becomes image 0, the
    // transparent square; cast directly it would turn into a huge number.
    tool->m_Bitmap.SetValue(static_cast<unsigned>(m_BitmapIndex < 0 ? 0 : m_BitmapIndex));
    tool->m_Confirmation.SetValue((m_Options & OptionConfirm) != 0);
    tool->m_UseFade.SetValue((m_Options & OptionUseFade) != 0);
    if (m_NewTool)
    {
        // A second tool of the show never shares the first one's ID.
        tool->SetToolId(poToolObject::NextFreeToolId(g_Pool));
        // Gives up ownership without deleting, so the tool outlives the wizard. From here on the
        // caller must delete it or hand it on.
        m_NewTool.release();
    }
    return tool;
}

poToolObject* poToolWizard::RunAdd(wxWindow* parent)
{
    poToolWizard wizard(parent);
    // On cancel the wizard goes out of scope still owning the new tool and deletes it, so nothing
    // is left for the caller to free.
    if (!wizard.Run() || wizard.GetReturnCode() != wxID_OK)
        return nullptr;
    return wizard.BuildTool();
}

bool poToolWizard::RunEdit(wxWindow* parent, poToolObject* tool)
{
    // Needed because the constructor takes a null tool as a request for Add mode; BuildTool would
    // then release a new tool that nobody owns.
    if (!tool)
        return false;
    poToolWizard wizard(parent, tool);
    if (!wizard.Run() || wizard.GetReturnCode() != wxID_OK)
        return false;
    // The returned pointer is the tool passed in, which the caller already holds, so it can be
    // ignored.
    wizard.BuildTool();
    return true;
}
