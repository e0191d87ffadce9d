// The wizard "Create new tab": the pages each choice leads to, the caption
// it proposes as the choices change, and the view it builds from the
// answers (lists of each kind, plan, fixture and universe views).
#include "common/Views/poTabPanelWizard.h"

#include "Library/Wizard/luWizardPageComboBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

namespace
{
// Gives each test a hidden frame to hold the views it creates and switches on hexadecimal Art-Net
// numbers while the test runs. The static helpers start from a page and look further pages up by
// id, so they serve a wizard that runs as a dialog as well as a chain of pages that was only
// built.
struct TabPanelWizard : poShowContentFixture, luWizardSteps
{
    // The old setting is stored in the initializer list, before the body overwrites the global.
    TabPanelWizard() : m_SavedHex(g_ArtNetHex)
    {
        // The universe test relies on this: it expects Art-Net universe 10 to read "0A Art-Net".
        g_ArtNetHex = true;
        m_Parent = new wxFrame(nullptr, wxID_ANY, "Tabs");
    }

    ~TabPanelWizard() override
    {
        // The views watch the pool: they go before it is cleared.
        m_Parent->Destroy();
        // Destroy() on a frame only schedules the deletion. Handling the pending events here lets
        // it happen now, before the base class destructor runs, instead of leaving views alive
        // over a cleared pool.
        luProcessPendingEvents();
        // The setting is global, so it has to be put back or it would leak into tests that run
        // later in the same process.
        g_ArtNetHex = m_SavedHex;
    }

    // The chain as the wizard builds it from the start.
    static luWizardPage* Build(poTabPanelWizard& wizard)
    {
        // Asking for the start page directly gives a chain whose pages can be answered without a
        // modal loop, so tests can set answers and call CreateView() straight away.
        return wizard.CreatePage(luWizard::StartId, nullptr);
    }

    // Gives null if the page found is not a radio page. Tests that hand the result straight to
    // Select() rely on the id being in the current chain, which changes with the tab type and view
    // type chosen.
    static luWizardPageRadio* Radio(luWizardPage* first, int id)
    {
        return dynamic_cast<luWizardPageRadio*>(Page(first, id));
    }

    // Null under the same condition as Radio(), here for a page without a text control. Tests that
    // use the filter page more than once check the pointer first.
    static luWizardPageTextCtrl* Text(luWizardPage* first, int id)
    {
        return dynamic_cast<luWizardPageTextCtrl*>(Page(first, id));
    }

    // The caption the name page shows.
    static wxString ShownName(luWizardPage* first)
    {
        // A missing page turns into a readable text, so the comparison in the test fails with a
        // clear message instead of crashing on a null pointer.
        luWizardPageTextCtrl* page = Text(first, poTabPanelWizard::NamePageId);
        return page ? page->GetTextCtrl()->GetValue() : wxString("<no name page>");
    }

    // Reads the column titles from the list control itself, left to right, so they can be compared
    // with the labels the object type declares.
    static wxArrayString Headers(poFilterList* list)
    {
        wxArrayString headers;
        poObjectListCtrl* rows = list->GetList();
        for (int column = 0; column < rows->GetColumnCount(); ++column)
        {
            wxListItem item;
            // The mask tells GetColumn() which fields are wanted; the title text is the only one
            // read here.
            item.SetMask(wxLIST_MASK_TEXT);
            rows->GetColumn(column, item);
            headers.Add(item.GetText());
        }
        return headers;
    }

    // Takes ownership of the object, so callers can pass a fresh "new poFixture". The labels are
    // copied out before it is deleted.
    static wxArrayString ColumnLabels(luObjectWithProperties* object)
    {
        std::unique_ptr<luObjectWithProperties> owned(object);
        // Declared after the owner and therefore destroyed before it, while the object that filled
        // the list still exists.
        luPropertyList properties;
        owned->GetListColumnProperties(&properties);
        wxArrayString labels;
        for (luProperty* property : properties)
            labels.Add(property->GetLabel());
        return labels;
    }

    // No image list and an empty one both count as 0, so callers only need to ask whether the
    // result is above zero.
    static int ImageCount(poFilterList* list)
    {
        wxImageList* images = list->GetImageList();
        return images ? images->GetImageCount() : 0;
    }

    // Parent of the views made by CreateView(). It is a plain pointer because wxWidgets deletes
    // the frame after Destroy(), and the views go with it as its children.
    wxFrame* m_Parent = nullptr;

private:
    // Value of g_ArtNetHex from before the test, written back by the destructor.
    bool m_SavedHex;
};
} // namespace

// Runs the real dialog without changing an answer, then builds the view from the closed wizard.
// This covers the default path from the first page to a filled and sorted list.
TEST_F(TabPanelWizard, FinishingOnTheDefaultsGivesASortedFixtureList)
{
    // Pool order 3, 1, 12, 2.
    AddSpots({3, 1, 12, 2});
    poTabPanelWizard wizard(nullptr);
    EXPECT_EQ("Create new tab", wizard.GetTitle());
    EXPECT_EQ("New tab", wizard.GetTabName());
    bool finished = false;
    bool timedOut = false;
    // The script runs while the dialog is modal. An ASSERT inside the lambda leaves only the
    // lambda, so the outcome is carried out in "finished", which stays false if the script stops
    // early and then fails the test below.
    luRunWizardScript(
        wizard,
        [&]
        {
            auto* type = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(poTabPanelWizard::TabTypePageId, type->GetPageId());
            EXPECT_EQ(luWizardChainIds(type), (std::vector<int>{6001, 6002, 6006, 6007}));
            EXPECT_EQ("Fixtures", ShownName(type));
            // The chain has four pages: three presses move from 6001 to 6007 and the fourth
            // finishes. The IsModal() check keeps the loop from pressing buttons of a dialog that
            // has already closed.
            for (int press = 0; press < 4 && wizard.IsModal(); ++press)
                luPressWizardButton(wizard, wxID_FORWARD);
            finished = !wizard.IsModal();
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    ASSERT_TRUE(finished);
    EXPECT_EQ(wxID_OK, wizard.GetReturnCode());

    poFilterList* list = dynamic_cast<poFilterList*>(wizard.CreateView(m_Parent));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_Parent, list->GetParent());
    EXPECT_EQ("Fixtures", list->GetName());
    EXPECT_EQ("GenericDescription==Fixture", list->GetFilter());
    // The expected titles come from a default fixture, so the test follows the property list of
    // the class and needs no change when a column is added there.
    EXPECT_EQ(ColumnLabels(new poFixture), Headers(list));
    ASSERT_EQ(4, list->GetItemCount());
    EXPECT_EQ(0, list->GetList()->GetSortColumn());
    EXPECT_TRUE(list->GetList()->GetSortAscending());
    std::vector<unsigned> order;
    // The cast is valid because the filter checked above admits fixtures only.
    for (long row = 0; row < list->GetItemCount(); ++row)
        order.push_back(static_cast<poFixture*>(list->GetRowObject(row))->GetFixtureId());
    // The ids must sort as numbers. Sorted as text, 12 would come between 1 and 2.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 12}), order);
}

// The typed filter serves two purposes. As a caption it keeps its blanks; as a filter it is
// trimmed and joined with the condition for the list type, so "  GenericName==Spot " becomes
// "GenericName==Spot, GenericDescription==Fixture".
TEST_F(TabPanelWizard, AFilterTypedWithBlanksIsProposedAsTypedAndAppliedTrimmed)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1);
    // Both fixtures are added with the same first two arguments, so the name set afterwards is
    // what lets the filter keep this one and drop the other.
    spot->SetName("Spot");
    AddFixture("Spot", "Basic", 2)->SetName("Other");
    poTabPanelWizard wizard(nullptr);
    luWizardPage* first = Build(wizard);
    luWizardPageTextCtrl* filter = Text(first, poTabPanelWizard::FilterPageId);
    ASSERT_NE(filter, nullptr);
    Type(filter, "  GenericName==Spot ");
    EXPECT_EQ("  GenericName==Spot ", ShownName(first));
    EXPECT_EQ("  GenericName==Spot ", wizard.GetTabName());

    poFilterList* list = dynamic_cast<poFilterList*>(wizard.CreateView(m_Parent));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ("GenericName==Spot, GenericDescription==Fixture", list->GetFilter());
    EXPECT_EQ("  GenericName==Spot ", list->GetName());
    ASSERT_EQ(1, list->GetItemCount());
    EXPECT_EQ(spot, list->GetRowObject(0));
}

// Choosing a list type replaces the proposed name, even one typed by hand. With an empty filter
// the proposal is the caption of the type; otherwise it is the filter text, whichever type is
// chosen.
TEST_F(TabPanelWizard, ChangingTheListTypeProposesItsCaptionOrTheFilterAgain)
{
    struct Case
    {
        const char* what;
        const char* filter;
        const char* afterUniverses;
        const char* afterFixtures;
    };
    const Case kCases[] = {
        {"no filter", "", "Universes", "Fixtures"},
        {"a filter", "Name==A", "Name==A", "Name==A"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poTabPanelWizard wizard(nullptr);
        luWizardPage* first = Build(wizard);
        // Tests for an empty string. In the first case the filter page is left untouched, so no
        // text event reaches the wizard.
        if (*c.filter)
            Type(Text(first, poTabPanelWizard::FilterPageId), c.filter);
        Select(Radio(first, poTabPanelWizard::ListTypePageId), 1);
        EXPECT_EQ(c.afterUniverses, ShownName(first));
        // The typed name counts at first, as GetTabName() shows, and is lost with the next choice
        // of a type. For the case without a filter the name goes from "Universes" to "Typed by
        // hand" to "Fixtures".
        Type(Text(first, poTabPanelWizard::NamePageId), "Typed by hand");
        EXPECT_EQ("Typed by hand", wizard.GetTabName());
        Select(Radio(first, poTabPanelWizard::ListTypePageId), 0);
        EXPECT_EQ(c.afterFixtures, ShownName(first));
        EXPECT_EQ(c.afterFixtures, wizard.GetTabName());
    }
}

// Goes through the list types by their index on the radio page and checks what follows from the
// choice: proposed name, filter, column titles and whether the list has an image list with icons.
TEST_F(TabPanelWizard, EachListTypeGetsItsCaptionColumnsAndOnlyStatusKindsGetIcons)
{
    struct Case
    {
        int type;
        const char* caption;
        const char* filter;
        // A factory instead of an object, so that an instance is created only when its case runs.
        // ColumnLabels() deletes it.
        luObjectWithProperties* (*make)();
        bool icons;
    };
    // The lambdas spell out their return type because a deduced one, such as poFixture*, would not
    // convert to the function pointer type of "make".
    const Case kCases[] = {
        {0, "Fixtures", "GenericDescription==Fixture",
         []() -> luObjectWithProperties* { return new poFixture; }, false},
        {1, "Universes", "GenericDescription==Universe",
         []() -> luObjectWithProperties* { return new poUniverse; }, true},
        {2, "Network Items", "GenericDescription==Network Item",
         []() -> luObjectWithProperties* { return new poNetworkItem; }, true},
        {3, "Groups", "GenericDescription==Group", []() -> luObjectWithProperties* { return new poGroup; },
         false},
        {4, "Layout", "GenericDescription==Layout", []() -> luObjectWithProperties* { return new poLayout; },
         false},
        {5, "RDM Devices", "GenericDescription==RDM Device",
         []() -> luObjectWithProperties* { return new poRdmDevice; }, true},
        {6, "Scenes", "GenericDescription==Scene", []() -> luObjectWithProperties* { return new poScene; },
         false},
        {7, "Draw Objects", "GenericDescription==Draw Object",
         []() -> luObjectWithProperties* { return new poDrawObject; }, false},
    };
    // Ties the table to the wizard: a list type added there without a case here fails at this
    // point instead of going untested.
    ASSERT_EQ(8u, poTabPanelWizard::GetListTypeChoices().size());
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.caption);
        poTabPanelWizard wizard(nullptr);
        luWizardPage* first = Build(wizard);
        Select(Radio(first, poTabPanelWizard::ListTypePageId), c.type);
        EXPECT_EQ(c.caption, ShownName(first));
        poFilterList* list = dynamic_cast<poFilterList*>(wizard.CreateView(m_Parent));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(c.caption, list->GetName());
        EXPECT_EQ(c.filter, list->GetFilter());
        EXPECT_EQ(ColumnLabels(c.make()), Headers(list));
        // Compares both ways, so icons that appear on a kind without status fail just as missing
        // ones do.
        EXPECT_EQ(c.icons, ImageCount(list) > 0);
    }
}

// Both views take the filter page but skip the list type page, and their caption follows the
// filter as it does for lists. One wizard builds two views here, first without a filter and then
// with one, which shows that CreateView() reads the current answers on each call.
TEST_F(TabPanelWizard, PlanAndFixtureViewsKeepTheTrimmedFilter)
{
    struct Case
    {
        int viewType;
        const char* caption;
    };
    const Case kCases[] = {{poTabPanelWizard::ViewPlan, "Plan View"},
                           {poTabPanelWizard::ViewFixture, "Fixture View"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.caption);
        poTabPanelWizard wizard(nullptr);
        luWizardPage* first = Build(wizard);
        Select(Radio(first, poTabPanelWizard::TabTypePageId), poTabPanelWizard::TabView);
        Select(Radio(first, poTabPanelWizard::ViewTypePageId), c.viewType);
        EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6003, 6006, 6007}));
        EXPECT_EQ(c.caption, ShownName(first));
        luWizardPageTextCtrl* filter = Text(first, poTabPanelWizard::FilterPageId);
        ASSERT_NE(filter, nullptr);
        // "staticText" is the default window name wxWidgets gives a wxStaticText, so the search
        // finds the label without the page having to expose it.
        auto* title = dynamic_cast<wxStaticText*>(filter->FindWindow("staticText"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ("This filter is always applied", title->GetLabel());
        wxWindow* view = nullptr;
        {
            // Without a filter the view keeps its kind's caption.
            view = wizard.CreateView(m_Parent);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(c.caption, view->GetName());
            // Removes the first view, so only the one with the filter remains in the frame for
            // this case.
            view->Destroy();
        }
        Type(filter, " Name==Spot  ");
        EXPECT_EQ(" Name==Spot  ", ShownName(first));
        view = wizard.CreateView(m_Parent);
        if (c.viewType == poTabPanelWizard::ViewPlan)
        {
            poFilterCanvas* plan = dynamic_cast<poFilterCanvas*>(view);
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ("Name==Spot", plan->GetFilter());
        }
        else
        {
            poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(view);
            ASSERT_NE(fixtures, nullptr);
            // The plan view must hold exactly the trimmed text, while this check leaves room for
            // further conditions around it. The next one rules out the untrimmed text: "
            // Name==Spot  " would contain the filter with a blank on both sides.
            EXPECT_TRUE(fixtures->GetFilter().Contains("Name==Spot")) << fixtures->GetFilter();
            EXPECT_FALSE(fixtures->GetFilter().Contains(" Name==Spot ")) << fixtures->GetFilter();
        }
        EXPECT_EQ(" Name==Spot  ", view->GetName());
    }
}

// A choice is the name followed by number and protocol in parentheses, and the wizard has to find
// the universe again from that text. The names are picked to make this hard, with parentheses of
// their own.
TEST_F(TabPanelWizard, AUniverseIsChosenByTheDesignationInTheLastParentheses)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 5, "Stage");
    poUniverse* rig = AddUniverse(poUNIVERSE_TYPE_ARTNET, 10, "Rig (left) 2");
    // The name repeats the designation of the first universe. Reading the first parentheses of
    // "Front (5 sACN) (3 Brevant)" would lead to Stage; only the last pair leads here.
    poUniverse* front = AddUniverse(poUNIVERSE_TYPE_BREVANT, 3, "Front (5 sACN)");
    const wxArrayString choices = poTabPanelWizard::GetUniverseChoices();
    ASSERT_EQ(3u, choices.size());
    EXPECT_EQ("Stage (5 sACN)", choices[0]);
    EXPECT_EQ("Rig (left) 2 (0A Art-Net)", choices[1]);
    EXPECT_EQ("Front (5 sACN) (3 Brevant)", choices[2]);

    struct Case
    {
        int index;
        const char* caption;
        poUniverse* universe;
    };
    const Case kCases[] = {
        {0, "View Stage", stage},
        {1, "View Rig (left) 2", rig},
        // A name that looks like a designation itself does not mislead.
        {2, "View Front (5 sACN)", front},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.caption);
        poTabPanelWizard wizard(nullptr);
        luWizardPage* first = Build(wizard);
        Select(Radio(first, poTabPanelWizard::TabTypePageId), poTabPanelWizard::TabView);
        Select(Radio(first, poTabPanelWizard::ViewTypePageId), poTabPanelWizard::ViewUniverse);
        // The universe page 6005 stands where the other views have the filter page 6006, since the
        // universe itself decides what is shown.
        EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6003, 6005, 6007}));
        auto* page = dynamic_cast<luWizardPageComboBox*>(Page(first, poTabPanelWizard::UniversePageId));
        ASSERT_NE(page, nullptr);
        // The first universe counts as chosen before anything is selected, so a user can go on
        // without touching the box.
        EXPECT_EQ("Stage (5 sACN)", wizard.GetUniverseText());
        page->GetComboBox()->SetSelection(c.index);
        // SetSelection() called from code sends no event in wxWidgets. Sending it by hand gives
        // the wizard the same notice a user's choice would, and the proposed caption depends on
        // it.
        luSendControlEvent(page->GetComboBox(), wxEVT_COMBOBOX, c.index, choices[c.index]);
        EXPECT_EQ(choices[c.index], wizard.GetUniverseText());
        EXPECT_EQ(c.caption, ShownName(first));
        poUniverseCanvas* view = dynamic_cast<poUniverseCanvas*>(wizard.CreateView(m_Parent));
        ASSERT_NE(view, nullptr);
        // Compares pointers, so the view must show this very universe of the show and not one with
        // an equal name or number.
        EXPECT_EQ(c.universe, view->GetUniverse());
        EXPECT_EQ(c.caption, view->GetName());
    }
}

// Checks the empty show twice: in the running dialog, where the page must hold the user back, and
// on a chain without a dialog, where CreateView() has to cope with an empty choice.
TEST_F(TabPanelWizard, AShowWithoutUniversesOffersNoneAndTheUniversePageCannotBePassed)
{
    poTabPanelWizard wizard(nullptr);
    // The flags start as false, so a script that stops at its ASSERT is noticed by the checks
    // after the run.
    bool timedOut = false;
    bool stayed = false;
    bool forwardDisabled = false;
    bool backedOut = false;
    luRunWizardScript(
        wizard,
        [&]
        {
            Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::TabView);
            luPressWizardButton(wizard, wxID_FORWARD);
            Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::ViewUniverse);
            luPressWizardButton(wizard, wxID_FORWARD);
            auto* page = Shown<luWizardPageComboBox>(wizard);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(0u, page->GetComboBox()->GetCount());
            // The search starts at the universe page instead of the first one and still reaches
            // the name page behind it. With no universe the caption is the bare prefix, including
            // its blank.
            EXPECT_EQ("View ", ShownName(page));
            forwardDisabled = !wizard.FindForwardButton()->IsEnabled();
            // Pressing the disabled button must have no effect; the page pointer compared next
            // shows whether the wizard moved.
            luPressWizardButton(wizard, wxID_FORWARD);
            stayed = luCurrentWizardPage(wizard) == page;
            // Back on the view types, Next works again.
            luPressWizardButton(wizard, wxID_BACKWARD);
            Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::ViewPlan);
            // The disabled state belongs to the empty universe page and must not stick to the
            // button once the user has gone back.
            backedOut = wizard.FindForwardButton()->IsEnabled();
            // Ends the modal loop, and the return code is checked after the run.
            luPressWizardButton(wizard, wxID_CANCEL);
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(forwardDisabled);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(backedOut);
    EXPECT_EQ(wxID_CANCEL, wizard.GetReturnCode());

    // Answers that name no universe of the show (it went while the wizard
    // was open) still give a universe view, without a universe.
    poTabPanelWizard answers(nullptr);
    // Without the dialog no disabled button stands in the way, so the empty answer gets as far as
    // CreateView().
    luWizardPage* first = Build(answers);
    Select(Radio(first, poTabPanelWizard::TabTypePageId), poTabPanelWizard::TabView);
    Select(Radio(first, poTabPanelWizard::ViewTypePageId), poTabPanelWizard::ViewUniverse);
    EXPECT_EQ("", answers.GetUniverseText());
    EXPECT_EQ("View ", answers.GetTabName());
    poUniverseCanvas* view = dynamic_cast<poUniverseCanvas*>(answers.CreateView(m_Parent));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(nullptr, view->GetUniverse());
}

// Calls the two static splitting functions directly, including texts the wizard would not offer.
TEST_F(TabPanelWizard, TheChoiceTextsSplitIntoNameAndDesignation)
{
    struct Case
    {
        const char* choice;
        const char* name;
        const char* designation;
    };
    // The split is at the last opening parenthesis: "Rig (left) (3 Brevant)" gives "Rig (left)"
    // and "3 Brevant". Without the closing one, "Stage (5 sACN" still yields its name, but the
    // designation stays empty.
    const Case kCases[] = {
        {"Stage (5 sACN)", "Stage", "5 sACN"},
        {"Front Stage (0A Art-Net)", "Front Stage", "0A Art-Net"},
        {"Rig (left) (3 Brevant)", "Rig (left)", "3 Brevant"},
        {"", "", ""},
        {"Stage (5 sACN", "Stage", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(c.name, poTabPanelWizard::UniverseNameOfChoice(c.choice));
        EXPECT_EQ(c.designation, poTabPanelWizard::DesignationOfChoice(c.choice));
    }
}

// Walks both branches of the wizard for pictures of its pages, then takes one of a list view and
// one of a universe view. Blank or unsaved pictures fail the test.
TEST_F(TabPanelWizard, PagesAndViewsScreenshots)
{
    AddSpots({1, 2}, true);
    AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Stage");
    poTabPanelWizard wizard(nullptr);
    std::vector<wxString> saved;
    // A name is recorded only if the picture has content and was written, so the number of names
    // tells after the run whether all went well.
    auto shoot = [&](const char* name)
    {
        // Lets the page just turned to lay out and paint itself before the window is grabbed.
        luProcessPendingEvents();
        const wxImage image = luGrabWindow(&wizard);
        if (!luImageIsBlank(image) && image.SaveFile(luArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG))
            saved.push_back(name);
    };
    luRunWizardScript(wizard,
                      [&]
                      {
                          shoot("tab_wizard_1_type.png");
                          luPressWizardButton(wizard, wxID_FORWARD);
                          shoot("tab_wizard_2_list_type.png");
                          luPressWizardButton(wizard, wxID_FORWARD);
                          shoot("tab_wizard_3_filter.png");
                          luPressWizardButton(wizard, wxID_FORWARD);
                          shoot("tab_wizard_4_name.png");
                          // Three steps back lead from the name page over the filter and list type
                          // pages to the tab type, where the other branch starts.
                          luPressWizardButton(wizard, wxID_BACKWARD);
                          luPressWizardButton(wizard, wxID_BACKWARD);
                          luPressWizardButton(wizard, wxID_BACKWARD);
                          Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::TabView);
                          luPressWizardButton(wizard, wxID_FORWARD);
                          Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::ViewUniverse);
                          // Taken after the selection, so the picture shows the universe view
                          // chosen.
                          shoot("tab_wizard_5_view_type.png");
                          luPressWizardButton(wizard, wxID_FORWARD);
                          shoot("tab_wizard_6_universe.png");
                          luPressWizardButton(wizard, wxID_CANCEL);
                      });
    // Six pictures are taken in the script, so a lower count also reveals a script that ended
    // early.
    EXPECT_EQ(6u, saved.size());

    // The views the wizard makes, side by side in a frame of their own.
    m_Parent->SetSize(900, 600);
    // The other tests leave the frame hidden; here it has to be on screen for its contents to be
    // painted.
    m_Parent->Show();
    luProcessPendingEvents();
    poTabPanelWizard answers(nullptr);
    luWizardPage* first = Build(answers);
    // The answers are still the defaults, so this is the fixture list with the two spots added
    // above.
    wxWindow* list = answers.CreateView(m_Parent);
    ASSERT_NE(list, nullptr);
    list->SetSize(0, 0, 900, 600);
    EXPECT_TRUE(luSaveWindowScreenshot(m_Parent, luArtifactDir() + "/tab_wizard_view_fixture_list.png"));
    // The list fills the frame, so it has to go before the universe view is created in the same
    // place.
    list->Destroy();
    Select(Radio(first, poTabPanelWizard::TabTypePageId), poTabPanelWizard::TabView);
    Select(Radio(first, poTabPanelWizard::ViewTypePageId), poTabPanelWizard::ViewUniverse);
    // The combo box was not touched, so the view shows the preselected universe, which is the only
    // one in this show.
    wxWindow* universe = answers.CreateView(m_Parent);
    ASSERT_NE(universe, nullptr);
    universe->SetSize(0, 0, 900, 600);
    EXPECT_TRUE(luSaveWindowScreenshot(m_Parent, luArtifactDir() + "/tab_wizard_view_universe.png"));
}
