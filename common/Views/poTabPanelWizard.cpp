/*
 * Asks for the kind of a new tab page by page and then builds the window that fits the answers.
 * CreatePage picks each next page from the id of the page before it and from the answers so far,
 * which the pages share with the wizard through pointers to its members. Both type branches meet
 * again at the page for the tab name, whose proposal is refreshed on the way there. CreateView
 * reads the same members afterwards, so it has to be called once the run is finished and before
 * the wizard is destroyed. Two tables hold what differs between kinds, and their row numbers are
 * the button numbers.
 */
#include "common/Views/poTabPanelWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageComboBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/intl.h>

#include <memory>

namespace
{
// One row per list type. The radio page's answer in m_ListType is used directly as the row index,
// so a row moved or inserted changes which list a button creates.
struct ListKind
{
    // Stored untranslated; wxTRANSLATE only marks the text for the catalogue, and
    // GetListTypeChoices looks it up when the page is made.
    const char* m_Choice;
    const char* m_Caption;
    const char* m_Condition;
    // Returns a new object that the caller owns; CreateList deletes it after reading the columns
    // from it.
    luObjectWithProperties* (*m_MakeTemplate)();
    // Null for kinds without images of their own, so it must be tested before the call.
    void (*m_FillImages)(wxImageList* images);
};

// In the order of the list-type buttons. The captions and conditions are
// names the filter language and the layouts rely on: not translated.
const ListKind kListKinds[] = {
    {wxTRANSLATE("Fixture List"), "Fixtures", "GenericDescription==Fixture",
     []() -> luObjectWithProperties* { return new poFixture; }, nullptr},
    {wxTRANSLATE("Universe List"), "Universes", "GenericDescription==Universe",
     []() -> luObjectWithProperties* { return new poUniverse; },
     [](wxImageList* images) { poUniverse::FillStatusImageList(images); }},
    {wxTRANSLATE("Network Item List"), "Network Items", "GenericDescription==Network Item",
     []() -> luObjectWithProperties* { return new poNetworkItem; },
     [](wxImageList* images) { poNetworkItem::FillStatusImageList(images); }},
    {wxTRANSLATE("Group List"), "Groups", "GenericDescription==Group",
     []() -> luObjectWithProperties* { return new poGroup; }, nullptr},
    {wxTRANSLATE("Layout List"), "Layout", "GenericDescription==Layout",
     []() -> luObjectWithProperties* { return new poLayout; }, nullptr},
    {wxTRANSLATE("RDM Device List"), "RDM Devices", "GenericDescription==RDM Device",
     []() -> luObjectWithProperties* { return new poRdmDevice; },
     [](wxImageList* images) { poRdmDevice::FillImageList(images); }},
    {wxTRANSLATE("Scene List"), "Scenes", "GenericDescription==Scene",
     []() -> luObjectWithProperties* { return new poScene; }, nullptr},
    {wxTRANSLATE("Draw Object List"), "Draw Objects", "GenericDescription==Draw Object",
     []() -> luObjectWithProperties* { return new poDrawObject; }, nullptr},
};
// Follows the table by itself, and the range checks below rely on it: with eight rows the valid
// types are 0 to 7.
constexpr int kListKindCount = static_cast<int>(sizeof(kListKinds) / sizeof(kListKinds[0]));

struct ViewKind
{
    const char* m_Choice;
    const char* m_Caption;
};

// The rows must keep the order of the ViewType enum (plan 0, universe 1, fixture 2), because
// CreatePage and CreateView compare the button number with those constants.
const ViewKind kViewKinds[] = {
    {wxTRANSLATE("Plan View"), "Plan View"},
    {wxTRANSLATE("Universe View"), "Universe View"},
    {wxTRANSLATE("Fixture View"), "Fixture View"},
};
constexpr int kViewKindCount = static_cast<int>(sizeof(kViewKinds) / sizeof(kViewKinds[0]));
} // namespace

poTabPanelWizard::poTabPanelWizard(wxWindow* parent)
    : luWizard(parent, _("Create new tab"), wxBitmap(GetWizardXpm()))
{
    SetTitle(_("Create new tab"));
    m_TabName.Init(nullptr, "Tab Name");
    // Only a starting value: SetDefaultName replaces it as soon as a list or view type has been
    // chosen.
    m_TabName.AssignValue(_("New tab"));
    m_DefaultFilter.Init(nullptr, "Default filter");
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &poTabPanelWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &poTabPanelWizard::OnPageShown, this);
}

poTabPanelWizard::~poTabPanelWizard() = default;

wxArrayString poTabPanelWizard::GetListTypeChoices()
{
    wxArrayString choices;
    for (const ListKind& kind : kListKinds)
        choices.Add(wxGetTranslation(kind.m_Choice));
    return choices;
}

wxArrayString poTabPanelWizard::GetViewTypeChoices()
{
    wxArrayString choices;
    for (const ViewKind& kind : kViewKinds)
        choices.Add(wxGetTranslation(kind.m_Choice));
    return choices;
}

wxString poTabPanelWizard::GetListTypeCondition(int listType)
{
    // An index such as -1 or 8 gives an empty condition instead of reading outside the table.
    if (listType < 0 || listType >= kListKindCount)
        return wxString();
    return kListKinds[listType].m_Condition;
}

wxArrayString poTabPanelWizard::GetUniverseChoices()
{
    wxArrayString choices;
    // Without a show pool the choices are empty, which later makes IsBlockedPage hold the user on
    // the universe page.
    if (!g_Pool)
        return choices;
    luObjectWithPropertiesPool universes;
    g_Pool->QueryInto(&universes, "GenericDescription==Universe");
    for (luObjectWithProperties* object : universes)
    {
        const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
        if (!universe)
            continue;
        // The layout of this text is a contract: UniverseNameOfChoice and DesignationOfChoice take
        // it apart again by its last parentheses and the blank before them.
        choices.Add(
            universe->GetName() + " (" +
            poUniverseRef::Format(universe->GetUniverseType(), static_cast<int>(universe->GetUniverseId())) +
            ")");
    }
    return choices;
}

wxString poTabPanelWizard::UniverseNameOfChoice(const wxString& choice)
{
    // "Stage (5 sACN)": the name is what stands before the blank that
    // precedes the last opening parenthesis; a name may hold parentheses
    // itself.
    wxString name = choice;
    // The true argument searches from the end. "Stage (left) (5 sACN)" is cut at position 13 to
    // "Stage (left) " and then at its last blank, position 12, which leaves "Stage (left)".
    const int open = name.Find('(', true);
    if (open != wxNOT_FOUND)
        name.Truncate(static_cast<size_t>(open));
    const int blank = name.Find(' ', true);
    if (blank != wxNOT_FOUND)
        name.Truncate(static_cast<size_t>(blank));
    return name;
}

wxString poTabPanelWizard::DesignationOfChoice(const wxString& choice)
{
    wxString designation = choice;
    // "Stage (5 sACN)" has its last opening parenthesis at 6, so Mid(7) gives "5 sACN)", and
    // cutting at the closing one leaves "5 sACN". An empty choice gives an empty designation.
    const int open = designation.Find('(', true);
    if (open != wxNOT_FOUND)
        designation = designation.Mid(static_cast<size_t>(open) + 1);
    const int close = designation.Find(')', true);
    if (close == wxNOT_FOUND)
        return wxString();
    designation.Truncate(static_cast<size_t>(close));
    return designation;
}

void poTabPanelWizard::SetDefaultName(int tabType, int type)
{
    // The type is checked against the table of its own tab type: 5 is a valid list type and
    // proposes "RDM Devices", but as a view type it leaves the name alone.
    if (tabType == TabList && type >= 0 && type < kListKindCount)
        m_TabName.AssignValue(kListKinds[type].m_Caption);
    else if (tabType == TabView && type >= 0 && type < kViewKindCount)
        m_TabName.AssignValue(kViewKinds[type].m_Caption);
}

// afterId names the page being left, and the new page carries the id that the next call will
// switch on. A null result means that no page follows.
luWizardPage* poTabPanelWizard::CreatePage(int afterId, luWizardPage* previous)
{
    switch (afterId)
    {
    case StartId:
    {
        // The answer is reset to the first button whenever this page is made; the page gets the
        // member's address, and the next call reads the choice from there.
        m_TabType = TabList;
        wxArrayString choices;
        choices.Add(_("List"));
        choices.Add(_("View"));
        return new luWizardPageRadio(this, TabTypePageId, previous, &m_TabType, _("Tab type"), choices,
                                     _("Select the type of tab you want to add"));
    }
    case TabTypePageId:
        if (m_TabType == TabList)
        {
            m_ListType = 0;
            return new luWizardPageRadio(this, ListTypePageId, previous, &m_ListType, _("List type"),
                                         GetListTypeChoices(), _("Select the type of list you want to add"));
        }
        if (m_TabType == TabView)
        {
            m_ViewType = ViewPlan;
            return new luWizardPageRadio(this, ViewTypePageId, previous, &m_ViewType, _("View type"),
                                         GetViewTypeChoices(), _("Select the type of view you want to add"));
        }
        return nullptr;
    case ListTypePageId:
        // The type is settled only once its page is left, so the matching caption is proposed here
        // and not when the type page is made.
        SetDefaultName(TabList, m_ListType);
        return new luWizardPageTextCtrl(
            this, FilterPageId, previous, _("Default filter"), m_DefaultFilter.GetValue(), &m_DefaultFilter,
            _("This field should be left empty to show\nall the items in the list.\n\nIf you fill in a "
              "filter string, this filter is\nalways applied in the background and\nsome items might be "
              "hidden."));
    case ViewTypePageId:
        SetDefaultName(TabView, m_ViewType);
        // Plan and fixture views use the same page id as the list branch, so the step after the
        // filter is common to all three.
        if (m_ViewType == ViewPlan || m_ViewType == ViewFixture)
        {
            return new luWizardPageTextCtrl(this, FilterPageId, previous, _("Default filter"),
                                            m_DefaultFilter.GetValue(), &m_DefaultFilter,
                                            _("This filter is always applied"));
        }
        if (m_ViewType == ViewUniverse)
        {
            const wxArrayString choices = GetUniverseChoices();
            // The first universe is preselected. In a show without universes the text stays empty
            // and the page cannot be passed.
            m_UniverseText = choices.empty() ? wxString() : choices[0];
            // Read-only: only a universe of the show can be chosen.
            return new luWizardPageComboBox(this, UniversePageId, previous, &m_UniverseText,
                                            _("Choose Universe"), choices, wxString(), true);
        }
        return nullptr;
    case UniversePageId:
        // For the choice "Stage (5 sACN)" the proposed caption is "View Stage".
        m_TabName.AssignValue("View " + UniverseNameOfChoice(m_UniverseText));
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Tab Name"), m_TabName.GetValue(),
                                        &m_TabName, _("Caption of the tab"));
    case FilterPageId:
        // A filter that was filled in makes a better caption than the general one: a fixture list
        // is proposed as "Fixtures", but with the filter "Front" as "Front". An empty filter keeps
        // the proposal from SetDefaultName.
        if (!m_DefaultFilter.GetValue().empty())
            m_TabName.AssignValue(m_DefaultFilter.GetValue());
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Tab Name"), m_TabName.GetValue(),
                                        &m_TabName, _("Caption of the tab"));
    // Reached after the name page, which is the last one.
    default:
        return nullptr;
    }
}

bool poTabPanelWizard::IsBlockedPage(const wxWizardPage* page) const
{
    // A choice over an empty list has no answer to give: the universe page
    // of a show without universes cannot be passed.
    const luWizardPageComboBox* combo = dynamic_cast<const luWizardPageComboBox*>(page);
    // A page of any other class, or no page at all, fails the cast and is not blocked. The id test
    // keeps the rule to the universe page should another combo box page be added.
    return combo && combo->GetPageId() == UniversePageId && combo->GetComboBox() &&
           combo->GetComboBox()->GetCount() == 0;
}

void poTabPanelWizard::OnPageChanging(wxWizardEvent& event)
{
    // GetDirection is true when moving forward, so only Next is refused and the user can still go
    // back and choose another type.
    if (event.GetDirection() && IsBlockedPage(event.GetPage()))
    {
        event.Veto();
        return;
    }
    // Skipping passes the event on, so other handlers for the page change still run.
    event.Skip();
}

void poTabPanelWizard::OnPageShown(wxWizardEvent& event)
{
    event.Skip();
    // The button is shared by the pages, so its state is set on each page shown; without that it
    // would stay disabled after going back from a blocked universe page.
    if (wxWindow* forward = FindWindow(wxID_FORWARD))
        forward->Enable(!IsBlockedPage(event.GetPage()));
}

wxWindow* poTabPanelWizard::CreateView(wxWindow* parent)
{
    // Trims a copy at the right and then the left end, so a filter of blanks counts as empty in
    // CreateList while the stored answer keeps its text.
    const wxString filter = wxString(m_DefaultFilter.GetValue()).Trim(true).Trim(false);
    const wxString caption = m_TabName.GetValue();
    if (m_TabType == TabList)
    {
        // CreateList indexes the table without a check of its own, so the range must be verified
        // here.
        if (m_ListType < 0 || m_ListType >= kListKindCount)
            return nullptr;
        return CreateList(parent, caption, filter);
    }
    if (m_TabType != TabView)
        return nullptr;
    switch (m_ViewType)
    {
    case ViewPlan:
    {
        poFilterCanvas* view = new poFilterCanvas(parent, wxID_ANY, g_Pool, caption, filter);
        view->SetFilter(filter);
        return view;
    }
    case ViewUniverse:
    {
        // Only the text of the choice was kept, not a pointer, so the universe is looked up again
        // in the pool as it is now. Without a pool it stays null, and the view is still created.
        poUniverse* universe = nullptr;
        if (g_Pool)
        {
            luObjectWithPropertiesPool universes;
            g_Pool->QueryInto(&universes, "GenericDescription==Universe");
            universe = poUniverseRef::FindUniverseByText(&universes, DesignationOfChoice(m_UniverseText));
        }
        return new poUniverseCanvas(parent, wxID_ANY, caption, universe);
    }
    case ViewFixture:
        return new poFilterFixtureCanvas(parent, wxID_ANY, g_Pool, caption, filter);
    default:
        return nullptr;
    }
}

wxWindow* poTabPanelWizard::CreateList(wxWindow* parent, const wxString& caption, const wxString& filter)
{
    const ListKind& kind = kListKinds[m_ListType];
    const wxString condition = kind.m_Condition;
    // The comma joins two conditions that must both hold: the filter "Front" on a fixture list
    // becomes "Front, GenericDescription==Fixture". The kind's condition is always part of it, so
    // an empty filter shows the whole kind and nothing else.
    const wxString combined = filter.empty() ? condition : filter + ", " + condition;
    poFilterList* list = new poFilterList(parent, wxID_ANY, g_Pool, g_PropertyGrid, caption, combined);
    // The template is no show object: it never reaches the pool, and
    // nothing may undo its changes.
    std::unique_ptr<luObjectWithProperties> model(kind.m_MakeTemplate());
    // The columns come from a throwaway object of the listed kind, so they can be set up even when
    // the pool has no such object yet. The list only borrows the pointer, as the model is deleted
    // on return.
    list->CreateColumns(model.get());
    model->SetUndoController(nullptr);
    if (kind.m_FillImages)
        kind.m_FillImages(list->GetImageList());
    list->GetList()->SortBy(0, true);
    // Comes last so that the rows are loaded once columns, images and sorting are in place.
    list->Reload();
    return list;
}
