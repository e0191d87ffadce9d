#pragma once

#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

#include <wx/arrstr.h>

#include <functional>
#include <memory>
#include <vector>

class luPool;
class luObjectWithPropertiesPool;
class wxWindow;
class wxXmlNode;

// What a tool does (the stored numbers).
enum poToolType
{
    ToolTypeFixture = 0,
    ToolTypeUniverse = 1,
    ToolTypeScene = 2,
    ToolTypeGroupSelect = 3,
    ToolTypeSwitchNodeConfig = 4,
};

enum poUniverseAction
{
    UniverseActionRelease = 0,
    UniverseActionControl = 1,
};

enum poFixtureAction
{
    FixtureActionRelease = 0,
    FixtureActionDefault = 1,
    FixtureActionLock = 2,
    FixtureActionMacro = 3,
    FixtureActionFadeOut = 4,
    FixtureActionReleaseFadeOut = 5,
};

enum poSelectType
{
    SelectTypeAll = 0,
    SelectTypeGroup = 1,
    SelectTypeFixture = 2,
    SelectTypeCustom = 3,
    SelectTypeLive = 4,
};

enum poFadeIntensityType
{
    FadeIntensityNone = 0,
    FadeIntensityOut = 1,
    FadeIntensityIn = 2,
};

enum poSceneAction
{
    SceneActionRelease = 0,
    SceneActionPlay = 1,
};

// A one-button action the user defines once and runs from the tool bar:
// release a universe or feed it a control string, play or release a
// scene, select a group's fixtures, load a partial show file that switches
// the node configuration, or apply a fixture action to a set of fixtures.
// A show object ("GenericDescription" "Tool") saved in the show file's
// "Tools" section; the web server finds one by "GenericToolID".
//
// A tool that asks first never runs without its "Yes": Execute with a
// parent window only queues the question, the next tick asks it through
// the prompt, and while it is queued or asked a further Execute with a
// parent does nothing. A tool deleted while its question is open does not
// run. Without a parent (the web server) the tool runs at once.
//
// GUI thread only.
class poToolObject : public luObjectWithProperties
{
public:
    static constexpr unsigned MaxId = 6000;

    poToolObject();
    ~poToolObject() override;

    unsigned GetToolId() const { return m_Id.GetValue(); }
    // Through the ID's rules: range, then the next free tool ID.
    void SetToolId(unsigned id) { m_Id.SetValue(id); }
    luUIntProperty& GetIdProperty() { return m_Id; }
    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }

    // The lowest tool ID (1 up) that no tool of the pool holds; 0 when all
    // are taken. A tool made by the wizard takes it before it is added.
    static unsigned NextFreeToolId(const luPool* pool);

    // Runs the tool; with a parent window and "Confirmation" set it asks
    // first (see the class comment) and returns false. False also when
    // nothing could be done: a type, selection or action out of range, no
    // universe of that type and number, no partial file or one that could
    // not be loaded; whyNot, when given, then says why (a partial file's
    // own message goes through the prompt).
    bool Execute(wxWindow* parent, wxString* whyNot = nullptr);
    // True from a parent-given Execute that must ask until the question is
    // answered.
    bool IsConfirmPending() const { return m_Confirm != ConfirmIdle; }

    // Asks a queued question; on "Yes" the tool runs.
    void OnTick(int milliseconds) override;
    // "FixtureIDs" for a custom selection with fixtures, after the
    // category elements.
    void SaveExtraToXml(wxXmlNode* objectElement) override;
    // Appends the "ID" of every child of the first "FixtureIDs" element that
    // is a whole decimal number; the list is not cleared first.
    void LoadExtraFromXml(wxXmlNode* objectElement) override;
    void CopyFrom(luObjectWithProperties* source) override;
    luObjectWithProperties* CreateEmpty() override { return new poToolObject; }

    // Named as the design names them: the fixture numbers of a custom
    // selection, in the order captured.
    std::vector<int> m_FixtureIDs;

    luCategoryProperty m_GenericCategory;
    luUIntProperty m_Id;
    luStringProperty m_Name;
    luStringProperty m_Description;
    luUIntProperty m_Bitmap;
    luBoolProperty m_Confirmation;
    luEnumProperty m_ToolType;
    luCategoryProperty m_UniverseCategory;
    luStringProperty m_UniverseControlString;
    luUIntProperty m_UniverseId;
    luEnumProperty m_UniverseAction;
    luEnumProperty m_UniverseType;
    luCategoryProperty m_FixtureCategory;
    luEnumProperty m_FixtureAction;
    luEnumProperty m_SelectType;
    luUIntProperty m_SelectNr;
    luStringProperty m_Macro;
    luBoolProperty m_UseFade;
    luEnumProperty m_FadeIntensityType;
    luCategoryProperty m_SceneCategory;
    luEnumProperty m_SceneAction;
    luUIntProperty m_SceneId;
    luUIntProperty m_FadeTime;
    luCategoryProperty m_SwitchCategory;
    luStringProperty m_PartialFile;

private:
    enum ConfirmState
    {
        ConfirmIdle,
        ConfirmQueued, // asked at the next tick
        ConfirmAsking, // the question is open
    };

    void BuildProperties();
    bool Run(wxString* whyNot);
    bool RunUniverse(wxString* whyNot);
    bool RunFixtures();
    bool RunScene();
    bool RunGroupSelect();
    // The fixtures the selection names, in pool order; false for a
    // selection type out of range.
    bool CollectFixtures(luObjectWithPropertiesPool* out);

    ConfirmState m_Confirm = ConfirmIdle;
    // Cleared when the tool goes, so that a question answered after that
    // does not touch it.
    std::shared_ptr<bool> m_Alive;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poToolObject);
};

// The names of the nine built-in tool-bar images, by index ("No Image",
// "Lamp On", ... "Smoke Off"); the array is cleared first. A "Bitmap" of
// 9 or more shows image 0.
void GetToolBitmapNames(wxArrayString& names);

// Creates the tools of a "Tools" section, in document order: each "Tool"
// child read into a new tool and added to the pool without notice (a
// repeated ID moves to the next free one); other children are ignored.
// added, when given, is told of each tool (the tool bar adds its button).
void LoadToolsFromXml(wxXmlNode* section, const std::function<void(poToolObject*)>& added = nullptr);
