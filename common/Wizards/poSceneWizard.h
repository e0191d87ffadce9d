#pragma once

#include "Library/Wizard/luWizard.h"

#include <wx/string.h>

class luObjectWithPropertiesPool;
class luPool;
class poScene;

// Which fixtures a scene records, in the order of the wizard's first page.
enum poSceneSelection
{
    SceneSelectAll = 0,
    SceneSelectGroup = 1,
    SceneSelectSingle = 2,
    SceneSelectSelected = 3,
    // Offered only when an existing scene is updated.
    SceneSelectSameAsOriginal = 4,
};

// The wizard "Add Scene" / "Update Scene": records a scene from the current
// levels of a choice of fixtures (all, one group, one fixture, the selected
// ones, or those the scene held before), of all parameters or only the
// controlled ones, under a name. Without a scene it fills a new one; with a
// scene it re-records that one. Nothing reaches the show before BuildScene,
// which the caller runs after OK. GUI thread.
class poSceneWizard : public luWizard
{
public:
    enum
    {
        FixturesPageId = 6001,
        ParametersPageId = 6002,
        // The "Select Group" and the "Select Fixture" page.
        ItemPageId = 6003,
        NamePageId = 6004,
    };

    // Add mode without a scene (a new scene named "New Scene"), update mode
    // with one: "Same as original selection" preset and offered, the
    // scene's "Only Controlled Parameters" preset.
    explicit poSceneWizard(wxWindow* parent, poScene* scene = nullptr);
    // Deletes a new scene that was never handed out by BuildScene.
    ~poSceneWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // The fixture choice; may be set after construction and before Run
    // ("Create Scene" presets SceneSelectSelected).
    void SetSelection(int selection) { m_Selection = selection; }
    int GetSelection() const { return m_Selection; }
    // The entry chosen on the group or fixture page: an ID, ": ", a name.
    void SetSelectedItem(const wxString& item) { m_SelectedItem = item; }
    const wxString& GetSelectedItem() const { return m_SelectedItem; }
    // 0 all parameters, 1 only the controlled ones.
    void SetControlledOnly(int controlledOnly) { m_ControlledOnly = controlledOnly; }
    int GetControlledOnly() const { return m_ControlledOnly; }
    bool IsUpdate() const { return m_IsUpdate; }
    // The scene being built (still owned by the wizard in add mode until
    // BuildScene hands it out).
    poScene* GetScene() const { return m_Scene; }

    // The fixtures of the pool that the current choice names, in pool
    // order (appended to out).
    void CollectFixtures(luObjectWithPropertiesPool* out) const;
    // Records the chosen fixtures into the scene and returns it. A new scene
    // gets the next scene ID; an updated one keeps its ID. From here on the
    // caller owns a new scene (it adds it to the pool or deletes it).
    poScene* BuildScene();
    // After the wizard ended: with OK, the scene built and added to the pool
    // with notification (a new scene refused by the pool is deleted); null
    // after Cancel or a refusal.
    poScene* AddSceneToPool(luPool* pool);

    // 1 + the highest scene ID of the pool's scenes; 1 when there is none.
    static int GetNextSceneID();

    // "Capture Scene" and "Create Scene": runs the wizard in add mode with
    // the fixture choice preset, adds the scene after OK; the scene added,
    // or null.
    static poScene* RunCapture(wxWindow* parent, int selection = SceneSelectAll);
    // "Update Scene": runs the wizard on the scene; after OK the re-recorded
    // scene (for the scene to add to the pool again), after Cancel null.
    static poScene* RunUpdate(poScene* scene, wxWindow* parent);
    // Makes RunUpdate the scenes' update runner.
    static void Install();

private:
    int m_Selection;
    wxString m_SelectedItem;
    bool m_IsUpdate;
    int m_ControlledOnly;
    poScene* m_Scene;
    // A new scene is the wizard's until BuildScene hands it out.
    bool m_OwnsScene;
};
