#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/Settings/poNetworkInterfaceList.h"
#include "common/Settings/poProgramSettings.h"

#include <wx/colour.h>

#include <functional>
#include <vector>

class wxBitmapButton;
class wxBoxSizer;
class wxCheckBox;
class wxCloseEvent;
class wxComboBox;
class wxCommandEvent;
class wxConfigBase;
class wxImageList;
class wxListbook;
class wxPanel;
class wxRadioBox;
class wxSpinCtrl;
class wxTextCtrl;
class wxXmlNode;

// "Preferences": seven pages (Universe, Node, Paths, Log, Network, Plan
// View, Fixture) bound to the program's settings. Built once and hidden by
// the main frame; building it reads every setting from the store and
// publishes it. It has no OK or Cancel: closing it writes every page to the
// store and to the program-wide settings. It also keeps the host's
// interfaces and makes the broadcast targets from the interface choice.
class poSettingsDialog : public poBaseDialog
{
public:
    enum
    {
        poID_BROWSE_LIBRARY = 6005,
        poID_BROWSE_CUSTOM_LIBRARY = 6006,
        poID_BROWSE_DEFAULT_LAYOUT = 6007,
        poID_SAVE_CURRENT_LAYOUT = 6008,
        poID_BROWSE_RDM_PROFILES = 6010,
        poID_BROWSE_LIBRARY_EDITOR = 6011,
        poID_GRID_COLOUR = 6015,
        poID_GRID_COLOUR_DEFAULT = 6016,
        poID_BACKGROUND_COLOUR = 6017,
        poID_BACKGROUND_COLOUR_DEFAULT = 6018,
        poID_NETWORK_INTERFACE = 6021,
    };

    static const char* const kNodeChoices[poProgramSettings::kNodeChoiceCount];

    // Writes the main window's current arrangement as the child of the
    // given element (the "Save Current" button); false when it cannot.
    typedef std::function<bool(wxXmlNode* parent)> LayoutWriter;

    poSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config);
    ~poSettingsDialog() override;

    // Showing and hiding both renew the interface choice, put the password
    // and the three library paths into their fields and write the Paths
    // page.
    bool Show(bool show = true) override;

    // What closing does: every page to the store and the program-wide
    // settings, in the order Universe, Paths, Node, Log, Network, Plan View,
    // Fixture. Switching RDM off sends the switch-off to every node, but
    // only when RDM was on before.
    void SavePages();
    // The three library paths from the program-wide settings into their
    // fields, then the Paths page to the store.
    void StorePaths();

    // A node took a new password, now the program's: it goes into the
    // field and the store at once, so that neither the next close of the
    // dialog nor the next start brings the old one back.
    void TakePassword(const wxString& password);

    // Reads the interfaces again and rebuilds the broadcast targets; true
    // when either changed.
    bool UpdateNetworkInterfaces();
    bool ReadNetworkInterfaces();
    // Hands the networks the chosen interface reaches to the network items'
    // reachability test when they changed.
    void PublishReachableNetworks() const;
    // Replaces the broadcast targets as a whole by those of the choice;
    // true when they changed.
    bool UpdateBroadcastAddresses();
    // New choices from a fresh reading of the interfaces; the selection
    // stays where it was unless the choice is gone.
    void RebuildInterfaceChoice();

    // The values the controls show.
    poProgramSettings GetShownSettings() const;

    void SetLayoutWriter(const LayoutWriter& writer) { m_LayoutWriter = writer; }

    const poNetworkInterfaceList& GetInterfaces() const { return m_Interfaces; }
    // The broadcast address of each local interface for the firmware
    // updater (see poNetworkInterfaceList::GetInterfaceBroadcasts).
    std::vector<uint32_t> GetInterfaceBroadcasts() const;
    wxListbook* GetListbook() const { return m_Listbook; }
    wxRadioBox* GetNetworkInterfaceBox() const { return m_NetworkInterfaceBox; }
    wxWindow* FindControl(int id) const;
    const wxColour& GetGridColour() const { return m_GridColour; }
    const wxColour& GetBackgroundColour() const { return m_BackgroundColourValue; }

    // The colour of a "(r,g,b)" text: each part that is no number counts 0.
    static wxColour ColourFromText(const wxString& text);

    // The controls, for the tests that drive them.
    wxRadioBox* m_UniverseTypeBox = nullptr;
    wxRadioBox* m_ArtNetModeBox = nullptr;
    wxRadioBox* m_ControlWindowBox = nullptr;
    wxRadioBox* m_EnumerateStyleBox = nullptr;
    wxRadioBox* m_RdmModeBox = nullptr;
    wxRadioBox* m_NetworkInterfaceBox = nullptr;
    wxTextCtrl* m_LibraryText = nullptr;
    wxTextCtrl* m_CustomLibraryText = nullptr;
    wxTextCtrl* m_PasswordText = nullptr;
    wxTextCtrl* m_DefaultLayoutText = nullptr;
    wxTextCtrl* m_RdmProfilesText = nullptr;
    wxTextCtrl* m_LibraryEditorText = nullptr;
    wxTextCtrl* m_FirmwarePackageText = nullptr;
    wxTextCtrl* m_LibraryServerText = nullptr;
    wxSpinCtrl* m_LogTimeSpin = nullptr;
    wxSpinCtrl* m_GridSizeSpin = nullptr;
    wxSpinCtrl* m_HighlightSpin = nullptr;
    wxSpinCtrl* m_FadeTimeSpin = nullptr;
    wxCheckBox* m_LogEnableCheck = nullptr;
    wxCheckBox* m_SoftpatchCheck = nullptr;
    wxCheckBox* m_LogSoundCheck = nullptr;
    wxCheckBox* m_AlwaysFadeCheck = nullptr;
    wxCheckBox* m_UseDefaultLayoutCheck = nullptr;
    wxCheckBox* m_ValidPatchCheck = nullptr;
    wxCheckBox* m_SaveRdmMatchCheck = nullptr;
    wxComboBox* m_NodeChoice = nullptr;
    wxBitmapButton* m_GridColourButton = nullptr;
    wxBitmapButton* m_BackgroundColourButton = nullptr;

private:
    wxPanel* NewPage();
    wxPanel* BuildUniversePage();
    wxPanel* BuildNodePage();
    wxPanel* BuildPathsPage();
    wxPanel* BuildLogPage();
    wxPanel* BuildNetworkPage();
    wxPanel* BuildPlanViewPage();
    wxPanel* BuildFixturePage();
    wxRadioBox* NewInterfaceBox(wxWindow* parent);
    void PaintSwatch(wxBitmapButton* button, const wxColour& colour);
    void SaveNetworkPage(poProgramSettings* settings);

    void OnClose(wxCloseEvent& event);
    void OnBrowseFixtureLibrary(wxCommandEvent& event);
    void OnBrowseCustomLibrary(wxCommandEvent& event);
    void OnBrowseDefaultLayout(wxCommandEvent& event);
    void OnBrowseRdmProfiles(wxCommandEvent& event);
    void OnBrowseLibraryEditor(wxCommandEvent& event);
    void OnSaveCurrentLayout(wxCommandEvent& event);
    void OnColourButton(wxCommandEvent& event);
    void OnDefaultColour(wxCommandEvent& event);

    wxListbook* m_Listbook = nullptr;
    wxPanel* m_NetworkPage = nullptr;
    wxBoxSizer* m_NetworkPageSizer = nullptr;
    wxImageList* m_PageImages = nullptr;
    wxColour m_GridColour;
    wxColour m_BackgroundColourValue;
    poNetworkInterfaceList m_Interfaces;
    // The values read at start-up, and those of the last save.
    poProgramSettings m_Settings;
    wxConfigBase* m_Config = nullptr;
    LayoutWriter m_LayoutWriter;

    wxDECLARE_EVENT_TABLE();
};
