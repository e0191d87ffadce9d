/*
 * Shows and controls the selected fixture in a notebook of parameter, test and RDM pages.
 * SetFixture chooses the fixture; a change of library fixture rebuilds the pages, otherwise the
 * existing rows only take new values. Pages are built when first needed, and their parameter rows
 * are gathered in m_Rows, which the Basic page's buttons work on together with the selected
 * fixtures. The Test page runs either its own address test, advanced by OnTick, or tests that the
 * fixtures run themselves. m_TestState (0 none, 1 running, 2 address test paused) and m_TestKind
 * tell which one the buttons act on.
 */
#include "common/Views/ControlPanel/poControlPanelFixture.h"

#include "Library/Controls/luFlowSizer.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "Platform/luToolkitSize.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Views/ControlPanel/poControlPanelGroupedParameter.h"
#include "common/Views/ControlPanel/poControlPanelIntensityParameter.h"
#include "common/Views/ControlPanel/poControlPanelPanTiltParameter.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/ControlPanel/poFixtureRowPlan.h"
#include "common/Views/ControlPanel/poPageContent.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelFixture, wxPanel);

wxBEGIN_EVENT_TABLE(poControlPanelFixture, wxPanel)
    EVT_BUTTON(poControlPanelFixture::ID_RELEASE, poControlPanelFixture::OnRelease)
    EVT_BUTTON(poControlPanelFixture::ID_ON, poControlPanelFixture::OnSwitchOn)
    EVT_BUTTON(poControlPanelFixture::ID_GRAB, poControlPanelFixture::OnGrab)
    EVT_BUTTON(poControlPanelFixture::ID_LOCK, poControlPanelFixture::OnLock)
    EVT_BUTTON(poControlPanelFixture::ID_RUN, poControlPanelFixture::OnRunMacro)
    EVT_BUTTON(poControlPanelFixture::ID_START, poControlPanelFixture::OnStartTest)
    EVT_BUTTON(poControlPanelFixture::ID_STOP, poControlPanelFixture::OnStopTest)
    EVT_BUTTON(poControlPanelFixture::ID_PAUSE, poControlPanelFixture::OnPauseTest)
    EVT_BUTTON(poControlPanelFixture::ID_PREVIOUS, poControlPanelFixture::OnPreviousFixture)
    EVT_BUTTON(poControlPanelFixture::ID_NEXT, poControlPanelFixture::OnNextFixture)
    EVT_SLIDER(poControlPanelFixture::ID_SPEED, poControlPanelFixture::OnSpeedChanged)
    EVT_CHECKBOX(poControlPanelFixture::ID_INVERT, poControlPanelFixture::OnInvertTest)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, poControlPanelFixture::OnPageChanged)
    EVT_UPDATE_UI(wxID_ANY, poControlPanelFixture::OnUpdateUI)
wxEND_EVENT_TABLE()

namespace
{
// Indexed by page number, so the order here must match the page constants.
const char* const kPageLabels[] = {"Basic", "Colour", "Beam", "Extra", "Test", "RDM"};
// Parameters 0 to 511 get check boxes with identifiers of their own; from 512 on the boxes take
// wxID_ANY, so the skip and repeat ranges do not run past their room.
const int kMaxRangedParameters = 512;
// The width at which the Test page's long label goes on in a second line.
const int kInvertLabelWidth = 200;

wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& text, int flags, int border)
{
    // Escaped, because an ampersand in a parameter's name would otherwise be taken as a mnemonic
    // mark and not be shown.
    wxStaticText* label = new wxStaticText(parent, wxID_STATIC, wxControl::EscapeMnemonics(text), wxDefaultPosition, wxDefaultSize, 0,
                                           "staticText");
    label->SetForegroundColour(GetLightGreyColour());
    label->SetFont(GetBoldFont());
    sizer->Add(label, 0, flags, border);
    return label;
}

// Touches the control only where something differs, so that calls repeated on every tick do not
// repaint an unchanged label. GetLabelText and SetLabelText both deal in plain text, so a name
// with an ampersand compares equal to itself.
void SetLabelIfChanged(wxStaticText* text, const wxString& label, const wxColour& colour)
{
    if (text->GetLabelText() != label)
        text->SetLabelText(label);
    if (text->GetForegroundColour() != colour)
    {
        text->SetForegroundColour(colour);
        text->Refresh();
    }
}
} // namespace

namespace
{
const int kLeastNotebookWidth = 140;
const int kLeastNotebookHeight = 140;
} // namespace

poControlPanelFixture::poControlPanelFixture() = default;

poControlPanelFixture::poControlPanelFixture(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL, "panel")
{
    // At once the size the host will give it (not as a least size), so
    // that the pages built before the host's layout are not squeezed into
    // a few pixels (see BuildPage).
    SetSize(parent->GetClientSize());
    // The program sends update-UI events only to windows that ask (see
    // poPoltrav4App::OnInit); the row buttons follow their levels on them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    SetForegroundColour(parent->GetForegroundColour());
    SetBackgroundColour(parent->GetBackgroundColour());
    m_TitleText = new wxStaticText(this, wxID_STATIC, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    m_TitleText->SetForegroundColour(GetForegroundColour());
    m_TitleText->SetFont(GetBoldFont());
    m_Notebook = new wxNotebook(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    m_Notebook->SetForegroundColour(GetForegroundColour());
    m_Notebook->SetBackgroundColour(GetBackgroundColour());
    for (int i = 0; i < PageCount; ++i)
    {
        m_Pages[i] = new wxPanel(m_Notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
        // The RDM page is made with the others but stays hidden and outside the notebook until
        // UpdateRdmPage finds a device for it.
        if (i == PageRdm)
            m_Pages[i]->Hide();
        else
            m_Notebook->AddPage(m_Pages[i], wxGetTranslation(kPageLabels[i]), false);
    }
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_Sizer);
    // A pane smaller than the title and the notebook scrolls: the toolkit
    // never gets the notebook, its tabs' scroll arrows nor a page's scroll
    // bars below their least size (the notebook's least size as the toolkit
    // draws its tabs and a page's two scroll bars, with room to spare).
    m_Notebook->SetMinSize(wxSize(kLeastNotebookWidth, kLeastNotebookHeight));
    SetScrollRate(10, 10);
}

poControlPanelFixture::~poControlPanelFixture()
{
    // The rows' controls are bound to the rows: the windows go first.
    for (wxPanel* page : m_Pages)
    {
        if (page)
            page->DestroyChildren();
    }
    DeleteRows();
}

// Deletes the row objects, not their windows. Both callers destroy the page controls first, since
// those are bound to the rows. The marks are cleared through m_PlannedLibFixture, so that library
// fixture must still exist at this point.
void poControlPanelFixture::DeleteRows()
{
    poFixtureRowPlan::ClearMarks(m_PlannedLibFixture);
    m_PlannedLibFixture = nullptr;
    for (poControlPanelParameter* row : m_Rows)
        delete row;
    m_Rows.clear();
    // Points to one of the rows just deleted, so it is only reset.
    m_PanTiltRow = nullptr;
}

// Without a fixture the first selected one in the pool is taken, and if there is none the pages
// end up empty. Returns true if the pages were rebuilt, false if the existing controls were only
// brought up to date.
bool poControlPanelFixture::SetFixture(poFixture* fixture)
{
    poLibFixture* previous = m_LibFixture;
    if (!fixture && g_Pool)
        fixture = dynamic_cast<poFixture*>(g_Pool->FindFirstSelected("GenericDescription==Fixture"));
    m_ShownFixture = fixture;
    m_LibFixture = fixture ? fixture->GetLibFixtureForEdit() : nullptr;
    // Only a running address test ends when the panel is given a fixture. A paused one (state 2)
    // is kept, so that the user can look at another fixture and come back to it, unless the
    // library fixture changes and RebuildPages ends it.
    if (m_TestState == 1 && m_TestKind == TestAddress)
    {
        m_TestState = 0;
        m_AddressTest.Stop();
    }
    // The library fixture is compared, not the fixture: two fixtures with the same one have the
    // same rows, so moving between them needs new values but no new controls.
    if (m_LibFixture != previous)
    {
        RebuildPages();
        return true;
    }
    UpdateTitle();
    for (poControlPanelParameter* row : m_Rows)
        row->UpdateFromFixture(fixture, this);
    UpdateTestButtons(fixture);
    UpdateRdmPage();
    return false;
}

// Drops the pointers the panel holds to an object that is going away; null stands for all of them.
void poControlPanelFixture::ForgetObject(const wxObject* object)
{
    if (!object)
    {
        // The show was emptied: every fixture is gone.
        const std::vector<poFixture*> fixtures = m_AddressTest.GetFixtures();
        // A copy of the list is walked, because each inner call makes the address test forget one
        // of its fixtures.
        for (poFixture* fixture : fixtures)
            ForgetObject(fixture);
        // Still set only if the shown fixture was not in the address test; otherwise the loop
        // above has already forgotten it.
        if (m_ShownFixture)
            ForgetObject(m_ShownFixture);
        if (m_RdmPanel)
            m_RdmPanel->ForgetObject(nullptr);
        // Nor do its rows keep the library modes they were built from: the
        // library may go next (a new one, or the program closing).
        m_LibFixture = nullptr;
        RebuildPages();
        return;
    }
    if (m_RdmPanel)
        m_RdmPanel->ForgetObject(object);
    if (object == static_cast<const wxObject*>(m_ShownFixture))
    {
        m_ShownFixture = nullptr;
        m_TitleText->SetLabel(wxEmptyString);
    }
    // Matched by address only: the fixture may be half destroyed already.
    for (poFixture* fixture : m_AddressTest.GetFixtures())
    {
        if (object != static_cast<const wxObject*>(fixture))
            continue;
        // When Forget returns true the test is over and the page goes back to its idle look.
        // Otherwise the test goes on with the fixtures left, and only its status line is renewed.
        if (m_AddressTest.Forget(fixture) && m_TestKind == TestAddress)
        {
            m_TestState = 0;
            if (m_TestStatusText)
            {
                SetLabelIfChanged(m_TestStatusText, "No Test Running", GetLightGreyColour());
                SetTestButtons(false);
            }
        }
        else if (m_TestKind == TestAddress && m_TestState != 0 && m_TestStatusText)
            m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
        // The loop has to end here, since Forget works on the list being walked.
        break;
    }
}

void poControlPanelFixture::UpdateTitle()
{
    if (!m_ShownFixture)
        return;
    // Fixture 12 named Spot reads "12 Spot". The name is appended after formatting, so a percent
    // sign in it is not read as a format.
    m_TitleText->SetLabelText(wxString::Format("%u ", m_ShownFixture->GetFixtureId()) + m_ShownFixture->GetName());
}

// Several requests made before the event loop comes round give one rebuild. Putting it off also
// lets the handler of a page's control ask for it: a rebuild at once would destroy that control
// while its handler still runs.
void poControlPanelFixture::RequestRebuild()
{
    if (m_RebuildRequested)
        return;
    m_RebuildRequested = true;
    CallAfter(
        [this]
        {
            // Cleared before the rebuild, so that a request made during it is not lost but leads
            // to another.
            m_RebuildRequested = false;
            RebuildAndLayout();
        });
}

void poControlPanelFixture::RebuildAndLayout()
{
    RebuildPages();
    Layout();
}

// Throws away the contents of all pages and builds only the one in front. The order matters: the
// test ends first, then the windows go, then the rows they are bound to, and only then is anything
// new made.
void poControlPanelFixture::RebuildPages()
{
    ++m_RebuildCount;
    if (m_TestState != 0)
    {
        if (m_TestKind == TestAddress)
            m_AddressTest.Stop();
        // For tests the fixtures run themselves only the page's record is reset; the tests go on,
        // and AdoptFixtureTests can pick them up again.
        m_TestState = 0;
    }
    for (int i = 0; i < PageCount; ++i)
    {
        m_Pages[i]->SetSizer(nullptr);
        m_Pages[i]->DestroyChildren();
        m_PageBuilt[i] = false;
    }
    // These all pointed to controls destroyed above. The other methods take null to mean that the
    // page is not built, so none of them may be left set.
    m_MacroChoice = nullptr;
    m_TestChoice = nullptr;
    m_SpeedSlider = nullptr;
    m_SpeedText = nullptr;
    m_TestStatusText = nullptr;
    m_RdmPanel = nullptr;
    m_SkipBoxes.clear();
    m_RepeatBoxes.clear();
    DeleteRows();
    // With no library fixture the pages stay empty, and UpdateRdmPage takes the RDM page out of
    // the notebook.
    if (!m_LibFixture)
    {
        UpdateRdmPage();
        return;
    }
    // False detaches the title and the notebook without deleting them; both are added again below.
    m_Sizer->Clear(false);
    UpdateTitle();
    m_Sizer->Add(m_TitleText, 0, wxALIGN_CENTER, 0);
    m_Sizer->Add(m_Notebook, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // The notebook takes its size now: the page built next is laid out in
    // it.
    Layout();
    const int shown = m_Notebook->GetSelection();
    // The remaining pages wait for OnPageChanged or BuildAllPages. With no page selected yet, the
    // Basic page is built.
    BuildPage(shown == wxNOT_FOUND ? PageBasic : shown);
    ShowFixtureLevels();
    UpdateRdmPage();
    SetAutoLayout(true);
    FitInside();
    Layout();
}

void poControlPanelFixture::ShowFixtureLevels()
{
    if (!m_ShownFixture)
        return;
    for (poControlPanelParameter* row : m_Rows)
        row->UpdateFromFixture(m_ShownFixture, this);
    // The shown fixture is running a test. The Test page is built for it even if another page is
    // in front, because the status text used below exists only then. BuildPage does nothing if the
    // page is already there.
    if (!m_ShownFixture->GetTestText().empty())
    {
        BuildPage(PageTest);
        SetTestButtons(true);
        m_TestStatusText->SetForegroundColour(*wxRED);
        UpdateTestButtons(m_ShownFixture);
    }
}

void poControlPanelFixture::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Page changes travel up the window tree, so one from a notebook inside a page would arrive
    // here too, with an index that means nothing for m_Pages.
    if (event.GetEventObject() != m_Notebook || !m_LibFixture)
        return;
    const int page = event.GetSelection();
    if (page >= 0 && page < PageCount && !m_PageBuilt[page])
    {
        // BuildPage appends to m_Rows, so the rows from this index on are the new ones; the
        // earlier rows already show their state.
        const size_t first = m_Rows.size();
        BuildPage(page);
        // The new rows show the shown fixture's state.
        for (size_t i = first; i < m_Rows.size(); ++i)
            m_Rows[i]->UpdateFromFixture(m_ShownFixture, this);
    }
}

// The Basic page's buttons act on every row, also on those of pages not opened yet. Their handlers
// call this first, so that no parameter is left out because its page was not looked at. The RDM
// page is passed over while there is no device to show.
void poControlPanelFixture::BuildAllPages()
{
    if (!m_LibFixture)
        return;
    for (int i = 0; i < PageCount; ++i)
    {
        if (m_PageBuilt[i] || (i == PageRdm && !ShownRdmDevice()))
            continue;
        const size_t first = m_Rows.size();
        BuildPage(i);
        for (size_t row = first; row < m_Rows.size(); ++row)
            m_Rows[row]->UpdateFromFixture(m_ShownFixture, this);
    }
}

void poControlPanelFixture::BuildPage(int index)
{
    if (index < 0 || index >= PageCount || m_PageBuilt[index] || !m_LibFixture)
        return;
    // Set before the controls are made, so that a call coming back here during the work returns at
    // once.
    m_PageBuilt[index] = true;
    // The toolkit sizes a notebook's pages only when it lays the notebook
    // out, later; until then a new page has a few pixels, and rows laid
    // out in them would reach the toolkit with buttons and sliders of
    // negative width. The page starts at the room the notebook has for it.
    const wxSize room = m_Notebook->GetClientSize() - m_Notebook->CalcSizeFromPage(wxSize(0, 0));
    // The room is the notebook's client size less what its tabs and borders take: 300 x 400 less 8
    // x 30 leaves 292 x 370. Width and height grow separately and do not shrink, so a page of 10 x
    // 500 becomes 292 x 500.
    if (room.x > m_Pages[index]->GetSize().x || room.y > m_Pages[index]->GetSize().y)
        m_Pages[index]->SetSize(wxSize(std::max(room.x, m_Pages[index]->GetSize().x),
                                       std::max(room.y, m_Pages[index]->GetSize().y)));
    wxScrolledWindow* content = poPageContent::Create(m_Pages[index], GetForegroundColour(), GetBackgroundColour());
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    if (index == PageBasic)
        BuildBasicPage(content, sizer);
    else if (index == PageRdm)
    {
        m_RdmPanel = new poControlPanelRdmDevice(content, 1);
        // The device is asked for again here, since the page may be built from OnPageChanged or
        // BuildAllPages as well as from UpdateRdmPage.
        if (poRdmDevice* device = ShownRdmDevice())
            m_RdmPanel->SetRdmDevice(device);
        sizer->Add(m_RdmPanel, 1, wxEXPAND | wxALL, 0);
    }
    else if (index == PageTest)
        BuildTestPage(content, sizer);
    else
        AddRows(index, content, sizer);
    poPageContent::Finish(m_Pages[index], content, sizer);
}

void poControlPanelFixture::BuildBasicPage(wxWindow* content, wxBoxSizer* sizer)
{
    AddLabel(content, sizer, _("Control"), 0, 0);
    // The buttons share the page's width, going on in a second line where
    // it is too narrow for their labels side by side.
    luFlowSizer* buttons = new luFlowSizer;
    const std::pair<int, const char*> kButtons[] = {
        {ID_RELEASE, "Release"}, {ID_ON, "On"}, {ID_GRAB, "Grab"}, {ID_LOCK, "Lock"}};
    for (const auto& button : kButtons)
    {
        wxButton* made = new wxButton(content, button.first, wxGetTranslation(button.second), wxDefaultPosition,
                                      wxSize(20, 20));
        // 20 high as made, never narrower than its label.
        made->SetMinSize(wxSize(luToolkitSize::GetLeastSize(made).x, 20));
        buttons->Add(made, 1, wxEXPAND, 0);
    }
    sizer->Add(buttons, 0, wxEXPAND, 0);
    AddLabel(content, sizer, _("Macros"), wxTOP, 5);
    luFlowSizer* macros = new luFlowSizer;
    m_MacroChoice = new wxChoice(content, ID_MACRO_CHOICE, wxDefaultPosition, wxDefaultSize,
                                 m_LibFixture->GetMacroNames(), 0, wxDefaultValidator, "choice");
    // The first macro is chosen at once, so that Run works without a choice being made. An empty
    // list keeps no selection, and OnRunMacro then does nothing.
    if (m_MacroChoice->GetCount() > 0)
        m_MacroChoice->SetSelection(0);
    macros->Add(m_MacroChoice, 1, wxEXPAND, 0);
    macros->Add(new wxButton(content, ID_RUN, _("Run")), 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(macros, 0, wxEXPAND, 0);
    AddRows(PageBasic, content, sizer);
}

// Makes the rows of one page; the page's index serves as the parameter category. The plan decides
// which parameters share a row and of which kind it is.
void poControlPanelFixture::AddRows(int category, wxWindow* content, wxBoxSizer* sizer)
{
    // Kept apart from m_LibFixture, which SetFixture has already changed by the time DeleteRows
    // clears the marks of the old plan.
    m_PlannedLibFixture = m_LibFixture;
    for (const poFixtureRowPlan::Row& plan : poFixtureRowPlan::Plan(m_LibFixture, category))
    {
        poControlPanelParameter* row = nullptr;
        switch (plan.m_Kind)
        {
        case poFixtureRowPlan::Row::Intensity:
            row = new poControlPanelIntensityParameter(content, plan.m_Parameter, plan.m_Fine, plan.m_Index);
            break;
        case poFixtureRowPlan::Row::PanTilt:
            m_PanTiltRow = new poControlPanelPanTiltParameter(content, m_LibFixture);
            row = m_PanTiltRow;
            break;
        case poFixtureRowPlan::Row::Grouped:
            row = new poControlPanelGroupedParameter(content, m_LibFixture, plan.m_Group, this);
            break;
        default:
            row = new poControlPanelParameter(content, plan.m_Parameter, plan.m_Fine, plan.m_Index);
            break;
        }
        // The row belongs to m_Rows even if it makes no controls; it then shows nothing but still
        // takes part in release, grab and lock. The controls belong to the page's content window.
        m_Rows.push_back(row);
        if (wxSizer* rowSizer = row->CreateControls(content))
            sizer->Add(rowSizer, 0, wxEXPAND, 0);
    }
}

void poControlPanelFixture::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    UpdateRowButtons();
}

void poControlPanelFixture::UpdateRowButtons()
{
    for (poControlPanelParameter* row : m_Rows)
        row->UpdateButton(false);
}

// --- RDM page --------------------------------------------------------------

poRdmDevice* poControlPanelFixture::ShownRdmDevice() const
{
    poFixtureRdmDevice* matched = m_ShownFixture ? m_ShownFixture->GetRdmDevice() : nullptr;
    // Null if no fixture is shown, if no device is matched to it, or if the matched object is not
    // a poRdmDevice.
    return matched ? dynamic_cast<poRdmDevice*>(matched->GetDeviceObject()) : nullptr;
}

// Brings the RDM page in line with the shown fixture: in the notebook with the fixture's device,
// or taken out and emptied when there is none.
void poControlPanelFixture::UpdateRdmPage()
{
    luTrace("SetRDMFixtures\n");
    // The RDM page is the last one, so the count alone tells whether it is in: five pages without
    // it, six with it.
    const bool inNotebook = m_Notebook->GetPageCount() > static_cast<size_t>(PageRdm);
    poRdmDevice* device = m_LibFixture ? ShownRdmDevice() : nullptr;
    if (!device)
    {
        luTrace("RDM Device == NULL\n");
        if (!inNotebook)
            return;
        luTrace("Remove Page\n");
        // Another page is brought to the front first, so that the notebook does not lose the page
        // it is showing. The page change this causes builds the Basic page if that has not been
        // done.
        if (m_Notebook->GetSelection() == PageRdm)
            m_Notebook->SetSelection(PageBasic);
        // RemovePage leaves the window alive, unlike DeletePage, so that the same panel can be
        // inserted again later.
        m_Notebook->RemovePage(PageRdm);
        m_Pages[PageRdm]->Hide();
        // The panel goes with the page's content, so that nothing keeps the
        // device.
        m_Pages[PageRdm]->SetSizer(nullptr);
        m_Pages[PageRdm]->DestroyChildren();
        m_RdmPanel = nullptr;
        m_PageBuilt[PageRdm] = false;
        return;
    }
    luTrace("RDM Device != NULL\n");
    if (!inNotebook)
    {
        luTrace("Add Page\n");
        m_Pages[PageRdm]->SetSizer(nullptr);
        m_Pages[PageRdm]->DestroyChildren();
        m_RdmPanel = nullptr;
        m_PageBuilt[PageRdm] = false;
        // The toolkit switches only to a page whose window is shown.
        m_Pages[PageRdm]->Show();
        m_Notebook->InsertPage(PageRdm, m_Pages[PageRdm], wxGetTranslation(kPageLabels[PageRdm]), false);
    }
    if (!m_PageBuilt[PageRdm])
        BuildPage(PageRdm);
    // A page that was already built may still show the device of the fixture before.
    if (m_RdmPanel)
        m_RdmPanel->SetRdmDevice(device);
}

void poControlPanelFixture::OnRdmDeviceResponse(poRdmDevice* device, const poRdmDeviceResponseEvent& response)
{
    // Answers are dropped if they come from a device other than the shown one, or while another
    // page is in front.
    if (!m_RdmPanel || !device || device != ShownRdmDevice() || m_Notebook->GetSelection() != PageRdm)
        return;
    m_RdmPanel->HandleRdmResponse(device, response);
}

// --- Basic page ------------------------------------------------------------

void poControlPanelFixture::ReleaseSelection()
{
    const int fade = poControlPanelParameter::ControlFadeTime();
    for (poControlPanelParameter* row : m_Rows)
        row->ShowReleased();
    for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
        fixture->ApplyParameterAction(ParameterActionRelease, -1, -1, fade);
}

void poControlPanelFixture::OnRelease(wxCommandEvent&)
{
    BuildAllPages();
    // A test is ended before the release, since it could otherwise go on setting levels
    // afterwards. OnStopTest does not read its event, so one made up here will do.
    if (m_TestState != 0)
    {
        wxCommandEvent stop(wxEVT_BUTTON, ID_STOP);
        OnStopTest(stop);
    }
    ReleaseSelection();
}

void poControlPanelFixture::OnSwitchOn(wxCommandEvent&)
{
    BuildAllPages();
    const int fade = poControlPanelParameter::ControlFadeTime();
    // The rows show the defaults at once; the fixtures go there in the fade time.
    for (poControlPanelParameter* row : m_Rows)
        row->ShowDefault();
    for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
        fixture->ApplyParameterAction(ParameterActionDefault, -1, LayerControl, fade);
}

// Takes the live output of the first selected fixture into the rows. A level of -1, or a parameter
// the fixture does not have, leaves the row as it is.
void poControlPanelFixture::OnGrab(wxCommandEvent&)
{
    BuildAllPages();
    poFixture* first = g_Pool ? dynamic_cast<poFixture*>(g_Pool->FindFirstSelected("GenericDescription==Fixture"))
                              : nullptr;
    if (!first)
        return;
    for (poControlPanelParameter* row : m_Rows)
    {
        // A row that is already controlled keeps the value the user gave it.
        if (row->IsControlled())
            continue;
        poFixtureParameter* parameter = first->FindParameterByLibParameter(row->GetLibParameter());
        const int level = parameter ? parameter->GetLiveUniverseLevel() : -1;
        if (level != -1)
            row->ShowLiveLevel(level, this);
    }
}

// Locks each selected fixture, then sets the rows to the live levels of the first one. Unlike
// OnGrab it includes rows that are already controlled.
void poControlPanelFixture::OnLock(wxCommandEvent&)
{
    BuildAllPages();
    const std::vector<poFixture*> selected = poControlPanelParameter::SelectedFixtures();
    for (poFixture* fixture : selected)
    {
        fixture->LockParameters();
        fixture->UpdateStatus();
    }
    // Needed before selected.front() below, which has no meaning on an empty list.
    if (selected.empty())
        return;
    for (poControlPanelParameter* row : m_Rows)
    {
        poFixtureParameter* parameter = selected.front()->FindParameterByLibParameter(row->GetLibParameter());
        const int level = parameter ? parameter->GetLiveUniverseLevel() : -1;
        if (level != -1)
            row->SetValue(level, this);
    }
}

void poControlPanelFixture::OnRunMacro(wxCommandEvent&)
{
    if (!m_MacroChoice || m_MacroChoice->GetCount() == 0 || m_MacroChoice->GetSelection() == wxNOT_FOUND)
        return;
    const wxString name = m_MacroChoice->GetString(m_MacroChoice->GetSelection());
    // Counts the selected fixtures, so that RunDelay can give each its own start delay from its
    // place in the selection: 0 for the first, 1 for the second and so on.
    int k = 0;
    for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
        fixture->RunMacro(name, RunDelay(k++), LayerMacro);
}

// --- Test page -------------------------------------------------------------

wxButton* poControlPanelFixture::FindButton(int id) const
{
    // Null until the Test page has been built, which is why most callers check the result.
    return m_Pages[PageTest] ? dynamic_cast<wxButton*>(m_Pages[PageTest]->FindWindow(id)) : nullptr;
}

wxCheckBox* poControlPanelFixture::GetSkipBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_SkipBoxes.size()) ? m_SkipBoxes[index] : nullptr;
}

wxCheckBox* poControlPanelFixture::GetRepeatBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_RepeatBoxes.size()) ? m_RepeatBoxes[index] : nullptr;
}

int poControlPanelFixture::SpeedValue() const
{
    // Without the page's slider the speed is 50, the value the slider also starts with.
    return m_SpeedSlider ? m_SpeedSlider->GetValue() : 50;
}

void poControlPanelFixture::BuildTestPage(wxWindow* content, wxBoxSizer* sizer)
{
    AddLabel(content, sizer, _("Select Test"), wxLEFT, 5);
    wxArrayString tests;
    // The order is fixed, since StartFixtureTest works from the position: 0 is the address test, 1
    // all parameters, and the library's tests follow from 2.
    tests.Add("Address Test");
    tests.Add("All Parameters (Except Skipped)");
    if (g_FixtureLibrary)
        WX_APPEND_ARRAY(tests, g_FixtureLibrary->GetTestNames());
    m_TestChoice = new wxChoice(content, ID_TEST_CHOICE, wxDefaultPosition, wxDefaultSize, tests);
    m_TestChoice->SetSelection(0);
    // A long test name is cut at the page's edge rather than make the page
    // scroll sideways.
    luToolkitSize::LetChoiceTextShorten(m_TestChoice);
    m_TestChoice->SetMinSize(wxSize(luToolkitSize::GetLeastSize(m_TestChoice).x, -1));
    sizer->Add(m_TestChoice, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    auto addButtons = [content, sizer](std::initializer_list<std::pair<int, const char*>> buttons)
    {
        luFlowSizer* row = new luFlowSizer;
        for (const auto& button : buttons)
            row->Add(new wxButton(content, button.first, wxGetTranslation(button.second)), 1, wxEXPAND);
        sizer->Add(row, 0, wxEXPAND | wxALL, 4);
    };
    addButtons({{ID_START, "Start"}, {ID_STOP, "Stop"}, {ID_PAUSE, "Pause"}});
    addButtons({{ID_PREVIOUS, "Previous"}, {ID_NEXT, "Next"}});
    for (int id : {ID_STOP, ID_PAUSE, ID_PREVIOUS, ID_NEXT})
        content->FindWindow(id)->Disable();

    AddLabel(content, sizer, _("Speed"), wxEXPAND | wxLEFT | wxTOP, 5);
    // The range keeps the period (101 - speed) * 200 above zero: 200 at speed 100 and 20000 at
    // speed 1.
    m_SpeedSlider = new wxSlider(content, ID_SPEED, 50, 1, 100, wxDefaultPosition, wxDefaultSize,
                                 wxSL_HORIZONTAL, wxDefaultValidator, "slider");
    sizer->Add(m_SpeedSlider, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    m_SpeedText = new wxStaticText(content, wxID_STATIC, "50", wxDefaultPosition, wxSize(100, 15),
                                   wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    m_SpeedText->SetForegroundColour(GetLightGreyColour());
    m_SpeedText->SetFont(GetBoldFont());
    sizer->Add(m_SpeedText, 0, wxEXPAND, 0);
    m_TestStatusText = new wxStaticText(content, wxID_STATIC, "No Test Running", wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    m_TestStatusText->SetForegroundColour(GetLightGreyColour());
    m_TestStatusText->SetFont(GetBoldFont(GetBoldFont().GetPointSize() + 2));
    sizer->Add(m_TestStatusText, 0, wxEXPAND | wxTOP, 4);

    wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(content, header, _("Skip"), wxEXPAND, 0);
    AddLabel(content, header, _("Repeat"), wxEXPAND | wxLEFT, 7);
    sizer->Add(header, 0, wxEXPAND | wxLEFT | wxTOP, 10);

    // Each box reaches its own parameter by index, however many the
    // library fixture has; identifiers are given only where their ranges
    // have room.
    for (int i = 0; i < m_LibFixture->GetParameterCount(); ++i)
    {
        const poLibParameter* parameter = m_LibFixture->GetParameterAt(i);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxCheckBox* skip = new wxCheckBox(content, i < kMaxRangedParameters ? ID_SKIP + i : wxID_ANY,
                                          wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                          "check");
        wxCheckBox* repeat = new wxCheckBox(content, i < kMaxRangedParameters ? ID_REPEAT + i : wxID_ANY,
                                            wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                            wxDefaultValidator, "check");
        skip->SetValue(parameter->m_Skip);
        repeat->SetValue(parameter->m_TestRepeat);
        // The index is captured by value and stays right for the life of the box: the boxes are
        // destroyed in RebuildPages, which also runs when the library fixture changes.
        skip->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { OnSkipCheck(i); });
        repeat->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { OnRepeatCheck(i); });
        row->Add(skip, 0, wxLEFT, 3);
        row->Add(repeat, 0, wxLEFT, 14);
        wxString label = parameter->m_Name;
        if (parameter->m_Fine)
            label += ", Fine";
        // A limit of 255 is not mentioned. A fine parameter named Dimmer with a limit of 200 reads
        // "Dimmer, Fine [Limit @ 200]".
        if (parameter->m_Limit != 255)
            label += wxString::Format(" [Limit @ %d]", parameter->m_Limit);
        AddLabel(content, row, label, wxALIGN_CENTER_VERTICAL | wxLEFT, 15);
        sizer->Add(row, 0, wxEXPAND | wxLEFT, 10);
        // Both lists grow together, one entry for each parameter, so that one index finds the
        // parameter, its skip box and its repeat box.
        m_SkipBoxes.push_back(skip);
        m_RepeatBoxes.push_back(repeat);
    }

    wxBoxSizer* invertRow = new wxBoxSizer(wxHORIZONTAL);
    wxCheckBox* invert = new wxCheckBox(content, ID_INVERT, wxEmptyString);
    // The setting outlives the page. OnInvertTest flips it without reading the box, so the box has
    // to start in step with it.
    invert->SetValue(m_InvertTest);
    invertRow->Add(invert, 0, wxLEFT, 3);
    // In two lines, so that the page fits the control pane at its usual
    // width.
    AddLabel(content, invertRow, _("Invert All Parameters for the Parameter Test"),
             wxALIGN_CENTER_VERTICAL | wxLEFT, 15)
        ->Wrap(kInvertLabelWidth);
    sizer->Add(invertRow, 0, wxEXPAND | wxLEFT | wxTOP, 10);
}

// Previous and Next are disabled even when a test runs, as they serve only a paused address test.
// Callers that need them enable them after this call. Before the Test page is built no button is
// found, and nothing happens.
void poControlPanelFixture::SetTestButtons(bool running)
{
    if (wxButton* start = FindButton(ID_START))
        start->Enable(!running);
    for (int id : {ID_STOP, ID_PAUSE})
    {
        if (wxButton* button = FindButton(id))
            button->Enable(running);
    }
    for (int id : {ID_PREVIOUS, ID_NEXT})
    {
        if (wxButton* button = FindButton(id))
            button->Disable();
    }
}

void poControlPanelFixture::OnStartTest(wxCommandEvent&)
{
    if (!m_TestChoice)
        return;
    const int choice = m_TestChoice->GetSelection();
    if (choice == 0)
        StartAddressTest();
    else
        StartFixtureTest(choice);
    SetTestButtons(true);
    m_TestStatusText->SetForegroundColour(*wxRED);
    Refresh();
}

void poControlPanelFixture::StartAddressTest()
{
    m_TestState = 1;
    m_TestKind = TestAddress;
    // The test gets the selection as it is at this moment, and the slider's present speed.
    m_AddressTest.Start(poControlPanelParameter::SelectedFixtures(), SpeedValue());
    m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
}

void poControlPanelFixture::StartFixtureTest(int choice)
{
    // The page runs one test: an address test still paused on other
    // fixtures ends (its fixture released) rather than wait where no
    // button reaches it any more.
    if (m_AddressTest.GetState() != poFixtureAddressTest::Idle)
        m_AddressTest.Stop();
    m_TestState = 1;
    // A higher speed gives a shorter period: speed 50 gives 51 * 200 = 10200, speed 100 gives 200.
    const int step = (101 - SpeedValue()) * 200;
    for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
    {
        fixture->SetTestPeriod(step);
        // All parameters (choice 1) becomes -1, and the first library test (choice 2) becomes 0.
        fixture->StartTest(choice - 2, step, m_InvertTest);
    }
    if (choice == 1)
    {
        m_TestKind = TestAllParameters;
        // The rows are brought to the values the test starts from. An inverted test mirrors the
        // default on every row, while a normal one leaves controlled rows alone. The status line
        // is not written here; OnTick fetches it from the shown fixture.
        for (poControlPanelParameter* row : m_Rows)
        {
            if (m_InvertTest)
                row->ShowMirroredDefault();
            else if (!row->IsControlled())
                row->ShowDefault();
        }
    }
    else
    {
        m_TestKind = TestLibrary;
        m_TestStatusText->SetLabel(m_TestChoice->GetString(choice));
    }
}

void poControlPanelFixture::OnPauseTest(wxCommandEvent&)
{
    // Adopted first, so that the button also reaches a test the page did not start or lost its
    // record of in a rebuild.
    AdoptFixtureTests();
    if (m_TestState == 0)
        return;
    if (m_TestKind != TestAddress)
    {
        // Each fixture keeps its own pause, so m_TestState stays at 1 for these tests; only the
        // address test uses 2.
        for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
            fixture->TogglePauseTest();
        UpdateTestStatus(nullptr);
        return;
    }
    m_AddressTest.TogglePause();
    const bool paused = m_AddressTest.GetState() == poFixtureAddressTest::Paused;
    m_TestState = paused ? 2 : 1;
    m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
    // Stepping by hand is offered only while the address test is paused.
    for (int id : {ID_PREVIOUS, ID_NEXT})
    {
        if (wxButton* button = FindButton(id))
            button->Enable(paused);
    }
}

void poControlPanelFixture::OnPreviousFixture(wxCommandEvent&)
{
    if (m_TestKind != TestAddress || m_TestState == 0)
        return;
    m_AddressTest.Step(-1);
    m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
}

void poControlPanelFixture::OnNextFixture(wxCommandEvent&)
{
    if (m_TestKind != TestAddress || m_TestState == 0)
        return;
    m_AddressTest.Step(1);
    m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
}

// Brings m_TestState and m_TestKind in line with the tests the selected fixtures are running. The
// button and speed handlers call it before they look at either. If no selected fixture runs a
// test, the state stays as it was.
void poControlPanelFixture::AdoptFixtureTests()
{
    const std::vector<poFixture*> selected = poControlPanelParameter::SelectedFixtures();
    if (m_TestState != 0 && m_TestKind == TestAddress)
    {
        // The page's buttons act on the test its status line shows. While
        // the shown fixture is in the (paused) address test, that is it;
        // when the shown fixtures run a test of their own instead, the
        // address test ends here (its fixture released), so that no test
        // goes on that nothing on the page could stop.
        if (m_ShownFixture && m_AddressTest.Holds(m_ShownFixture))
            return;
        const bool ownTest = std::any_of(selected.begin(), selected.end(),
                                         [this](poFixture* fixture)
                                         { return fixture->GetTestState() != TestIdle && !m_AddressTest.Holds(fixture); });
        if (!ownTest)
            return;
        m_AddressTest.Stop();
        m_TestState = 0;
    }
    for (poFixture* fixture : selected)
    {
        if (fixture->GetTestState() == TestIdle)
            continue;
        m_TestState = 1;
        // Only a leftover address kind has to go. Which of the two fixture kinds is set makes no
        // difference to pause, stop or speed, as they only ask whether it is the address test.
        if (m_TestKind == TestAddress)
            m_TestKind = TestLibrary;
        return;
    }
}

void poControlPanelFixture::OnStopTest(wxCommandEvent&)
{
    AdoptFixtureTests();
    // Remembered, because the page is put back to idle in any case, even if there was nothing to
    // stop.
    const int state = m_TestState;
    m_TestState = 0;
    if (m_TestStatusText)
    {
        m_TestStatusText->SetLabel("No Test Running");
        m_TestStatusText->SetForegroundColour(GetLightGreyColour());
    }
    SetTestButtons(false);
    Refresh();
    if (state == 0)
        return;
    if (m_TestKind == TestAddress)
    {
        // This ends the fixture the test was on as well, so the selection is not released as it is
        // for fixture tests below.
        m_AddressTest.Stop();
        return;
    }
    for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
        fixture->StopTest();
    ReleaseSelection();
}

void poControlPanelFixture::OnSpeedChanged(wxCommandEvent&)
{
    const int speed = SpeedValue();
    m_SpeedText->SetLabel(wxString::Format("%d", speed));
    AdoptFixtureTests();
    if (m_TestState != 1)
        return;
    if (m_TestKind == TestAddress)
        m_AddressTest.SetSpeed(speed);
    else
    {
        // The same formula as in StartFixtureTest, so that a speed means the same whether it is
        // set before the start or during the test.
        for (poFixture* fixture : poControlPanelParameter::SelectedFixtures())
            fixture->SetTestPeriod((101 - speed) * 200);
    }
}

void poControlPanelFixture::OnInvertTest(wxCommandEvent&)
{
    m_InvertTest = !m_InvertTest;
}

void poControlPanelFixture::OnSkipCheck(int index)
{
    poLibParameter* parameter = m_LibFixture ? m_LibFixture->GetParameterAt(index) : nullptr;
    // The flag lives in the library fixture's parameter and not in the page, so BuildTestPage
    // finds it again after a rebuild.
    if (parameter && GetSkipBox(index))
        parameter->m_Skip = GetSkipBox(index)->GetValue();
}

// At most one parameter is left repeating: checking box 2 clears the flag and box of all others.
// The repeated parameter's skip box is disabled, and that of the one before is enabled again.
void poControlPanelFixture::OnRepeatCheck(int index)
{
    poLibParameter* parameter = m_LibFixture ? m_LibFixture->GetParameterAt(index) : nullptr;
    wxCheckBox* box = GetRepeatBox(index);
    if (!parameter || !box)
        return;
    if (!box->GetValue())
    {
        parameter->m_TestRepeat = false;
        GetSkipBox(index)->Enable();
        return;
    }
    GetSkipBox(index)->Disable();
    parameter->m_TestRepeat = true;
    for (int j = 0; j < m_LibFixture->GetParameterCount(); ++j)
    {
        if (j == index)
            continue;
        if (GetRepeatBox(j))
            GetRepeatBox(j)->SetValue(false);
        if (GetSkipBox(j))
            GetSkipBox(j)->Enable();
        // Written directly, because SetValue on a check box sends no event and OnRepeatCheck is
        // therefore not called for the other boxes.
        m_LibFixture->GetParameterAt(j)->m_TestRepeat = false;
    }
}

// Sets the Test page's buttons and status line for the given fixture, which may be null.
void poControlPanelFixture::UpdateTestButtons(poFixture* fixture)
{
    AdoptFixtureTests();
    // If this button exists the whole page is built, so the buttons and the status text can be
    // used below without further checks.
    if (!FindButton(ID_NEXT))
        return;
    if (fixture && m_TestState != 0 && m_TestKind == TestAddress && m_AddressTest.Holds(fixture))
    {
        // Back on a fixture of the page's (paused) address test: the page
        // shows that test again, and its buttons reach it.
        SetTestButtons(true);
        // After SetTestButtons, which has just disabled both; they come back only for a paused
        // test.
        for (int id : {ID_PREVIOUS, ID_NEXT})
            FindButton(id)->Enable(m_TestState == 2);
        SetLabelIfChanged(m_TestStatusText, m_AddressTest.GetStatusText(), *wxRED);
        return;
    }
    // An empty test text means that the fixture runs no test of its own.
    SetTestButtons(fixture && !fixture->GetTestText().empty());
    UpdateTestStatus(fixture);
}

void poControlPanelFixture::UpdateTestStatus(poFixture* fixture)
{
    if (!fixture)
        fixture = m_ShownFixture;
    if (!fixture || !m_TestStatusText)
        return;
    // While the fixture is in the address test the status line belongs to that test, and the
    // fixture's own text must not replace it.
    if (m_TestState != 0 && m_TestKind == TestAddress && m_AddressTest.Holds(fixture))
        return;
    const wxString text = fixture->GetTestText();
    if (text.empty())
        SetLabelIfChanged(m_TestStatusText, "No Test Running", GetLightGreyColour());
    else
        SetLabelIfChanged(m_TestStatusText, text, *wxRED);
}

void poControlPanelFixture::OnTick(int milliseconds)
{
    // A paused address test is not advanced, and the label is rewritten only when Tick returns
    // true.
    if (m_TestState == 1 && m_TestKind == TestAddress && m_AddressTest.Tick(milliseconds) && m_TestStatusText)
        m_TestStatusText->SetLabel(m_AddressTest.GetStatusText());
    // A fixture's test moves on without telling the page, so its text is asked for on each tick.
    if (m_PageBuilt[PageTest] && m_TestState == 1)
        UpdateTestStatus(nullptr);
}
