#pragma once

#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/PoltraObjects/Show/poSceneFixture.h"
#include "common/PoltraObjects/Show/poShowObjectIdentity.h"

#include <cstdint>
#include <memory>
#include <vector>

class wxMenu;
class wxWindow;
class wxXmlNode;

// Context-menu commands of a scene.
enum
{
    poID_SCENE_UPDATE = 6101,
    poID_SCENE_DUPLICATE = 6102,
};

// The scene's records, owned.
typedef std::vector<std::unique_ptr<poSceneFixture>> poSceneFixtureList;

// Stored levels for the parameters of a set of fixtures. Playing writes
// them into the control layer of each fixture parameter with a fade;
// releasing frees that layer again. Fixtures are found by ID when the
// scene acts: records of fixtures that are gone are kept, skipped and
// saved again. Tools refer to a scene by its ID ("GenericScneneID").
//
// GUI thread only.
class poScene : public luObjectWithProperties
{
public:
    static constexpr unsigned MaxId = 10000;
    // A file may claim any number of values per record; no fixture mode
    // has more parameters than this.
    static constexpr int MaxParameterCount = 4096;

    poScene();
    explicit poScene(const wxString& name);
    ~poScene() override;

    unsigned GetSceneId() const { return m_Identity.m_Id.GetValue(); }
    // Through the ID's rules: range, then the next free scene ID in the
    // direction of the change.
    void SetSceneId(unsigned id) { m_Identity.m_Id.SetValue(id); }
    luUIntProperty& GetIdProperty() { return m_Identity.m_Id; }
    wxString GetName() const { return m_Identity.m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Identity.m_Name.SetValue(name); }
    // The wizard's name page writes into it while the user types.
    luStringProperty& GetNameProperty() { return m_Identity.m_Name; }
    bool IsOnlyControlled() const { return m_OnlyControlled.GetValue(); }
    void SetOnlyControlled(bool only) { m_OnlyControlled.SetValue(only); }

    // Replaces the records by the levels the fixtures of the list hold now
    // (objects that are not fixtures are passed over); without a list, of
    // the pool's fixtures that already belong to the scene. With "Only
    // Controlled Parameters" a parameter's level is that of its highest
    // active layer, else its live universe level; -1 where there is none.
    void Record(const luObjectWithPropertiesPool* fixtures = nullptr);
    // Puts the stored levels into the control layer of the member
    // fixtures with a fade (ms); values -1 leave their parameter alone.
    void Play(int fade);
    // Releases the control layer of every parameter of the member
    // fixtures, stored or not.
    void Release(int fade);

    // The first record with that fixture ID; null when there is none.
    poSceneFixture* FindSceneFixture(int32_t fixtureId) const;
    void ClearFixtures();
    // Appends a record (owned from now on) and its ID.
    void AddSceneFixture(poSceneFixture* record);
    const poSceneFixtureList& GetSceneFixtures() const { return m_SceneFixtures; }
    // Appends the pool's fixtures that belong to the scene, in pool order,
    // each once.
    void CollectFixtures(luObjectWithPropertiesPool* out) const;

    // Re-records the scene through the scene wizard; the scene keeps its
    // ID and, when the wizard ends with OK, is added to the pool again
    // (moving to its end). False when cancelled or no wizard is set.
    bool Update(wxWindow* parent);
    // A copy named "<name> (Copy)" with the next free ID above this one,
    // added to the pool with notice; null when the pool refuses it.
    poScene* Duplicate();

    // The scene wizard run on an existing scene: returns the scene to add
    // to the pool after OK, null after Cancel. Set by the wizard's code;
    // returns the runner set before.
    typedef poScene* (*UpdateRunner)(poScene* scene, wxWindow* parent);
    static UpdateRunner SetUpdateRunner(UpdateRunner runner);

    // Property values first, then a copy of the other scene's records
    // appended to this scene's.
    void CopyFrom(luObjectWithProperties* source) override;
    luObjectWithProperties* CreateEmpty() override { return new poScene; }
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    // The records, the last one first.
    void SaveExtraToXml(wxXmlNode* objectElement) override;
    // The records in the order they had when saved. A value that is
    // missing, does not parse or is no level loads as -1, so a damaged
    // scene never forces a channel to 0.
    void LoadExtraFromXml(wxXmlNode* objectElement) override;

    // Named as the design names them.
    poSceneFixtureList m_SceneFixtures;
    std::vector<int32_t> m_FixtureIDs;

private:
    void BuildProperties(const wxString& name);

    poShowObjectIdentity m_Identity;
    luBoolProperty m_OnlyControlled;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poScene);
};

// Creates the scenes of the show file's "Scenes" element, in file order,
// and adds them to the pool without notice; a repeated ID moves to the
// next free one.
void LoadScenesFromXml(wxXmlNode* section);
