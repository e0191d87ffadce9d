#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"

#include <wx/imaglist.h>

#include <memory>

class poToolObject;

// The wizard "Add Tool" / "Edit Tool": one page per choice a user tool
// needs (what it acts on, the selection, the action, the image, the
// options, the name). The pages write into the wizard's working values
// only; the tool changes in BuildTool, which the caller runs after OK, so
// that a cancelled edit leaves the tool exactly as it was. GUI thread.
class poToolWizard : public luWizard
{
public:
    enum
    {
        ToolTypePageId = 6001,
        UniversePageId = 6002,
        UniverseActionPageId = 6003,
        ControlStringPageId = 6004,
        SelectTypePageId = 6006,
        GroupOrFixturePageId = 6007,
        FixtureActionPageId = 6008,
        MacroPageId = 6010,
        FadeIntensityPageId = 6011,
        SceneActionPageId = 6012,
        ScenePageId = 6013,
        FadeTimePageId = 6014,
        GroupSelectPageId = 6015,
        PartialFilePageId = 6016,
        BitmapPageId = 6017,
        OptionsPageId = 6018,
        NamePageId = 6019,
    };

    // Bits of the options page.
    enum
    {
        OptionConfirm = 1,
        OptionUseFade = 2,
    };

    // Without a tool: Add mode over a new tool the wizard owns until
    // BuildTool hands it out. With a tool: Edit mode over that tool, which
    // the wizard never deletes.
    explicit poToolWizard(wxWindow* parent, poToolObject* tool = nullptr);
    ~poToolWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // Applies the working values to the tool and returns it; in Add mode the
    // caller owns it from then on, with the next free tool ID of the show.
    poToolObject* BuildTool();
    // The name proposed for a new tool from the working values.
    wxString MakeToolName() const;

    bool IsEditMode() const { return m_EditMode; }
    poToolObject* GetTool() const { return m_Tool; }

    // Runs the wizard for a new tool; the built tool (owned by the caller,
    // not yet in a pool) or none when the user cancelled.
    static poToolObject* RunAdd(wxWindow* parent);
    // Runs the wizard on a tool; true when the tool was changed (OK).
    static bool RunEdit(wxWindow* parent, poToolObject* tool);

    // The working values, which the pages start on and write.
    int m_ToolType = 0;
    int m_BitmapIndex = 0;
    wxString m_UniverseName;
    int m_SelectType = 0;
    int m_FadeIntensity = 0;
    int m_FixtureAction = 0;
    int m_UniverseAction = 0;
    int m_SceneAction = 0;
    wxString m_GroupOrFixture;
    wxString m_SceneText;
    wxString m_PartialFile;
    wxString m_MacroName;
    int m_FadeSeconds = 0;
    int m_Options = 0;
    luStringProperty m_ControlString;
    luStringProperty m_Name;

    // A choice over an empty list (no group, fixture, universe, scene or
    // macro to pick) has no answer to give: such a page cannot be passed.
    static bool IsBlockedPage(const wxWizardPage* page);

private:
    wxArrayString MacroNames() const;
    void OnPageChanging(wxWizardEvent& event);
    void OnPageShown(wxWizardEvent& event);

    poToolObject* m_Tool = nullptr;
    std::unique_ptr<poToolObject> m_NewTool;
    bool m_EditMode = false;
    wxImageList m_Images;
};
