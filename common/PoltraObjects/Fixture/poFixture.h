#pragma once

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchOwner.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Network/poPartnerFixture.h"
#include "common/PoltraObjects/Universe/poPatchedToUniverse.h"

#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <vector>

class luObjectWithPropertiesPool;
class luPool;
class poFixtureParameter;
class poFixtureRdmDevice;
class poKeptFixtureElement;
class poLibMacro;
class poLibMacroStep;
class poLibParameter;
class poNetworkItem;
class poUniverse;
class wxXmlNode;

// The state of a fixture's test.
enum poTestState
{
    TestIdle = 0,
    TestRunning = 1,
    TestPaused = 2,
};

// What ApplyParameterAction does to the parameters.
enum poParameterAction
{
    ParameterActionRelease = 0,
    ParameterActionHighlight = 1,
    ParameterActionDefault = 2,
};

typedef std::vector<poFixtureParameter*> poFixtureParameterList;

// One instrument of the show: an instance of one mode of a library fixture,
// patched in one or more parts to universe addresses or node ports, placed
// on the plan view and saved in the show file's "Fixtures" section.
//
// It owns one poFixtureParameter per library parameter; they carry the
// layered levels. Over time (OnTick, every 50 ms from the main timer) it runs
// macros on the macro layer, tests on the test layer and the parameters'
// fades, and keeps Status at the highest layer in use. It registers with
// every universe one of its parts is patched to, and may be linked to one
// network item (its partner) and one RDM device, whose UID it keeps.
//
// Everything runs on the GUI thread.
class poFixture : public luCanvasObjectWithProperties,
                  public poPatchOwner,
                  public poPartnerFixture,
                  public poPatchedToUniverse
{
public:
    // The library's fixtures keep their patch parts by index; a fixture box
    // on the plan view is this wide and high.
    static constexpr int BoxSize = 50;
    static constexpr unsigned MaxId = 10000;

    poFixture();
    ~poFixture() override;

    static wxObject* CreateObject();

    // --- Identity and properties ---
    unsigned GetFixtureId() const { return m_Id.GetValue(); }
    void SetFixtureId(unsigned id) { m_Id.SetValue(id); }
    luUIntProperty& GetIdProperty() { return m_Id; }
    wxString GetName() const { return m_Name.GetValue(); }
    void SetName(const wxString& name) { m_Name.SetValue(name); }
    luStringProperty& GetNameProperty() { return m_Name; }
    // The texts that name the library mode; the binding sets them, and the
    // add-fixture wizard while the user chooses.
    wxString GetManufacturer() const { return m_Manufacturer.GetValue(); }
    void SetManufacturer(const wxString& text) { m_Manufacturer.SetValue(text); }
    wxString GetType() const { return m_Type.GetValue(); }
    void SetType(const wxString& text) { m_Type.SetValue(text); }
    wxString GetMode() const { return m_Mode.GetValue(); }
    void SetMode(const wxString& text) { m_Mode.SetValue(text); }
    wxColour GetColour() const { return m_Color.GetValue(); }
    void SetColour(const wxColour& colour) { m_Color.SetValue(colour); }
    // The Status value: 0 or the largest layer in use.
    int GetStatus() const { return m_Status.GetValue(); }
    // The patch text of the detail panel.
    wxString GetPatchDisplayText() const { return m_Patch.GetDisplayString(); }
    wxString GetRdmUidText() const { return m_RdmUidText.GetValue(); }
    luStringProperty& GetRdmUidProperty() { return m_RdmUidText; }
    wxString GetPartnerText() const { return m_PartnerText.GetValue(); }
    luStringProperty& GetPartnerProperty() { return m_PartnerText; }
    uint64_t GetRdmUid() const { return m_RdmUid; }
    // The sub-device the stored UID names; 0: the root device.
    int GetRdmSubDevice() const { return m_RdmSubDevice; }

    // --- Library binding ---
    // A null fixture changes nothing.
    void SetLibFixture(poLibFixture* libFixture);
    const poLibFixture* GetLibFixture() const override { return m_LibFixture; }
    poLibFixture* GetLibFixtureForEdit() const { return m_LibFixture; }
    void ApplyLibraryColour(const poLibFixture* libFixture);
    // Role indexes from the library fixture, then every parameter follows
    // the patch.
    void RefreshPatch();
    // Reads Manufacturer, Type and Mode of the "Generic" elements and binds
    // the fixture to that mode when the library has it.
    void LoadLibFixtureFromXml(wxXmlNode* element);

    // --- Parameters ---
    poFixtureParameter* FindParameter(const wxString& name) const;
    poFixtureParameter* FindParameterByLibParameter(const poLibParameter* libParameter) const;
    poFixtureParameter* GetParameterAt(int index) const;
    int GetParameterCount() const { return static_cast<int>(m_Parameters.size()); }
    const poFixtureParameterList& GetParameters() const { return m_Parameters; }
    const std::vector<poUniverse*>& GetUniverses() const { return m_Universes; }

    // --- IDs and copies ---
    // The smallest ID not below start that no fixture of the list holds.
    static unsigned GetUniqueID(unsigned start, const luObjectWithPropertiesPool* list);
    // The pool's selected fixtures, in pool order; none without a pool.
    static std::vector<poFixture*> GetSelectedFixtures(luPool* pool);
    using luObjectWithProperties::CopyFrom;
    void CopyFrom(poFixture* source, const luObjectWithPropertiesPool* list, unsigned idOffset,
                  bool skipUniqueCheck);

    // --- Links ---
    void SetPartner(luObjectWithProperties* object);
    void ClearPartner() override;
    poNetworkItem* GetPartner() const { return m_Partner; }
    // Keeps the RDM link in step with the devices' states (every 5 s).
    void UpdateRdmLink(const std::vector<poFixtureRdmDevice*>& devices);
    // The five-second pass over the pool's fixtures: with its RDM devices
    // once a node has reported some, else with none.
    static void UpdateAllRdmLinks(luPool* pool);
    // The fixture's side of an RDM link; the device calls these.
    void SetRdmDevice(poFixtureRdmDevice* device) { m_RdmDevice = device; }
    poFixtureRdmDevice* GetRdmDevice() const { return m_RdmDevice; }
    // Stores a UID text (shown), and its number and sub-device when it
    // reads as a UID ("MMMM-DDDDDDDD", " - n" for a sub-device). A marked
    // text keeps one mark however many it brings: the mark says where the
    // device is, it is no part of the UID.
    void SetRdmUidText(const wxString& text);
    // The number of the stored UID, as the device gives it.
    void SetRdmUid(uint64_t uid) { m_RdmUid = uid; }
    // Empties and hides the stored UID.
    void ClearRdmUid();
    // A universe is going away.
    void DetachUniverse(poUniverse* universe) override;

    // --- Timer and actions ---
    void OnTick(int milliseconds) override;
    void PrefetchForTick() const override;
    void StartControlFade();
    void ApplyParameterAction(int action, int parameterIndex, int layer, int fade);
    void FadeIntensity(bool release, int fade, int layer);
    void FadeIntensityForMacro(bool release, int fade);
    void LockParameters();
    void UpdateStatus();
    void RunMacro(const wxString& name, int delay, int layer);
    void StartMacro(const wxString& name, int layer);
    void StartTest(int index, int speed, bool invert);
    void StopTest();
    void TogglePauseTest();
    wxString GetTestText() const;
    poTestState GetTestState() const { return m_TestState; }
    int GetTestIndex() const { return m_TestIndex; }
    // The step time of the running test in ms (the test page's speed).
    int GetTestPeriod() const { return m_TestPeriod; }
    void SetTestPeriod(int milliseconds) { m_TestPeriod = milliseconds; }
    poFixtureParameter* GetTestParameter() const { return m_TestParameter; }
    bool IsMacroRunning() const { return m_Macro != nullptr; }
    int GetFadeTime() const { return m_FadeTime; }
    // The parameters' fades are stepped at most once per tick.
    void StepFades(int elapsed);

    // --- Show object hooks ---
    void LoadExtraFromXml(wxXmlNode* element) override;
    // A fixture kept from a show whose library lacks its mode writes back
    // the element it was read from with the fixture's changes since then
    // (poKeptFixtureElement): unchanged, it is written as it was read.
    void SaveToXml(wxXmlNode* parent) override;
    // While highlight mode is on, selecting highlights and deselecting
    // releases the highlight.
    void SetSelected(bool selected, bool notify, int extra) override;
    // A grid edit of the patch: the parameters follow at once.
    void OnPropertyChanged(const wxString& key) override;
    // The fixture's menu entries (poFixtureCommands), only while selected.
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override;
    // Keeps a copy of the element as read, beside what the fixture writes
    // of itself now (the fixture stays unbound). Binding the fixture to a
    // library mode lets the element go.
    void KeepElement(const wxXmlNode* element);
    bool IsKeptElement() const { return m_KeptElement != nullptr; }
    // The kept element as read; null for a bound fixture.
    const wxXmlNode* GetKeptElement() const;
    poMultiPatchProperty* GetPatch() override { return &m_Patch; }
    const poMultiPatchProperty& GetPatchProperty() const { return m_Patch; }

    // --- Drawing ---
    void DrawObject(wxGraphicsContext* gc, float scale) override;
    void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra) override;
    uint64_t GetDrawnState(float scale, int extra) const override;
    void DrawTypeHeader(wxGraphicsContext* gc, int firstColumn);
    void DrawValueRow(wxGraphicsContext* gc, int firstColumn, int viewMode);
    void DrawLevelText(wxGraphicsContext* gc, int level, int viewMode, const poLibParameter* parameter,
                       int column, double xOffset);

    // The members the drawing and the parameters read; named as the design
    // names them.
    poLibFixture* m_LibFixture = nullptr;
    poFixtureParameterList m_Parameters; // owned
    poNetworkItem* m_Partner = nullptr;
    int m_RoleIndexes[poLibFixture::RoleCount];
    std::vector<poUniverse*> m_Universes;
    wxFont m_Font;

    // For the parameters: raises m_FadeTime to at least the fade.
    void RaiseFadeTime(int fade);

private:
    void BuildProperties();
    void BuildParameters();
    void DeleteParameters();
    void StepMacro(int elapsed);
    void ExecuteMacroStep();
    void StepTest(int elapsed);
    poFixtureParameter* NextTestParameter(poFixtureParameter* current) const;
    // The parameter a step names: the fixture parameter of the library
    // parameter's index; null when either is missing.
    poFixtureParameter* StepParameter(const poLibMacroStep* step, poLibParameter** libParameter) const;
    void ReleaseRestoredIntensity();

    // What every tick reads, side by side in one cache line (PrefetchForTick
    // asks for it ahead of the tick).
    alignas(64) uint64_t m_TickCount = 0;
    // The tick count at which the fades were last stepped.
    uint64_t m_FadeStepTick = UINT64_MAX;
    poLibMacro* m_Macro = nullptr;
    int m_MacroLayer = 0;
    int m_PendingMacroTime = 0;
    poTestState m_TestState = TestIdle;
    int m_FadeTime = 0;
    // The parameters of m_Parameters live here, in one block of
    // poFixtureParameterBlocks.
    poFixtureParameter* m_ParameterBlock = nullptr;
    size_t m_ParameterBlockCount = 0;

    // The rest of the action state.
    poLibMacroStep* m_MacroStep = nullptr;
    int m_MacroWait = 0;
    int m_RestoreIntensity = 0;
    wxString m_PendingMacroName;
    int m_PendingMacroLayer = 0;
    int m_TestIndex = -1;
    int m_TestPeriod = 0;
    int m_TestTime = 0;
    poFixtureParameter* m_TestParameter = nullptr;
    bool m_TestDelayTaken = false;

    luCategoryProperty m_GenericCategory;
    luUIntProperty m_Id;
    luStringProperty m_Name;
    luStringProperty m_Location;
    luStringProperty m_Note;
    luStringProperty m_Info;
    luStringProperty m_Description;
    luStringProperty m_Manufacturer;
    luStringProperty m_Type;
    luStringProperty m_Mode;
    luStringProperty m_RdmUidText;
    luStringProperty m_PartnerText;
    luEnumProperty m_Status;
    luCategoryProperty m_PlanViewCategory;
    luColorProperty m_Color;
    luCategoryProperty m_PatchCategory;
    poMultiPatchProperty m_Patch;

    poFixtureRdmDevice* m_RdmDevice = nullptr;
    uint64_t m_RdmUid = 0;
    int m_RdmSubDevice = 0;
    // The element of a fixture whose library mode is missing.
    std::unique_ptr<poKeptFixtureElement> m_KeptElement;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poFixture);
};

// Creates the fixtures of the show file's "Fixtures" element and adds them
// to the pool without notice. A fixture whose library mode is missing stays
// in the show unbound, keeps its ID and writes its element back with what
// was changed on it since (KeepElement); one message says how many were
// kept. GUI thread.
void LoadFixturesFromXml(wxXmlNode* section);
// Highlight mode on and off for the selected fixtures of the pool.
void HighlightAllFixtures();
void ReleaseAllHighlights();
