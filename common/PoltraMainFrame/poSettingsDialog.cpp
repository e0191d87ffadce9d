/*
 * Shows the program's preferences on seven listbook pages and carries them between the controls,
 * the config store and the globals. Building a page reads its settings into m_Settings and fills
 * its controls; the constructor publishes the result once all pages exist. Closing collects the
 * controls into a new settings object, stores and publishes it, then hides the dialog, which stays
 * alive. Each Show refreshes the interface list, the password and some paths from outside the
 * dialog. The dialog also keeps the list of network interfaces, from which it derives the
 * broadcast addresses and the networks counted as reachable.
 */
#include "common/PoltraMainFrame/poSettingsDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <vector>

// The position in this array is the number stored as the default node choice, and the combo box is
// filled in the same order. Inserting or reordering entries would give saved settings another
// model.
const char* const poSettingsDialog::kNodeChoices[poProgramSettings::kNodeChoiceCount] = {
    "Varnholt Quillon Net Node 1",     "Varnholt Quillon Net Node 2",          "Varnholt Quillon Net Node 3",
    "Varnholt Quillon Net Node 3 DIN", "Varnholt Quillon Net Node 3 embedded", "Varnholt Quillon Net Node 8",
};

// clang-format off
wxBEGIN_EVENT_TABLE(poSettingsDialog, poBaseDialog)
    EVT_CLOSE(poSettingsDialog::OnClose)
    EVT_BUTTON(poID_BROWSE_LIBRARY, poSettingsDialog::OnBrowseFixtureLibrary)
    EVT_BUTTON(poID_BROWSE_CUSTOM_LIBRARY, poSettingsDialog::OnBrowseCustomLibrary)
    EVT_BUTTON(poID_BROWSE_DEFAULT_LAYOUT, poSettingsDialog::OnBrowseDefaultLayout)
    EVT_BUTTON(poID_BROWSE_RDM_PROFILES, poSettingsDialog::OnBrowseRdmProfiles)
    EVT_BUTTON(poID_BROWSE_LIBRARY_EDITOR, poSettingsDialog::OnBrowseLibraryEditor)
    EVT_BUTTON(poID_SAVE_CURRENT_LAYOUT, poSettingsDialog::OnSaveCurrentLayout)
    EVT_BUTTON(poID_GRID_COLOUR, poSettingsDialog::OnColourButton)
    EVT_BUTTON(poID_BACKGROUND_COLOUR, poSettingsDialog::OnColourButton)
    EVT_BUTTON(poID_GRID_COLOUR_DEFAULT, poSettingsDialog::OnDefaultColour)
    EVT_BUTTON(poID_BACKGROUND_COLOUR_DEFAULT, poSettingsDialog::OnDefaultColour)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace
{
    const wxColour kDefaultGridColour(150, 150, 150);
    const wxColour kDefaultBackgroundColour(40, 40, 40);

    // The texts are translated when the box is built. Their order carries meaning: the callers
    // store the selected index, not the text, so entries must not be reordered.
    wxArrayString Choices(std::initializer_list<const char*> texts)
    {
        wxArrayString choices;
        for (const char* text : texts)
            choices.Add(wxGetTranslation(text));
        return choices;
    }

    wxRadioBox* NewRadioBox(wxWindow * parent, wxWindowID id, const wxString& label,
                            const wxArrayString& choices, bool oneRow)
    {
        wxRadioBox* box = new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, choices,
                                         oneRow ? static_cast<int>(choices.size()) : 1,
                                         oneRow ? wxRA_SPECIFY_COLS : wxRA_SPECIFY_COLS);
        box->SetBackgroundColour(GetLightGreyColour());
        return box;
    }

    // Controls placed in the group take its GetStaticBox() as parent, not the page, so that they
    // belong to the box that surrounds them.
    wxStaticBoxSizer* NewGroup(wxWindow * page, wxSizer * pageSizer, const wxString& label)
    {
        wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, page, label);
        pageSizer->Add(group, 0, wxEXPAND | wxALL, 5);
        return group;
    }

    // Brings a stored number into the range of a control's choices: with 0 to 2, a stored 7
    // becomes 2 and -1 becomes 0. Without it SetSelection could receive an index the box does not
    // have.
    int Clamp(int value, int low, int high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    // A page icon: a square of the page's colour.
    wxBitmap PageIcon(const wxColour& colour)
    {
        wxBitmap bitmap(32, 32);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(GetDarkGreyColour()));
        dc.Clear();
        dc.SetPen(wxPen(GetLightGreyColour()));
        dc.SetBrush(wxBrush(colour));
        dc.DrawRoundedRectangle(3, 3, 26, 26, 4);
        // The bitmap must be released from the device context before it is copied or put into the
        // image list.
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }

} // namespace

poSettingsDialog::poSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(600, 450), wxDEFAULT_DIALOG_STYLE,
                   "dialogBox"),
      m_Config(config)
{
    // The listbook has to exist before the first page is built, because NewPage makes each page a
    // child of it.
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    m_Panel->SetSizer(panelSizer);
    m_Listbook = new wxListbook(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    panelSizer->Add(m_Listbook, 1, wxEXPAND | wxALL, 5);
    if (wxListView* list = m_Listbook->GetListView())
    {
        SetDarkBackground(list);
        SetLightForeground(list);
    }

    // The pages read their settings as they are built, in this order.
    wxPanel* universe = BuildUniversePage();
    wxPanel* node = BuildNodePage();
    wxPanel* paths = BuildPathsPage();
    wxPanel* log = BuildLogPage();
    wxPanel* network = BuildNetworkPage();
    wxPanel* planView = BuildPlanViewPage();
    wxPanel* fixture = BuildFixturePage();
    // Comes after the last page, since each Build function reads only its own part of m_Settings;
    // published earlier, the globals would receive fields not yet read.
    m_Settings.Publish();

    // SetImageList does not take ownership, so the dialog keeps the pointer and deletes the list
    // in its destructor.
    m_PageImages = new wxImageList(32, 32, true);
    const wxColour iconColours[] = {wxColour(10, 125, 191), wxColour(243, 125, 33), wxColour(0, 160, 80),
                                    wxColour(180, 0, 0),    wxColour(120, 80, 200), wxColour(200, 200, 60),
                                    wxColour(60, 180, 180)};
    for (const wxColour& colour : iconColours)
        m_PageImages->Add(PageIcon(colour));
    m_Listbook->SetImageList(m_PageImages);

    // The pages, their names and the icon colours are matched by position: page i gets name i and
    // image i. A new page needs an entry in all three arrays and a higher loop limit. The first
    // page starts selected.
    wxPanel* pages[] = {universe, node, paths, log, network, planView, fixture};
    const char* names[] = {"Universe", "Node", "Paths", "Log", "Network", "Plan View", "Fixture"};
    for (int i = 0; i < 7; ++i)
        m_Listbook->AddPage(pages[i], wxGetTranslation(names[i]), i == 0, i);

    FitDialog();
    // Replaces the size that FitDialog worked out with a fixed one, so centring has to follow it.
    SetSize(600, 500);
    CentreOnParent(wxBOTH);
}

poSettingsDialog::~poSettingsDialog()
{
    // The listbook is a child window and is destroyed only after this body has run. It is detached
    // from the images first so that it never holds a pointer to a deleted list.
    if (m_Listbook)
        m_Listbook->SetImageList(nullptr);
    delete m_PageImages;
}

// Makes an empty page with a vertical box sizer, which the Build functions fetch with GetSizer and
// fill from top to bottom. They hide the page before returning it; the listbook then shows the
// selected one.
wxPanel* poSettingsDialog::NewPage()
{
    wxPanel* page = new wxPanel(m_Listbook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    page->SetBackgroundColour(GetLightGreyColour());
    page->SetForegroundColour(*wxBLACK);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
}

wxPanel* poSettingsDialog::BuildUniversePage()
{
    // The settings are read before the controls are made, as the controls take their starting
    // values from m_Settings.
    m_Settings.ReadUniversePage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    m_UniverseTypeBox = NewRadioBox(page, wxID_ANY, _("Standard Universe Type"),
                                    Choices({"sACN", "Art-Net", "Brevant"}), true);
    m_UniverseTypeBox->SetSelection(Clamp(m_Settings.m_DefaultUniverseType, 0, 2));
    sizer->Add(m_UniverseTypeBox, 0, wxEXPAND | wxALL, 5);
    m_ArtNetModeBox = NewRadioBox(page, wxID_ANY, _("Art-Net ID mode"),
                                  Choices({"Art-Net ID in Decimal value (1 = Subnet 0, Universe 0)",
                                           "Art-Net ID in HEX value (1 = Subnet 0, Universe 1)"}),
                                  false);
    // Index 1 stands for the HEX choice; GetShownSettings makes the same comparison on the way
    // back.
    m_ArtNetModeBox->SetSelection(m_Settings.m_ArtNetHex ? 1 : 0);
    sizer->Add(m_ArtNetModeBox, 0, wxEXPAND | wxALL, 5);
    m_EnumerateStyleBox = NewRadioBox(page, wxID_ANY, _("Universe Enumerate Style"),
                                      Choices({"Numerical", "Alphabatical"}), true);
    m_EnumerateStyleBox->SetSelection(Clamp(m_Settings.m_UniverseEnumerateStyle, 0, 1));
    sizer->Add(m_EnumerateStyleBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* control = NewGroup(page, sizer, _("Universe Control"));
    m_ControlWindowBox = NewRadioBox(control->GetStaticBox(), wxID_ANY, _("Universe Control Window"),
                                     Choices({"1 Upper Left", "1 Lower Left"}), true);
    m_ControlWindowBox->SetSelection(Clamp(m_Settings.m_UniverseControlWindow, 0, 1));
    control->Add(m_ControlWindowBox, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(control->GetStaticBox(), wxID_ANY, _("Default Highlight Level (%)")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The level is limited to 1 to 100 percent by the control, so 0 cannot be entered.
    m_HighlightSpin =
        new wxSpinCtrl(control->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxSP_ARROW_KEYS, 1, 100, m_Settings.m_DefaultHighlightLevel);
    row->Add(m_HighlightSpin, 0, wxALL, 5);
    control->Add(row);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Changes only have effect after restarting Poltra")), 0,
               wxALL, 5);
    page->Hide();
    return page;
}

wxPanel* poSettingsDialog::BuildNodePage()
{
    m_Settings.ReadNodePage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    wxStaticBoxSizer* choice = NewGroup(page, sizer, _("Default Node Choice"));
    wxArrayString models;
    for (const char* model : kNodeChoices)
        models.Add(model);
    // The box is not read-only, so the user can type any text into it. GetShownSettings therefore
    // looks the text up again instead of trusting a selection.
    m_NodeChoice = new wxComboBox(choice->GetStaticBox(), wxID_ANY, _("Default Node Choice"),
                                  wxDefaultPosition, wxDefaultSize, models);
    // One of the maker's own models (a negative code) is not in the list:
    // the box keeps its text.
    if (m_Settings.m_DefaultNodeChoice >= 0)
        m_NodeChoice->SetSelection(m_Settings.m_DefaultNodeChoice);
    choice->Add(m_NodeChoice, 0, wxEXPAND | wxALL, 5);
    wxStaticBoxSizer* softpatch = NewGroup(page, sizer, _("Softpatch Settings"));
    m_SoftpatchCheck =
        new wxCheckBox(softpatch->GetStaticBox(), wxID_ANY, _("Use Softpatch Generation 3 (2.xx firmware)"));
    // The check box knows two states only: generation 3 is checked and anything else is unchecked,
    // which is read back as 2.
    m_SoftpatchCheck->SetValue(m_Settings.m_SoftpatchGeneration == 3);
    softpatch->Add(m_SoftpatchCheck, 0, wxALL, 5);
    m_RdmModeBox = NewRadioBox(page, wxID_ANY, _("RDM Mode"),
                               Choices({"RDM Disabled", "RDM Enabled, Load properties on Refresh",
                                        "RDM Enabled, Load properties Automatically"}),
                               false);
    // The index is the stored mode. 0 must remain the disabled choice, because SavePages tests for
    // 0 to decide whether nodes are told that RDM went off.
    m_RdmModeBox->SetSelection(Clamp(m_Settings.m_RdmMode, 0, 2));
    sizer->Add(m_RdmModeBox, 0, wxEXPAND | wxALL, 5);
    wxStaticBoxSizer* password = NewGroup(page, sizer, _("Password"));
    m_PasswordText = new wxTextCtrl(password->GetStaticBox(), wxID_ANY, m_Settings.m_Password,
                                    wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    password->Add(m_PasswordText, 0, wxEXPAND | wxALL, 5);
    page->Hide();
    return page;
}

wxPanel* poSettingsDialog::BuildPathsPage()
{
    m_Settings.ReadPathsPage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    // Builds one labelled group with a text field and returns both: most callers want only the
    // field, but the layout group gets a second row further down. With wxID_NONE the row has no
    // Browse button, which suits the fields that hold an address.
    auto pathRow = [&](const wxString& label, int browseId, const wxString& value)
    {
        wxStaticBoxSizer* group = NewGroup(page, sizer, label);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxTextCtrl* text = new wxTextCtrl(group->GetStaticBox(), wxID_ANY, value);
        row->Add(text, 1, wxEXPAND | wxALL, 5);
        if (browseId != wxID_NONE)
            row->Add(new wxButton(group->GetStaticBox(), browseId, _("Browse")), 0, wxALL, 5);
        group->Add(row, 0, wxEXPAND);
        return std::make_pair(group, text);
    };
    m_LibraryText =
        pathRow(_("Fixture Library Location"), poID_BROWSE_LIBRARY, m_Settings.m_FixtureLibraryLocation)
            .second;
    m_CustomLibraryText = pathRow(_("Custom Fixture Library Location (Optional)"), poID_BROWSE_CUSTOM_LIBRARY,
                                  m_Settings.m_CustomFixtureLibraryLocation)
                              .second;
    auto layout =
        pathRow(_("Default Layout Location"), poID_BROWSE_DEFAULT_LAYOUT, m_Settings.m_DefaultLayoutLocation);
    m_DefaultLayoutText = layout.second;
    // The second row goes into the layout group itself, so its controls use that group's static
    // box as their parent.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(layout.first->GetStaticBox(), poID_SAVE_CURRENT_LAYOUT, _("Save Current")), 0,
             wxALL, 5);
    m_UseDefaultLayoutCheck =
        new wxCheckBox(layout.first->GetStaticBox(), wxID_ANY, _("Always use default Layout"));
    m_UseDefaultLayoutCheck->SetValue(m_Settings.m_UseDefaultLayout);
    row->Add(m_UseDefaultLayoutCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layout.first->Add(row);
    m_RdmProfilesText =
        pathRow(_("RDM FIxture Profiles"), poID_BROWSE_RDM_PROFILES, m_Settings.m_RdmFixtureProfilesLocation)
            .second;
    // The two commands that need them send the user here.
    m_LibraryEditorText =
        pathRow(_("Fixture Library Editor"), poID_BROWSE_LIBRARY_EDITOR, m_Settings.m_FixtureLibraryEditor)
            .second;
    m_FirmwarePackageText = pathRow(_("Firmware Package Location (http or https address)"), wxID_NONE,
                                    m_Settings.m_FirmwarePackageLocation)
                                .second;
    m_LibraryServerText = pathRow(_("Fixture Library Server (http or https address)"), wxID_NONE,
                                  m_Settings.m_FixtureLibraryServer)
                              .second;
    page->Hide();
    return page;
}

wxPanel* poSettingsDialog::BuildLogPage()
{
    m_Settings.ReadLogPage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    wxStaticBoxSizer* logging = NewGroup(page, sizer, _("Universe Logging"));
    m_LogEnableCheck = new wxCheckBox(logging->GetStaticBox(), wxID_ANY, _("Enable DMX Logging"));
    m_LogEnableCheck->SetValue(m_Settings.m_LogEnable);
    logging->Add(m_LogEnableCheck, 0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(logging->GetStaticBox(), wxID_ANY, _("Minimum Log Time (s) ")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The control accepts 10 to 1000 seconds, so a time saved from this page lies in that range
    // even if the store held a smaller one.
    m_LogTimeSpin = new wxSpinCtrl(logging->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxSP_ARROW_KEYS, 10, 1000, m_Settings.m_LogTime);
    row->Add(m_LogTimeSpin, 0, wxALL, 5);
    logging->Add(row);
    logging->Add(new wxStaticText(logging->GetStaticBox(), wxID_ANY, _("(For 44 Frames per second)")), 0,
                 wxALL, 5);
    wxStaticBoxSizer* sound = NewGroup(page, sizer, _("Sound"));
    m_LogSoundCheck =
        new wxCheckBox(sound->GetStaticBox(), wxID_ANY, _("Play sound if Network Items or Universes Fail"));
    m_LogSoundCheck->SetValue(m_Settings.m_UseLogSound);
    sound->Add(m_LogSoundCheck, 0, wxALL, 5);
    page->Hide();
    return page;
}

// Used for the first box and for each later rebuild, so both look the same. Only the first choice
// is passed through the translation; the others are shown as the interface list gives them. The
// list must have at least one entry, as index 0 is accessed without a check.
wxRadioBox* poSettingsDialog::NewInterfaceBox(wxWindow* parent)
{
    wxArrayString choices = m_Interfaces.GetChoices();
    choices[0] = _(choices[0]);
    return NewRadioBox(parent, poID_NETWORK_INTERFACE, _("Network Interface Options"), choices, false);
}

wxPanel* poSettingsDialog::BuildNetworkPage()
{
    m_NetworkPage = NewPage();
    // The cast holds because NewPage gives every page a wxBoxSizer. The page and its sizer are
    // kept as members so that RebuildInterfaceChoice can exchange the radio box later.
    m_NetworkPageSizer = static_cast<wxBoxSizer*>(m_NetworkPage->GetSizer());
    // The interfaces must be known before the box can list them. As there is no box yet, the
    // reachable networks are first published for selection 0; UpdateBroadcastAddresses below
    // publishes them again once the stored interface is selected.
    ReadNetworkInterfaces();
    m_NetworkInterfaceBox = NewInterfaceBox(m_NetworkPage);
    m_NetworkPageSizer->Add(m_NetworkInterfaceBox, 0, wxEXPAND | wxALL, 5);
    m_Settings.ReadNetworkPage(*m_Config);
    m_NetworkInterfaceBox->SetSelection(m_Interfaces.FindSelection(m_Settings.m_NetworkInterface));
    UpdateBroadcastAddresses();
    m_NetworkPage->Hide();
    return m_NetworkPage;
}

wxPanel* poSettingsDialog::BuildPlanViewPage()
{
    m_Settings.ReadPlanViewPage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    // The two ids tell the shared handlers which colour is meant: one is for the swatch button
    // that opens the colour dialog, the other for its Default button. The swatch starts as a blank
    // bitmap and is painted at the end of the page.
    auto colourRow = [&](wxStaticBoxSizer* group, int id, int defaultId, const wxString& label)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxBitmapButton* button = new wxBitmapButton(group->GetStaticBox(), id, wxBitmap(32, 32));
        row->Add(button, 0, wxALL, 5);
        row->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 5);
        row->Add(new wxButton(group->GetStaticBox(), defaultId, _("Default")), 0, wxALL, 5);
        group->Add(row);
        return button;
    };
    wxStaticBoxSizer* grid = NewGroup(page, sizer, _("Grid Settings"));
    m_GridColourButton = colourRow(grid, poID_GRID_COLOUR, poID_GRID_COLOUR_DEFAULT, _("Grid Color"));
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(grid->GetStaticBox(), wxID_ANY, _("Default Grid Spacing")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_GridSizeSpin = new wxSpinCtrl(grid->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxSP_ARROW_KEYS, 10, 1000, m_Settings.m_GridSize);
    row->Add(m_GridSizeSpin, 0, wxALL, 5);
    grid->Add(row);
    wxStaticBoxSizer* plan = NewGroup(page, sizer, _("Plan View"));
    m_BackgroundColourButton =
        colourRow(plan, poID_BACKGROUND_COLOUR, poID_BACKGROUND_COLOUR_DEFAULT, _("Background Color"));
    // Both buttons must be assigned before this. PaintSwatch compares against m_GridColourButton
    // to decide which colour it records, so an earlier call would file the grid colour as the
    // background.
    PaintSwatch(m_GridColourButton, ColourFromText(m_Settings.m_GridColour));
    PaintSwatch(m_BackgroundColourButton, ColourFromText(m_Settings.m_BackgroundColour));
    page->Hide();
    return page;
}

wxPanel* poSettingsDialog::BuildFixturePage()
{
    m_Settings.ReadFixturePage(*m_Config);
    wxPanel* page = NewPage();
    wxSizer* sizer = page->GetSizer();
    wxStaticBoxSizer* fade = NewGroup(page, sizer, _("Take Over / Release"));
    m_AlwaysFadeCheck = new wxCheckBox(fade->GetStaticBox(), wxID_ANY, _("Always Fade Take Over / Release"));
    m_AlwaysFadeCheck->SetValue(m_Settings.m_AlwaysFade);
    fade->Add(m_AlwaysFadeCheck, 0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(fade->GetStaticBox(), wxID_ANY, _("Default Fade Time (s) ")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Zero is allowed here, unlike the log time, and the upper limit is 600 seconds.
    m_FadeTimeSpin = new wxSpinCtrl(fade->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxSP_ARROW_KEYS, 0, 600, m_Settings.m_ControlFadeTime);
    row->Add(m_FadeTimeSpin, 0, wxALL, 5);
    fade->Add(row);
    wxStaticBoxSizer* patch = NewGroup(page, sizer, _("Patch Options"));
    m_ValidPatchCheck = new wxCheckBox(patch->GetStaticBox(), wxID_ANY, _("Only allow valid patch"));
    m_ValidPatchCheck->SetValue(m_Settings.m_OnlyAllowValidPatch);
    patch->Add(m_ValidPatchCheck, 0, wxALL, 5);
    wxStaticBoxSizer* match = NewGroup(page, sizer, _("RDM Match"));
    m_SaveRdmMatchCheck = new wxCheckBox(match->GetStaticBox(), wxID_ANY, _("Save RDM Matches"));
    m_SaveRdmMatchCheck->SetValue(m_Settings.m_SaveRDMMatch);
    match->Add(m_SaveRdmMatchCheck, 0, wxALL, 5);
    page->Hide();
    return page;
}

// Besides painting the button, this records the colour in the matching member. GetShownSettings
// and the colour dialog read those members, not the bitmap, so a colour change has to go through
// here.
void poSettingsDialog::PaintSwatch(wxBitmapButton* button, const wxColour& colour)
{
    if (button == m_GridColourButton)
        m_GridColour = colour;
    else
        m_BackgroundColourValue = colour;
    wxBitmap swatch(32, 32);
    wxMemoryDC dc(swatch);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    // Releases the bitmap from the device context, which must be done before the button takes it.
    dc.SelectObject(wxNullBitmap);
    button->SetBitmap(swatch);
}

// Takes apart the text that poProgramSettings::ColourText makes. In "(150,150,150)" the bracket is
// at 0, the commas at 4 and 8 and the closing bracket at 12, so the first part is the three
// characters from 1 to 3. A part that is missing or no number counts as 0, so an empty text gives
// black.
wxColour poSettingsDialog::ColourFromText(const wxString& text)
{
    auto number = [](wxString part)
    {
        long value = 0;
        if (!part.Trim(true).Trim(false).ToLong(&value))
            return 0;
        // Limits a component to what a colour channel can hold: "300" becomes 255 and "-5" becomes
        // 0.
        return Clamp(static_cast<int>(value), 0, 255);
    };
    const int open = text.Find('(');
    const int firstComma = text.Find(',');
    const int lastComma = text.Find(',', true);
    const int close = text.Find(')');
    const auto between = [&](int from, int to)
    {
        // Returns an empty text when a mark is missing or the two are not in order. With a single
        // comma, as in "(10,20)", the first and last comma are the same, so green is 0 and 20 is
        // taken as blue.
        return from == wxNOT_FOUND || to == wxNOT_FOUND || to <= from ? wxString()
                                                                      : text.Mid(from + 1, to - from - 1);
    };
    return wxColour(number(between(open, firstComma)), number(between(firstComma, lastComma)),
                    number(between(lastComma, close)));
}

// Searches this dialog and its child windows by id; the result is null when none has it.
wxWindow* poSettingsDialog::FindControl(int id) const
{
    return FindWindow(id);
}

// Runs for hiding as well as for showing. The controls are refreshed before the base class changes
// the visibility, and the password is taken from its global, so text typed earlier and not saved
// is replaced. ChangeValue sets the text without sending a change event.
bool poSettingsDialog::Show(bool show)
{
    Raise();
    RebuildInterfaceChoice();
    if (m_PasswordText)
        m_PasswordText->ChangeValue(g_Password);
    StorePaths();
    return poBaseDialog::Show(show);
}

// Takes a password set elsewhere into the field, m_Settings and the store at once, without waiting
// for the dialog to close. g_Password is not changed here, and the next Show fills the field from
// that global.
void poSettingsDialog::TakePassword(const wxString& password)
{
    if (m_PasswordText)
        m_PasswordText->ChangeValue(password);
    m_Settings.m_Password = password;
    if (m_Config)
    {
        m_Config->Write("Password", password);
        m_Config->Flush();
    }
}

// Starts from a copy of m_Settings, so a value without a control to read, such as the interface
// name, keeps what was read or saved last. The controls are used without null checks, so this may
// run only after all pages are built.
poProgramSettings poSettingsDialog::GetShownSettings() const
{
    poProgramSettings s = m_Settings;
    s.m_DefaultUniverseType = m_UniverseTypeBox->GetSelection();
    s.m_ArtNetHex = m_ArtNetModeBox->GetSelection() == 1;
    s.m_UniverseControlWindow = m_ControlWindowBox->GetSelection();
    s.m_DefaultHighlightLevel = m_HighlightSpin->GetValue();
    s.m_UniverseEnumerateStyle = m_EnumerateStyleBox->GetSelection();
    s.m_FixtureLibraryLocation = m_LibraryText->GetValue();
    s.m_CustomFixtureLibraryLocation = m_CustomLibraryText->GetValue();
    s.m_DefaultLayoutLocation = m_DefaultLayoutText->GetValue();
    s.m_UseDefaultLayout = m_UseDefaultLayoutCheck->GetValue();
    s.m_RdmFixtureProfilesLocation = m_RdmProfilesText->GetValue();
    s.m_FixtureLibraryEditor = m_LibraryEditorText->GetValue();
    s.m_FirmwarePackageLocation = m_FirmwarePackageText->GetValue();
    s.m_FixtureLibraryServer = m_LibraryServerText->GetValue();
    // Text in the model box that names no model keeps one of the maker's
    // own models as it was read, else the first model.
    const int model = m_NodeChoice->FindString(m_NodeChoice->GetValue(), true);
    if (model != wxNOT_FOUND)
        s.m_DefaultNodeChoice = model;
    else if (s.m_DefaultNodeChoice > 0)
        s.m_DefaultNodeChoice = 0;
    s.m_SoftpatchGeneration = m_SoftpatchCheck->GetValue() ? 3 : 2;
    s.m_RdmMode = m_RdmModeBox->GetSelection();
    s.m_Password = m_PasswordText->GetValue();
    s.m_LogTime = m_LogTimeSpin->GetValue();
    s.m_LogEnable = m_LogEnableCheck->GetValue();
    s.m_UseLogSound = m_LogSoundCheck->GetValue();
    // The colours come from the members that PaintSwatch keeps and are turned into text for the
    // store.
    s.m_BackgroundColour = poProgramSettings::ColourText(
        m_BackgroundColourValue.Red(), m_BackgroundColourValue.Green(), m_BackgroundColourValue.Blue());
    s.m_GridColour =
        poProgramSettings::ColourText(m_GridColour.Red(), m_GridColour.Green(), m_GridColour.Blue());
    s.m_GridSize = m_GridSizeSpin->GetValue();
    s.m_ControlFadeTime = m_FadeTimeSpin->GetValue();
    s.m_AlwaysFade = m_AlwaysFadeCheck->GetValue();
    s.m_OnlyAllowValidPatch = m_ValidPatchCheck->GetValue();
    s.m_SaveRDMMatch = m_SaveRdmMatchCheck->GetValue();
    return s;
}

// Fills in the interface by name rather than by index, because the position of an interface can
// differ when the list is read again. If no name can be found for the selection, the name already
// in the settings stays.
void poSettingsDialog::SaveNetworkPage(poProgramSettings* settings)
{
    UpdateBroadcastAddresses();
    if (m_NetworkInterfaceBox && m_NetworkInterfaceBox->GetCount() > 0)
    {
        wxString name;
        if (m_Interfaces.GetNameOfSelection(m_NetworkInterfaceBox->GetSelection(), &name))
            settings->m_NetworkInterface = name;
    }
}

void poSettingsDialog::SavePages()
{
    // Must be read before Publish below overwrites g_RdmMode; afterwards the old and the new mode
    // could not be told apart.
    const bool rdmWasOn = g_RdmMode != 0;
    poProgramSettings settings = GetShownSettings();
    // The global is the fallback here, in place of the name that came along from m_Settings;
    // SaveNetworkPage replaces it if the selection has a name.
    settings.m_NetworkInterface = g_NetworkInterface;
    SaveNetworkPage(&settings);
    settings.WriteAll(*m_Config);
    m_Config->Flush();
    settings.Publish();
    // Makes the saved state the base for the next GetShownSettings call.
    m_Settings = settings;

    // Nodes hear of the preferences only when RDM is switched off; a close
    // that leaves it off sends nothing.
    if (rdmWasOn && settings.m_RdmMode == 0 && g_NetworkItemList)
    {
        for (luObjectWithProperties* object : g_NetworkItemList->GetList().GetVector())
        {
            // The list can hold items of other kinds, for which the cast gives null. Those and
            // nodes whose address is not reachable are passed over; every port of the remaining
            // nodes is told separately. A change from 2 to 0 gets here, one from 1 to 2 does not.
            poVRKNode* node = dynamic_cast<poVRKNode*>(object);
            if (!node || !poNetworkItem::IsIpReachable(node->GetIpAddress()))
                continue;
            for (int port = 0; port < node->GetPortCount(); ++port)
                node->SendRdmControl(0, port);
        }
    }
}

// Brings the path fields and the rest of the program into line in both directions. The library and
// RDM profile fields are overwritten from the globals, then the shown paths are written to the
// store, and the layout path and its check box go from the controls into the globals.
void poSettingsDialog::StorePaths()
{
    if (!m_LibraryText)
        return;
    m_LibraryText->ChangeValue(g_FixtureLibraryLocation);
    m_CustomLibraryText->ChangeValue(g_CustomFixtureLibraryLocation);
    m_RdmProfilesText->ChangeValue(g_RdmFixtureProfilesLocation);
    poProgramSettings settings = GetShownSettings();
    settings.WritePathsPage(*m_Config);
    m_Config->Flush();
    // Only the path fields are taken over. Copying the whole object would also adopt edits on
    // other pages that have not been saved yet.
    m_Settings.m_FixtureLibraryLocation = settings.m_FixtureLibraryLocation;
    m_Settings.m_CustomFixtureLibraryLocation = settings.m_CustomFixtureLibraryLocation;
    m_Settings.m_DefaultLayoutLocation = settings.m_DefaultLayoutLocation;
    m_Settings.m_UseDefaultLayout = settings.m_UseDefaultLayout;
    m_Settings.m_RdmFixtureProfilesLocation = settings.m_RdmFixtureProfilesLocation;
    m_Settings.m_FixtureLibraryEditor = settings.m_FixtureLibraryEditor;
    m_Settings.m_FirmwarePackageLocation = settings.m_FirmwarePackageLocation;
    m_Settings.m_FixtureLibraryServer = settings.m_FixtureLibraryServer;
    g_DefaultLayoutLocation = settings.m_DefaultLayoutLocation;
    g_UseDefaultLayout = settings.m_UseDefaultLayout;
}

// Before the radio box exists, the first choice is assumed, as in PublishReachableNetworks.
std::vector<uint32_t> poSettingsDialog::GetInterfaceBroadcasts() const
{
    return m_Interfaces.GetInterfaceBroadcasts(m_NetworkInterfaceBox ? m_NetworkInterfaceBox->GetSelection() : 0);
}

// Reads the interfaces again and publishes the reachable networks right after, so that these
// follow the new list. The result tells whether the list changed.
bool poSettingsDialog::ReadNetworkInterfaces()
{
    const bool changed = m_Interfaces.Read();
    PublishReachableNetworks();
    return changed;
}

// Works out the networks for the selected interface and compares them with those poNetworkItem
// holds, so SetHostNetworks is called only for a real difference. Addresses and masks are parallel
// lists and are replaced together.
void poSettingsDialog::PublishReachableNetworks() const
{
    const int selection = m_NetworkInterfaceBox ? m_NetworkInterfaceBox->GetSelection() : 0;
    std::vector<uint32_t> addresses;
    std::vector<uint32_t> masks;
    m_Interfaces.GetReachableNetworks(selection, &addresses, &masks);
    std::vector<uint32_t> oldAddresses;
    std::vector<uint32_t> oldMasks;
    poNetworkItem::GetHostNetworks(&oldAddresses, &oldMasks);
    if (addresses != oldAddresses || masks != oldMasks)
        poNetworkItem::SetHostNetworks(addresses, masks);
}

// Returns true only when the target list really changed. An equal list is left in place, so
// repeated calls do not replace it needlessly.
bool poSettingsDialog::UpdateBroadcastAddresses()
{
    if (!m_NetworkInterfaceBox)
        return false;
    // The chosen interface's own network is reachable, loopback too.
    PublishReachableNetworks();
    // The new list is complete before it replaces the old one in one step.
    const wxArrayString targets = m_Interfaces.BuildTargets(m_NetworkInterfaceBox->GetSelection());
    if (targets == g_BroadcastAddresses)
        return false;
    SetBroadcastAddresses(targets);
    return true;
}

bool poSettingsDialog::UpdateNetworkInterfaces()
{
    // Both steps are kept in variables because the second must run even when the first reports a
    // change; joined directly with ||, it would be skipped. The interfaces come first, as the
    // targets are built from them.
    const bool interfacesChanged = ReadNetworkInterfaces();
    const bool targetsChanged = UpdateBroadcastAddresses();
    return interfacesChanged || targetsChanged;
}

// Makes a new radio box for the current interfaces and puts it in the old one's place. The old box
// stays alive until its selection has been read, and also serves ReadNetworkInterfaces while the
// list is refreshed.
void poSettingsDialog::RebuildInterfaceChoice()
{
    if (!m_NetworkPage || !m_NetworkPageSizer || !m_NetworkInterfaceBox)
        return;
    ReadNetworkInterfaces();
    wxRadioBox* old = m_NetworkInterfaceBox;
    m_NetworkInterfaceBox = NewInterfaceBox(m_NetworkPage);
    m_NetworkPageSizer->Replace(old, m_NetworkInterfaceBox);
    const int selection = old->GetSelection();
    // The index is kept if the new box still has it, else the first choice is taken: with three
    // entries left, index 3 becomes 0.
    m_NetworkInterfaceBox->SetSelection(
        selection >= 0 && static_cast<unsigned>(selection) < m_NetworkInterfaceBox->GetCount() ? selection
                                                                                               : 0);
    // Replace takes the old box out of the sizer but does not delete the window, so it is
    // destroyed here; Layout then positions the new one.
    old->Destroy();
    m_NetworkPage->Layout();
}

void poSettingsDialog::OnClose(wxCloseEvent&)
{
    // Saving must come before hiding. Show also runs StorePaths and refills the password, which
    // overwrite fields from the globals; in the other order, paths and a password just typed would
    // be lost. The event is handled here without destroying the window, so the dialog can be shown
    // again.
    SavePages();
    Show(false);
}

void poSettingsDialog::OnBrowseFixtureLibrary(wxCommandEvent&)
{
    // An empty result means that nothing was chosen, so neither the field nor the library changes.
    const wxString path =
        luPrompt::Get().SelectFile(this, _("Select a fixture.txt file"), "", "",
                                   "fixture.txt (fixture.txt)|*.txt", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    m_LibraryText->ChangeValue(path);
    // The library is switched right away, not when the dialog closes. The other path is passed
    // from its global, so text typed into the custom field but not yet saved is not used.
    poFixtureLibrary::UsePaths(path, g_CustomFixtureLibraryLocation);
}

void poSettingsDialog::OnBrowseCustomLibrary(wxCommandEvent&)
{
    const wxString path = luPrompt::Get().SelectFile(this, _("Select a .txt file"), "", "", "* (*.txt)|*.txt",
                                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    m_CustomLibraryText->ChangeValue(path);
    // The counterpart of the handler above: the main library stays as its global has it and only
    // the custom path is new.
    poFixtureLibrary::UsePaths(g_FixtureLibraryLocation, path);
}

void poSettingsDialog::OnBrowseDefaultLayout(wxCommandEvent&)
{
    const wxString path = luPrompt::Get().SelectFile(
        this, _("Select file"), "", "", "Default layout (*.pqm)|*.pqm", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        m_DefaultLayoutText->ChangeValue(path);
}

// Changes the text field only. The path reaches the global and the store when the dialog closes
// and SavePages runs.
void poSettingsDialog::OnBrowseRdmProfiles(wxCommandEvent&)
{
    const wxString path =
        luPrompt::Get().SelectFile(this, _("Select file"), "", "", "RDM Fixture Profiles (*.rqv)|*.rqv",
                                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        m_RdmProfilesText->ChangeValue(path);
}

void poSettingsDialog::OnBrowseLibraryEditor(wxCommandEvent&)
{
    const wxString path = luPrompt::Get().SelectFile(this, _("Select the fixture library editor"), "", "",
                                                     _("Programs (*)|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        m_LibraryEditorText->ChangeValue(path);
}

void poSettingsDialog::OnSaveCurrentLayout(wxCommandEvent&)
{
    // A layout file has the form of a show file: choosing a show's name
    // would replace the show with a file that holds only the arrangement,
    // so that is asked like any other replacement.
    luSavePath::Request request;
    request.m_Parent = this;
    request.m_Message = _("Save current Layout");
    request.m_Wildcard = "Default layout (*.pqm)|*.pqm";
    request.m_Extension = poShowFile::kExtension;
    request.m_FailureMessage = _("The layout could not be saved to\n%s");
    const wxString path = luSavePath::Ask(request);
    if (path.empty())
        return;
    wxXmlDocument document;
    // SetRoot hands the node to the document, which deletes it together with its children, so
    // nothing is freed here.
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, poShowFile::kRoot);
    root->AddAttribute("version", poShowFile::kVersion);
    document.SetRoot(root);
    // Passing root as parent already inserts the node below it. The layout writer then fills it;
    // when none is set, the file holds an empty element.
    wxXmlNode* current = new wxXmlNode(root, wxXML_ELEMENT_NODE, "CurrentLayout");
    if (m_LayoutWriter)
        m_LayoutWriter(current);
    // The field takes the new path only if the file was written, so a failed save leaves the
    // earlier default layout in place.
    if (luSavePath::Write(request, path,
                          [&document](const wxString& to) { return poShowFile::Save(document, to); }))
        m_DefaultLayoutText->ChangeValue(path);
}

// Serves both swatches, and the event's id picks the button. The dialog opens with the colour
// shown now, and anything but OK leaves it unchanged.
void poSettingsDialog::OnColourButton(wxCommandEvent& event)
{
    wxBitmapButton* button =
        event.GetId() == poID_GRID_COLOUR ? m_GridColourButton : m_BackgroundColourButton;
    wxColourData data;
    data.SetColour(button == m_GridColourButton ? m_GridColour : m_BackgroundColourValue);
    wxColourDialog dialog(this, &data);
    if (luPrompt::Get().ShowModal(&dialog) == wxID_OK)
        PaintSwatch(button, dialog.GetColourData().GetColour());
}

// Only the swatch and its recorded colour are reset here; like a chosen colour, the default is
// stored when the dialog closes.
void poSettingsDialog::OnDefaultColour(wxCommandEvent& event)
{
    if (event.GetId() == poID_GRID_COLOUR_DEFAULT)
        PaintSwatch(m_GridColourButton, kDefaultGridColour);
    else
        PaintSwatch(m_BackgroundColourButton, kDefaultBackgroundColour);
}
