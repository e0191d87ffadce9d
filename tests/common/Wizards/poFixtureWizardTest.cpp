// The wizard "Add Fixture": its pages as the answers lead, the library
// search page, and the fixtures, patches and group the command makes.
#include "common/Wizards/poFixtureWizard.h"

#include "common/Wizards/poAddFixture.h"
#include "tests/common/Wizards/poFixtureWizardTestSupport.h"

#include <memory>
#include <vector>

namespace
{
// Checks the way from the choices on the wizard's pages to the fixtures that end up in the pool.
// Some tests only build the chain of pages and set their controls, others press the buttons of a
// shown wizard. In both, the choices shape a template fixture held by the wizard, and
// poAddFixture::Apply then turns the answers into numbered, patched fixtures and a group. A wizard
// that is not shown is built, answered and given the return code wxID_OK before Apply. Pool,
// library and prompt are shared, so loops reset what the case before would leave behind.
struct FixtureWizard : poFixtureWizardFixture
{
    // Builds the chain of pages of a wizard that is not shown.
    static luWizardPage* Build(poFixtureWizard& wizard)
    {
        // The result is the first page; Page and luWizardChainIds follow the chain from there.
        // What comes behind it changes with the choices, so the tests look a page up again by its
        // ID after a choice.
        return wizard.CreatePage(luWizard::StartId, nullptr);
    }

    // Keeps the order of the list, so comparing the result also checks which fixture got which ID.
    std::vector<unsigned> Ids(const std::vector<poFixture*>& fixtures)
    {
        std::vector<unsigned> ids;
        for (const poFixture* fixture : fixtures)
            ids.push_back(fixture->GetFixtureId());
        return ids;
    }

    // The wizard's answers without showing it: the chosen search item, the
    // name, number and first ID, the patch and group texts.
    void Answer(poFixtureWizard& wizard, const wxString& item, int count, int firstId, const wxString& patch,
                const wxString& group)
    {
        luWizardPage* first = Build(wizard);
        // Choosing the entry also names the template after the fixture's type. That name is left
        // as offered, which is why fixtures made from the Bar entry are expected to be called Bar.
        Search(dynamic_cast<poWizardPageSearchFixture*>(Page(first, poFixtureWizard::SearchPageId)), "",
               item);
        auto* name = dynamic_cast<luWizardPageTextAndSpinCtrl*>(Page(first, poFixtureWizard::NamePageId));
        ASSERT_NE(name, nullptr);
        Spin(name->GetSpinCtrl(), count);
        Spin(dynamic_cast<luWizardPageSpinCtrl*>(Page(first, poFixtureWizard::IdPageId))->GetSpinCtrl(),
             firstId);
        Type(dynamic_cast<luWizardPageTextCtrl*>(Page(first, poFixtureWizard::PatchPageId))->GetTextCtrl(),
             patch);
        Type(dynamic_cast<luWizardPageTextCtrl*>(Page(first, poFixtureWizard::GroupPageId))->GetTextCtrl(),
             group);
        // No button is pressed on a wizard that is not shown, so the return code of a finished one
        // is set by hand.
        wizard.SetReturnCode(wxID_OK);
    }

    std::vector<poGroup*> Groups() { return All<poGroup>(); }
};
} // namespace

TEST_F(FixtureWizard, TheFirstIdFollowsTheHighestIdToTheNextTen)
{
    struct Case
    {
        std::vector<unsigned> ids;
        unsigned next;
    };
    // The highest ID is rounded up to a full ten and 1 is added: 13 gives 20 and then 21, while 20
    // is a full ten already and also gives 21. The highest ID counts and not the last one added,
    // as {40, 5, 3} shows.
    const Case kCases[] = {
        {{}, 1},    {{10}, 11},       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 21},
        {{20}, 21}, {{40, 5, 3}, 41}, {{9999}, 10001},
    };
    for (const Case& c : kCases)
    {
        m_Pool.Clear(true, true, false);
        for (unsigned id : c.ids)
            AddFixture("Spot", "Basic", id);
        EXPECT_EQ(poFixtureWizard::GetNextFixtureID(&m_Pool), c.next) << c.ids.size();
    }
    // Groups and scenes have IDs of their own, which do not count.
    m_Pool.Clear(true, true, false);
    AddGroup(50);
    EXPECT_EQ(poFixtureWizard::GetNextFixtureID(&m_Pool), 1u);
    EXPECT_EQ(poFixtureWizard::GetNextFixtureID(nullptr), 1u);
}

TEST_F(FixtureWizard, ThePagesFollowTheChoices)
{
    AddFixture("Spot", "Basic", 13);
    poFixtureWizard wizard(nullptr, false);
    EXPECT_EQ(wizard.GetTitle(), "Add Fixture");
    EXPECT_EQ(wizard.GetTemplate()->GetName(), "Fixture");
    luWizardPage* first = Build(wizard);
    // Search is the first choice, and the search page chooses the first
    // fixture it lists at once.
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6005, 6006, 6008, 6007, 6009}));
    const wxString firstEntry = m_Library->GetSearchList()[0];
    EXPECT_EQ(wizard.GetSearchItem(), firstEntry);
    ASSERT_NE(wizard.GetChosenLibFixture(), nullptr);
    EXPECT_EQ(wizard.GetChosenLibFixture(), m_Library->GetLibFixtureByEntry(firstEntry));
    EXPECT_EQ(wizard.GetTemplate()->GetManufacturer(), wizard.GetChosenLibFixture()->m_Manufacturer);
    EXPECT_EQ(wizard.GetTemplate()->GetType(), wizard.GetChosenLibFixture()->m_Fixture);

    // Picking: manufacturer, then its first fixture, one mode.
    auto* pickOrSearch = dynamic_cast<luWizardPageRadio*>(first);
    ASSERT_NE(pickOrSearch, nullptr);
    Select(pickOrSearch, poFixtureWizard::PickFixture);
    // Choosing a manufacturer also settles its first fixture. That one has a single mode, so the
    // mode page 6004 is left out and Spot Basic is chosen without touching another page.
    Choose(dynamic_cast<luWizardPageChoice*>(Page(first, 6002)), "Acme");
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6006, 6008, 6007, 6009}));
    EXPECT_EQ(wizard.GetManufacturer(), "Acme");
    EXPECT_EQ(wizard.GetFixtureType(), "Spot");
    EXPECT_EQ(wizard.GetChosenLibFixture(), Lib("Spot", "Basic"));
    EXPECT_EQ(wizard.GetTemplate()->GetName(), "Spot");
    // Fixture 13 is the highest in the pool, so the page offers 21.
    EXPECT_EQ(dynamic_cast<luWizardPageSpinCtrl*>(Page(first, 6008))->GetSpinCtrl()->GetValue(), 21);

    // A fixture of two parts lists them under the patch hint.
    Choose(dynamic_cast<luWizardPageChoice*>(Page(first, 6003)), "Pair");
    EXPECT_EQ(wizard.GetChosenLibFixture(), Lib("Pair", "Split"));
    // BuildPatchHint is static and works on the part names alone. The names share one line,
    // separated by commas, and an empty list adds no line at all.
    EXPECT_EQ(poFixtureWizard::BuildPatchHint(Lib("Pair", "Split")->GetPartNames()),
              "This field can be left empty to patch the\nfixtures later\nPatch " +
                  Lib("Pair", "Split")->GetPartNames()[0] + ", Patch " +
                  Lib("Pair", "Split")->GetPartNames()[1]);
    EXPECT_EQ(poFixtureWizard::BuildPatchHint(wxArrayString()),
              "This field can be left empty to patch the\nfixtures later");

    // Another manufacturer starts on its first fixture; two modes bring the
    // mode page, whose choice binds the template.
    Choose(dynamic_cast<luWizardPageChoice*>(Page(first, 6002)), "Zeta");
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6004, 6006, 6008, 6007, 6009}));
    auto* modes = dynamic_cast<luWizardPageRadio*>(Page(first, 6004));
    ASSERT_NE(modes, nullptr);
    // An entry is the mode's name with its number of parameters, so "Extended (4)" agrees with the
    // four parameters the template has once that mode is chosen.
    EXPECT_EQ(modes->GetRadioBox()->GetString(1), "Extended (4)");
    // The first mode is in force as soon as the manufacturer is chosen, before the mode page is
    // touched.
    EXPECT_EQ(wizard.GetChosenLibFixture(), m_Library->GetLibFixture("Zeta", "Wash", "Compact"));
    Select(modes, 1);
    EXPECT_EQ(wizard.GetFixtureMode(), "Extended");
    EXPECT_EQ(wizard.GetTemplate()->GetMode(), "Extended");
    EXPECT_EQ(wizard.GetTemplate()->GetParameterCount(), 4);

    // Back to the search: the template describes the last choice made.
    Select(pickOrSearch, poFixtureWizard::SearchFixture);
    Search(dynamic_cast<poWizardPageSearchFixture*>(Page(first, 6005)), "bar", "Acme~~~Bar~~~Sixteen~~~(16)");
    EXPECT_EQ(wizard.GetChosenLibFixture(), Lib("Bar", "Sixteen"));
    EXPECT_EQ(wizard.GetTemplate()->GetName(), "Bar");
    EXPECT_EQ(wizard.GetTemplate()->GetParameterCount(), 16);
}

TEST_F(FixtureWizard, ReplaceModeEndsAfterTheNameWithADefinedId)
{
    AddFixture("Spot", "Basic", 1);
    poFixtureWizard wizard(nullptr, true);
    luWizardPage* first = Build(wizard);
    // A replacement asks only for the library fixture and a name, so the pages for ID, patch and
    // group are absent, and the name page has a text field without a number of fixtures beside it.
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6005, 6006}));
    EXPECT_NE(dynamic_cast<luWizardPageTextCtrl*>(Page(first, 6006)), nullptr);
    EXPECT_EQ(wizard.GetFirstID(), 1);
    // GetFixture hands the fixture over to the caller, who has to delete it, hence the unique_ptr.
    // It does so once: the second call below gives nullptr.
    std::unique_ptr<poFixture> fixture(wizard.GetFixture());
    // The first free ID at or above the defined first ID.
    EXPECT_EQ(fixture->GetFixtureId(), 2u);
    EXPECT_EQ(wizard.GetFixture(), nullptr);
}

TEST_F(FixtureWizard, TheSearchPageFiltersByContainedTextAndWritesTheNameUnchanged)
{
    struct Case
    {
        const char* shown;
        const char* search;
        bool matches;
    };
    // The search is one run of text, compared without regard to case with the text as shown: "acme
    // six" fails because Bar stands between the words, and "Acme~~~Bar" because the shown text has
    // a space there.
    const Case kCases[] = {
        {"Acme Bar Sixteen (16)", "", true},           {"Acme Bar Sixteen (16)", "bar", true},
        {"Acme Bar Sixteen (16)", "ACME BAR six", true}, {"Acme Bar Sixteen (16)", "acme six", false},
        {"Acme Bar Sixteen (16)", "Acme~~~Bar", false}, {"Zeta Wash Compact (2)", "compact extended", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(poWizardPageSearchFixture::Matches(c.shown, c.search), c.matches)
            << c.shown << " / " << c.search;
    EXPECT_EQ(poWizardPageSearchFixture::DisplayText("Acme~~~Bar~~~Sixteen~~~(16)"), "Acme Bar Sixteen (16)");

    poFixtureWizard wizard(nullptr, false);
    auto* page = dynamic_cast<poWizardPageSearchFixture*>(Page(Build(wizard), 6005));
    ASSERT_NE(page, nullptr);
    const int all = page->GetList()->GetItemCount();
    EXPECT_EQ(static_cast<size_t>(all), m_Library->GetSearchList().size());
    // Typing filters only after the pause.
    Type(page->GetSearchCtrl(), "wash");
    // This looks at the list right after typing, before the event loop runs again, so the full
    // list has to be there still. The loop below then waits for the pause to end.
    EXPECT_EQ(page->GetList()->GetItemCount(), all);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return page->GetList()->GetItemCount() == 2; }, 5000));
    EXPECT_EQ(page->GetList()->GetItemText(1), "Zeta Wash Extended (4)");
    Search(page, "extended", "Zeta~~~Wash~~~Extended~~~(4)");
    // The list shows spaces, but the wizard keeps the entry with its ~~~ separators, the form in
    // which GetLibFixtureByEntry looks a fixture up.
    EXPECT_EQ(wizard.GetSearchItem(), "Zeta~~~Wash~~~Extended~~~(4)");
    EXPECT_EQ(wizard.GetChosenLibFixture(), m_Library->GetLibFixture("Zeta", "Wash", "Extended"));
    // A new search chooses its first row, and the wizard follows.
    Type(page->GetSearchCtrl(), "zeta");
    // RefreshList filters at once, without waiting for the pause. Extended, chosen before, is a
    // Zeta mode as well, yet the first row, Compact, becomes the choice.
    page->RefreshList();
    EXPECT_EQ(wizard.GetSearchItem(), "Zeta~~~Wash~~~Compact~~~(2)");
    EXPECT_EQ(wizard.GetChosenLibFixture(), m_Library->GetLibFixture("Zeta", "Wash", "Compact"));
}

TEST_F(FixtureWizard, AddFixtureDrivenPageByPageMakesNumberedPatchedSelectedFixturesAndTheGroup)
{
    // The thirteen selected fixtures serve two checks: the first ID offered becomes 21, and the
    // selection has to move to the new fixtures.
    for (unsigned id = 1; id <= 13; ++id)
        AddFixture("Spot", "Basic", id)->SetSelected(true, false, 0);
    poGroup* other = AddGroup(1);
    (void)other;

    poFixtureWizard wizard(nullptr, false);
    bool timedOut = false;
    std::vector<int> walked;
    luRunWizardScript(
        wizard,
        [&]
        {
            // Shown is asked again after each press of Forward, because the current page is a
            // different one then. If it is not of the expected type, the ASSERT ends the script,
            // and the list of walked pages stays short.
            auto* pickOrSearch = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(pickOrSearch, nullptr);
            walked.push_back(pickOrSearch->GetPageId());
            Select(pickOrSearch, poFixtureWizard::PickFixture);
            Screenshot(&wizard, "add_fixture_1_pick_or_search");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* manufacturer = Shown<luWizardPageChoice>(wizard);
            ASSERT_NE(manufacturer, nullptr);
            walked.push_back(manufacturer->GetPageId());
            Choose(manufacturer, "Acme");
            Screenshot(&wizard, "add_fixture_2_manufacturer");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* type = Shown<luWizardPageChoice>(wizard);
            ASSERT_NE(type, nullptr);
            walked.push_back(type->GetPageId());
            Choose(type, "Bar");
            Screenshot(&wizard, "add_fixture_3_type");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* name = Shown<luWizardPageTextAndSpinCtrl>(wizard);
            ASSERT_NE(name, nullptr);
            walked.push_back(name->GetPageId());
            EXPECT_EQ(name->GetTextCtrl()->GetValue(), "Bar");
            // The typed name changes only what the fixtures are called. They are still made from
            // Bar Sixteen, as the checks after Apply show.
            Type(name->GetTextCtrl(), "Spot");
            Spin(name->GetSpinCtrl(), 3);
            Screenshot(&wizard, "add_fixture_4_name");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* id = Shown<luWizardPageSpinCtrl>(wizard);
            ASSERT_NE(id, nullptr);
            walked.push_back(id->GetPageId());
            EXPECT_EQ(id->GetSpinCtrl()->GetValue(), 21);
            Screenshot(&wizard, "add_fixture_5_id");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* patch = Shown<luWizardPageTextCtrl>(wizard);
            ASSERT_NE(patch, nullptr);
            walked.push_back(patch->GetPageId());
            Type(patch->GetTextCtrl(), "1.1");
            Screenshot(&wizard, "add_fixture_6_patch");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* group = Shown<luWizardPageTextCtrl>(wizard);
            ASSERT_NE(group, nullptr);
            walked.push_back(group->GetPageId());
            Type(group->GetTextCtrl(), "Spots");
            Screenshot(&wizard, "add_fixture_7_group");
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(walked, (std::vector<int>{6001, 6002, 6003, 6006, 6008, 6007, 6009}));
    ASSERT_EQ(wizard.GetReturnCode(), wxID_OK);

    const std::vector<poFixture*> made = poAddFixture::Apply(wizard, &m_Pool, nullptr);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(Ids(made), (std::vector<unsigned>{21, 22, 23}));
    // Each Bar takes 16 channels, so starting from 1.1 the next ones begin at 1 + 16 = 17 and 17 +
    // 16 = 33.
    const int addresses[] = {1, 17, 33};
    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->GetName(), wxString::Format("Spot %d", static_cast<int>(i) + 1));
        EXPECT_EQ(made[i]->GetLibFixture(), Lib("Bar", "Sixteen"));
        EXPECT_EQ(made[i]->GetPatchProperty().GetPartAddress(0), addresses[i]);
        EXPECT_TRUE(made[i]->IsSelected());
        EXPECT_TRUE(m_Pool.Contains(made[i]));
    }
    // Placed in order (the patch's new universe is placed too).
    std::vector<luCanvasObjectWithProperties*> placedFixtures;
    for (luCanvasObjectWithProperties* object : m_Placed)
    {
        if (dynamic_cast<poFixture*>(object))
            placedFixtures.push_back(object);
    }
    EXPECT_EQ(placedFixtures, (std::vector<luCanvasObjectWithProperties*>(made.begin(), made.end())));
    // Everything else is deselected.
    luObjectWithPropertiesPool selected;
    m_Pool.QuerySelectedInto(&selected, "GenericDescription==Fixture");
    EXPECT_EQ(selected.GetCount(), 3u);
    // The group gets the lowest free group ID.
    std::vector<poGroup*> groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->GetName(), "Spots");
    EXPECT_EQ(groups[1]->GetGroupId(), 2u);
    EXPECT_EQ(groups[1]->m_FixtureIDs, (std::vector<int32_t>{21, 22, 23}));
}

TEST_F(FixtureWizard, CountsIdsAndNamesOfTheFixturesMade)
{
    struct Case
    {
        const char* title;
        std::vector<unsigned> existing;
        int count;
        int firstId;
        std::vector<unsigned> ids;
        std::vector<const char*> names;
        size_t warnings;
    };
    // Each new fixture takes the lowest free ID from the first ID on: with 3 and 5 taken and a
    // start at 2, four fixtures get 2, 4, 6 and 7. Names are numbered by place and not by ID, and
    // a single fixture gets no number. The patch is left empty in these cases, so a message can
    // only be about the IDs.
    const Case kCases[] = {
        {"one keeps its name", {}, 1, 5, {5}, {"Bar"}, 0},
        {"none", {4}, 0, 1, {}, {}, 0},
        // New fixtures skip the existing IDs and each other's.
        {"around existing", {2, 3}, 3, 1, {1, 4, 5}, {"Bar 1", "Bar 2", "Bar 3"}, 0},
        {"a taken first ID moves up", {2, 3}, 2, 2, {4, 5}, {"Bar 1", "Bar 2"}, 0},
        {"copies skip the IDs of earlier copies",
         {3, 5},
         4,
         2,
         {2, 4, 6, 7},
         {"Bar 1", "Bar 2", "Bar 3", "Bar 4"},
         0},
        // The IDs run out: the rest are not made and the user is told.
        {"IDs run out", {9998, 10000}, 4, 9997, {9997, 9999}, {"Bar 1", "Bar 2"}, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.title);
        // This has to clear the groups too, or the check for exactly one group below would fail
        // from the second case on.
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        for (unsigned id : c.existing)
            AddFixture("Spot", "Basic", id);
        poFixtureWizard wizard(nullptr, false);
        Answer(wizard, "Acme~~~Bar~~~Sixteen~~~(16)", c.count, c.firstId, "", "Made");
        const std::vector<poFixture*> made = poAddFixture::Apply(wizard, &m_Pool, nullptr);
        EXPECT_EQ(Ids(made), c.ids);
        ASSERT_EQ(made.size(), c.names.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->GetName(), c.names[i]);
        // With 9998 and 10000 taken, only 9997 and 9999 are left from 9997 on, so two of four
        // fixtures are made, and one message covers both that are missing.
        EXPECT_EQ(m_Prompt.CountKind("message"), c.warnings);
        // A group is made even of no fixture.
        ASSERT_EQ(Groups().size(), 1u);
        EXPECT_EQ(Groups()[0]->m_FixtureIDs.size(), c.ids.size());
        EXPECT_EQ(m_Pool.Query("GenericDescription==Fixture")->GetCount(), c.existing.size() + c.ids.size());
    }
}

TEST_F(FixtureWizard, APatchThatDoesNotFitWarnsOnceAndSaysWhatIsPatched)
{
    struct Case
    {
        const char* patch;
        int count;
        std::vector<int> addresses;
        const char* message;
    };
    // A part has to lie wholly within the channels 1 to 512. From 497 the first fixture ends at
    // 512 and the next would start at 513. From 475 two fixtures fill 475 to 506, and the third
    // would need 507 to 522. Those that fit keep their patch; the others report the address -1.
    const Case kCases[] = {
        // The second fixture of 16 channels would start past the universe.
        {"s1.497",
         3,
         {497, -1, -1},
         "Could not patch all fixtures.\n1 of the 3 new fixtures is patched, the others are not.\n"
         "The patch \"s1.497\" was not applied:\nAll: The address 513 is outside 1 to 512."},
        // The third would not end inside it.
        {"s1.475",
         4,
         {475, 491, -1, -1},
         "Could not patch all fixtures.\n2 of the 4 new fixtures are patched, the others are not.\n"
         "The patch \"s1.475\" was not applied:\nAll: A part of 16 channels does not fit into the universe "
         "at address 507."},
        // Not a patch at all: none is patched, and the message claims no patch.
        {"1/1",
         6,
         {-1, -1, -1, -1, -1, -1},
         "Could not patch all fixtures.\nNone of the 6 new fixtures is patched.\n"
         "The patch \"1/1\" was not applied:\nAll: \"1/1\" names no universe."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.patch);
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        poFixtureWizard wizard(nullptr, false);
        Answer(wizard, "Acme~~~Bar~~~Sixteen~~~(16)", c.count, 1, c.patch, "");
        const std::vector<poFixture*> made = poAddFixture::Apply(wizard, &m_Pool, nullptr);
        // A patch that fails does not stop the fixtures from being made, so their number is the
        // count asked for and not the number patched.
        ASSERT_EQ(made.size(), c.addresses.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->GetPatchProperty().GetPartAddress(0), c.addresses[i]) << i;
        ASSERT_EQ(m_Prompt.CountKind("message"), 1u);
        EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Caption, "Warning");
        EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Message, wxString(c.message));
        // No group name, no group.
        EXPECT_TRUE(Groups().empty());
    }
}

TEST_F(FixtureWizard, AChoiceWithoutALibraryFixtureMakesNothingAndSaysSo)
{
    AddFixture("Spot", "Basic", 1)->SetSelected(true, false, 0);
    // Two ways lead to a choice without a library fixture: in the first round the library is empty
    // before the wizard exists, in the second the template is already bound to Bar Sixteen, and
    // that earlier binding must not be used.
    for (bool boundBefore : {false, true})
    {
        SCOPED_TRACE(boundBefore);
        m_Prompt.ClearQuestions();
        // The round before left the library empty, so the full text is put back and loaded first.
        m_Folder.Put("fixture.txt", kLibrary);
        m_Library->Reload();
        // A library that lists no fixture to search: nothing can be found.
        const auto emptyLibrary = [this]
        {
            m_Folder.Put("fixture.txt", "manufacturer = Acme\n");
            m_Library->Reload();
        };
        if (!boundBefore)
            emptyLibrary();
        poFixtureWizard wizard(nullptr, false);
        luWizardPage* first = Build(wizard);
        if (boundBefore)
        {
            // A mode found first binds the template; the later choice, the
            // search with nothing found, is what counts.
            Select(dynamic_cast<luWizardPageRadio*>(first), poFixtureWizard::PickFixture);
            Choose(dynamic_cast<luWizardPageChoice*>(Page(first, 6002)), "Acme");
            Choose(dynamic_cast<luWizardPageChoice*>(Page(first, 6003)), "Bar");
            ASSERT_EQ(wizard.GetTemplate()->GetLibFixture(), Lib("Bar", "Sixteen"));
            emptyLibrary();
            // The switch to the search has to come after the library is emptied, so that the
            // search page finds no entry to choose.
            Select(dynamic_cast<luWizardPageRadio*>(first), poFixtureWizard::SearchFixture);
        }
        // Without a search item the choice is a generic profile.
        EXPECT_EQ(wizard.GetChosenLibFixture(), nullptr);
        // With a group name typed and the wizard marked as finished, a missing group can only come
        // from the missing library fixture.
        Type(dynamic_cast<luWizardPageTextCtrl*>(Page(first, 6009))->GetTextCtrl(), "Group");
        wizard.SetReturnCode(wxID_OK);
        EXPECT_TRUE(poAddFixture::Apply(wizard, &m_Pool, nullptr).empty());
        EXPECT_EQ(m_Pool.Query("GenericDescription==Fixture")->GetCount(), 1u);
        EXPECT_TRUE(Groups().empty());
        EXPECT_EQ(m_Prompt.CountKind("message"), 1u);
        // The selection stays as it was.
        EXPECT_EQ(m_Pool.QuerySelected("GenericDescription==Fixture")->GetCount(), 1u);
    }
}

TEST_F(FixtureWizard, TheCommandNeedsALibraryAndAddsOnlyAfterFinish)
{
    {
        // No library location and none chosen when asked: no wizard.
        g_FixtureLibraryLocation.clear();
        m_Prompt.AnswerText(wxEmptyString);
        // The script is set up before Run, because a modal wizard would hold Run until it ends.
        // Should one open after all, the script cancels it, and Ran() tells of it.
        luModalWizardScript never(
            nullptr, [](luWizard& wizard) { wizard.EndModal(wxID_CANCEL); }, 2000);
        poAddFixture::Run(nullptr);
        EXPECT_FALSE(never.Ran());
        ASSERT_GE(m_Prompt.CountKind("message"), 1u);
        EXPECT_EQ(m_Prompt.GetQuestions().back().m_Message,
                  "You need to have a Fixture Library to add Fixtures.");
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
    }
    // Through every page with a group name typed, then Cancel or Finish.
    for (int button : {wxID_CANCEL, wxID_FORWARD})
    {
        SCOPED_TRACE(button);
        m_Pool.Clear(true, true, false);
        luModalWizardScript script([](luWizard& wizard)
                                   { return dynamic_cast<poFixtureWizard*>(&wizard) != nullptr; },
                                   [button](luWizard& wizard)
                                   {
                                       luPressWizardButton(wizard, wxID_FORWARD);
                                       auto* search = Shown<poWizardPageSearchFixture>(wizard);
                                       ASSERT_NE(search, nullptr);
                                       Search(search, "trio", "Acme~~~Trio~~~Plain~~~(3)");
                                       // Four presses lead from the search page 6005 over 6006,
                                       // 6008 and 6007 to the group page 6009.
                                       for (int page = 0; page < 4; ++page)
                                           luPressWizardButton(wizard, wxID_FORWARD);
                                       auto* group = Shown<luWizardPageTextCtrl>(wizard);
                                       ASSERT_NE(group, nullptr);
                                       EXPECT_EQ(group->GetPageId(), 6009);
                                       Type(group->GetTextCtrl(), "Trios");
                                       // On the last page wxID_FORWARD is the Finish button, so
                                       // one helper ends the wizard either way.
                                       luPressWizardButton(wizard, button);
                                   });
        poAddFixture::Run(nullptr);
        EXPECT_TRUE(script.Ran());
        EXPECT_FALSE(script.TimedOut());
        const size_t expected = button == wxID_FORWARD ? 1u : 0u;
        EXPECT_EQ(m_Pool.Query("GenericDescription==Fixture")->GetCount(), expected);
        EXPECT_EQ(Groups().size(), expected);
    }
    // The one fixture keeps the type as its name and the first ID offered.
    luObjectWithPropertiesPool* fixtures = m_Pool.Query("GenericDescription==Fixture");
    // This reads what the last round of the loop left in the pool, so Finish has to come after
    // Cancel there.
    ASSERT_EQ(fixtures->GetCount(), 1u);
    auto* trio = dynamic_cast<poFixture*>((*fixtures)[0]);
    // A single fixture gets no number after its name, and the pool was empty when the wizard
    // opened, so the ID offered was 1.
    EXPECT_EQ(trio->GetName(), "Trio");
    EXPECT_EQ(trio->GetFixtureId(), 1u);
    EXPECT_TRUE(trio->IsSelected());
}
