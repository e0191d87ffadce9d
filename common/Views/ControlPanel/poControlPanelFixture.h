#pragma once

#include "common/Views/ControlPanel/poControlPanelParameter.h"
#include "common/Views/ControlPanel/poFixtureAddressTest.h"

#include <wx/scrolwin.h>

#include <vector>

class poControlPanelPanTiltParameter;
class poControlPanelRdmDevice;
class poFixture;
class poRdmDevice;
class poRdmDeviceResponseEvent;
class poLibFixture;
class wxBookCtrlEvent;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxSlider;
class wxStaticText;
class wxUpdateUIEvent;

// The control panel of the selected fixtures, laid out for the library
// fixture of the first of them (the shown fixture): a title and the pages
// "Basic" (Release, On, Grab, Lock, macros, intensity and pan/tilt rows and
// the other basic parameters), "Colour", "Beam", "Extra" (one row per
// parameter name of the category, poFixtureRowPlan) and "Test" (the
// address test and the fixtures' own tests), and "RDM" (the RDM device
// panel of the matched devices) while the shown fixture is matched to an
// RDM device. Pages are built when first
// shown; another fixture of the same library fixture only refreshes the
// rows. Everything acts on all selected fixtures through poFixture and
// poFixtureParameter. Each page's rows are laid out at the page's width,
// rows of buttons going on in further lines (poPageContent); the panel and
// each page scroll rather than squeeze a control below its least size when
// the pane is small. GUI thread.
class poControlPanelFixture : public wxScrolledWindow
{
public:
    enum
    {
        ID_RELEASE = 6999,
        ID_ON = 7000,
        ID_GRAB = 7001,
        ID_LOCK = 7002,
        ID_MACRO_CHOICE = 7003,
        ID_RUN = 7004,
        ID_TEST_CHOICE = 7005,
        ID_START = 7006,
        ID_STOP = 7007,
        ID_PAUSE = 7008,
        ID_PREVIOUS = 7009,
        ID_NEXT = 7010,
        ID_SPEED = 7011,
        ID_INVERT = 7014,
        ID_SKIP = 7015,   // 7015 + parameter index, below 512 parameters
        ID_REPEAT = 7527, // 7527 + parameter index, below 512 parameters
    };
    enum
    {
        PageBasic = 0,
        PageColour = 1,
        PageBeam = 2,
        PageExtra = 3,
        PageTest = 4,
        // In the notebook only while the shown fixture is matched to an RDM
        // device.
        PageRdm = 5,
        PageCount = 6,
    };
    // Test kinds.
    enum
    {
        TestAddress = 0,
        TestAllParameters = 1,
        TestLibrary = 2,
    };

    poControlPanelFixture();
    explicit poControlPanelFixture(wxWindow* parent);
    ~poControlPanelFixture() override;

    // Shows the fixture (null: the first selected one); true when the
    // pages were rebuilt for another library fixture.
    bool SetFixture(poFixture* fixture);
    poFixture* GetShownFixture() const { return m_ShownFixture; }
    poLibFixture* GetLibFixture() const { return m_LibFixture; }
    // The fixture is leaving the show: the panel and its address test let
    // it go.
    void ForgetObject(const wxObject* object);
    void OnTick(int milliseconds);
    // A response of an RDM device: the RDM page shows it when it is the
    // shown page and the device is the shown fixture's.
    void OnRdmDeviceResponse(poRdmDevice* device, const poRdmDeviceResponseEvent& response);
    poControlPanelRdmDevice* GetRdmPanel() const { return m_RdmPanel; }
    void RebuildAndLayout();
    // A rebuild once the running event handler has returned (the grouped
    // rows' "Show All" destroys its own check box).
    void RequestRebuild();
    // Builds every page not built yet.
    void BuildAllPages();
    // Every row's UpdateButton, as each update-UI pass runs it.
    void UpdateRowButtons();

    // The Macro "Run" delay of the k-th selected fixture.
    static int RunDelay(int k) { return (k % 10) * 500; }

    const poControlPanelParameterList& GetRows() const { return m_Rows; }
    wxNotebook* GetNotebook() const { return m_Notebook; }
    wxPanel* GetPage(int index) const { return m_Pages[index]; }
    bool IsPageBuilt(int index) const { return m_PageBuilt[index]; }
    wxStaticText* GetTitle() const { return m_TitleText; }
    wxChoice* GetMacroChoice() const { return m_MacroChoice; }
    wxChoice* GetTestChoice() const { return m_TestChoice; }
    wxSlider* GetSpeedSlider() const { return m_SpeedSlider; }
    wxStaticText* GetTestStatusText() const { return m_TestStatusText; }
    poControlPanelPanTiltParameter* GetPanTiltRow() const { return m_PanTiltRow; }
    const poFixtureAddressTest& GetAddressTest() const { return m_AddressTest; }
    int GetTestState() const { return m_TestState; }
    wxCheckBox* GetSkipBox(int index) const;
    wxCheckBox* GetRepeatBox(int index) const;
    int GetRebuildCount() const { return m_RebuildCount; }

    // The Basic page's and the Test page's commands.
    void OnRelease(wxCommandEvent& event);
    void OnSwitchOn(wxCommandEvent& event);
    void OnGrab(wxCommandEvent& event);
    void OnLock(wxCommandEvent& event);
    void OnRunMacro(wxCommandEvent& event);
    void OnStartTest(wxCommandEvent& event);
    void OnStopTest(wxCommandEvent& event);
    void OnPauseTest(wxCommandEvent& event);
    void OnPreviousFixture(wxCommandEvent& event);
    void OnNextFixture(wxCommandEvent& event);
    void OnSpeedChanged(wxCommandEvent& event);
    void OnInvertTest(wxCommandEvent& event);
    void OnSkipCheck(int index);
    void OnRepeatCheck(int index);

private:
    void RebuildPages();
    void DeleteRows();
    void UpdateTitle();
    void BuildPage(int index);
    void BuildBasicPage(wxWindow* content, wxBoxSizer* sizer);
    void BuildParameterPage(int category, wxWindow* content, wxBoxSizer* sizer);
    void BuildTestPage(wxWindow* content, wxBoxSizer* sizer);
    // The RDM page follows the shown fixture's matched device: in the
    // notebook with its panel pointed at the device, or out of it.
    void UpdateRdmPage();
    poRdmDevice* ShownRdmDevice() const;
    void AddRows(int category, wxWindow* content, wxBoxSizer* sizer);
    void ShowFixtureLevels();
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void StartAddressTest();
    void StartFixtureTest(int choice);
    // A test of the selected fixtures that runs on (started before the
    // pages were rebuilt, or on another selection) is the panel's test:
    // Stop, Pause and the speed reach it.
    void AdoptFixtureTests();
    void UpdateTestButtons(poFixture* fixture);
    void UpdateTestStatus(poFixture* fixture);
    void SetTestButtons(bool running);
    void ReleaseSelection();
    wxButton* FindButton(int id) const;
    int SpeedValue() const;

    wxBoxSizer* m_Sizer = nullptr;
    poLibFixture* m_LibFixture = nullptr;
    // The library fixture whose parameters carry the rows' marks.
    poLibFixture* m_PlannedLibFixture = nullptr;
    poFixture* m_ShownFixture = nullptr;
    poControlPanelParameterList m_Rows;
    wxChoice* m_MacroChoice = nullptr;
    wxChoice* m_TestChoice = nullptr;
    wxNotebook* m_Notebook = nullptr;
    wxSlider* m_SpeedSlider = nullptr;
    wxStaticText* m_SpeedText = nullptr;
    wxStaticText* m_TestStatusText = nullptr;
    wxStaticText* m_TitleText = nullptr;
    bool m_PageBuilt[PageCount] = {};
    poControlPanelPanTiltParameter* m_PanTiltRow = nullptr;
    poControlPanelRdmDevice* m_RdmPanel = nullptr;
    wxPanel* m_Pages[PageCount] = {};
    std::vector<wxCheckBox*> m_SkipBoxes;
    std::vector<wxCheckBox*> m_RepeatBoxes;
    int m_TestState = 0;
    int m_TestKind = TestAddress;
    poFixtureAddressTest m_AddressTest;
    bool m_InvertTest = false;
    bool m_RebuildRequested = false;
    int m_RebuildCount = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelFixture);
    wxDECLARE_EVENT_TABLE();
};
