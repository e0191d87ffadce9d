// The wizard "Add Universe" and the making of the show's universes from its
// template.
#include "common/Wizards/poUniverseWizard.h"

#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

namespace
{
// Tests the universe wizard's pages, the template universe they fill in, and the step that turns
// the template into one or more universes in a pool. Hooks replace the joining and leaving of sACN
// groups and the placing of new objects, so the tests can count these calls without a network or a
// canvas. Type, numbering style and hexadecimal input are read from globals, which a test sets
// before it makes the wizard. A template belongs to the wizard until it is built or added, and
// then to whoever receives it.
struct UniverseWizard : poUniverseFixture
{
    // The style is a global that one test changes, so its value is saved here and put back by the
    // destructor.
    UniverseWizard() : m_SavedStyle(g_UniverseEnumerateStyle)
    {
        poUniverseHooks::s_JoinAcnUniverse = [this](int universe)
        {
            m_Joins.push_back(universe);
            // Reports the join as successful.
            return true;
        };
        poUniverseHooks::s_LeaveAcnUniverse = [this](int universe) { m_Leaves.push_back(universe); };
        poUniverseHooks::s_PlaceNewObject = [this](luCanvasObjectWithProperties*) { ++m_Placed; };
    }

    ~UniverseWizard() override
    {
        // The hooks write into members that go before the base clears the pool.
        poUniverseHooks::Reset();
        g_UniverseEnumerateStyle = m_SavedStyle;
    }

    // The ID page after the chain was built from the start.
    static luWizardPage* BuildChain(poUniverseWizard& wizard)
    {
        // Asking for the start page builds the whole chain, here 6002 for name and count, 6003 for
        // the type and 6004 for the ID. The check is an EXPECT because an ASSERT cannot be used in
        // a function that returns a value.
        luWizardPage* first = wizard.CreatePage(luWizard::StartId, nullptr);
        EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6002, 6003, 6004}));
        return first;
    }

    static luWizardPage* Page(luWizardPage* first, int id)
    {
        // Follows the links between the pages and gives null when no page has the ID, so callers
        // check the result or cast it and check that.
        for (luWizardPage* page = first; page; page = page->GetNextPage())
        {
            if (page->GetPageId() == id)
                return page;
        }
        return nullptr;
    }

    // A failed ASSERT here ends only this helper; the calling test goes on.
    static void ChooseType(luWizardPage* first, int type)
    {
        auto* radio = dynamic_cast<luWizardPageRadio*>(Page(first, 6003));
        ASSERT_NE(radio, nullptr);
        // SetSelection sends no event by itself, so the event a click would cause is sent by hand.
        // Without it the wizard would not learn of the new type.
        radio->GetRadioBox()->SetSelection(type);
        luSendControlEvent(radio->GetRadioBox(), wxEVT_RADIOBOX, type);
    }

    // A template as the wizard hands it out.
    static poUniverse* Template(const wxString& name, poUniverseType type, uint32_t id)
    {
        poUniverse* universe = new poUniverse;
        universe->SetName(name);
        universe->SetUniverseType(type);
        universe->SetUniverseId(id);
        // Comes last because it acts on the type and ID set above. For sACN it joins the group, so
        // even a template adds an entry to m_Joins.
        universe->ApplyType();
        return universe;
    }

    static std::vector<std::pair<wxString, uint32_t>> NamesAndIds(const std::vector<poUniverse*>& universes)
    {
        std::vector<std::pair<wxString, uint32_t>> result;
        for (const poUniverse* universe : universes)
            result.emplace_back(universe->GetName(), universe->GetUniverseId());
        return result;
    }

    // Universe numbers in the order of the calls, those made for templates included.
    std::vector<int> m_Joins;
    std::vector<int> m_Leaves;
    // Counts the universes offered for placing.
    int m_Placed = 0;

private:
    int m_SavedStyle;
};
} // namespace

TEST_F(UniverseWizard, ProposesTheIdAfterTheHighestOfTheSameType)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<poUniverseType, uint32_t>> existing;
        poUniverseType type;
        int expected;
    };
    // The bare numbers are types: 0 is sACN, 1 is Art-Net, 2 is Brevant. sACN 1, 7, 2 gives 8, so
    // the order of adding does not matter and gaps stay open. An empty show gives 0 for Art-Net
    // and 1 for the others; with Art-Net 0 taken the answer is 1, so a used 0 is not mistaken for
    // no universe. An unknown type gives 0.
    const Case kCases[] = {
        {"empty show, sACN", {}, poUNIVERSE_TYPE_SACN, 1},
        {"empty show, Art-Net", {}, poUNIVERSE_TYPE_ARTNET, 0},
        {"empty show, Brevant", {}, poUNIVERSE_TYPE_BREVANT, 1},
        {"sACN 1, 2, 7", {{0, 1}, {0, 7}, {0, 2}}, poUNIVERSE_TYPE_SACN, 8},
        {"other types ignored", {{2, 5}, {0, 3}, {1, 40}}, poUNIVERSE_TYPE_SACN, 4},
        {"Brevant beside others", {{2, 5}, {0, 3}, {1, 40}}, poUNIVERSE_TYPE_BREVANT, 6},
        {"Art-Net 0", {{1, 0}}, poUNIVERSE_TYPE_ARTNET, 1},
        {"no such type", {{0, 4}}, 7, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs a pool that holds its own universes only, or the highest ID would carry
        // over.
        m_Pool.Clear(true, true, false);
        for (const auto& universe : c.existing)
            AddUniverse(universe.first, universe.second);
        EXPECT_EQ(poUniverseWizard::NextFreeId(c.type), c.expected);
    }
}

TEST_F(UniverseWizard, StartsWithOneUniverseNamedUniverseOfTheDefaultType)
{
    // Set before the wizard is made, since its constructor takes the type from here.
    g_DefaultUniverseType = poUNIVERSE_TYPE_BREVANT;
    poUniverseWizard wizard(nullptr);
    EXPECT_EQ(wizard.GetTitle(), "Add Universe");
    EXPECT_EQ(wizard.GetCount(), 1);
    EXPECT_EQ(wizard.GetType(), poUNIVERSE_TYPE_BREVANT);
    ASSERT_NE(wizard.GetTemplate(), nullptr);
    EXPECT_EQ(wizard.GetTemplate()->GetName(), "Universe");

    luWizardPage* first = BuildChain(wizard);
    auto* count = dynamic_cast<luWizardPageTextAndSpinCtrl*>(first);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetTextCtrl()->GetValue(), "Universe");
    EXPECT_EQ(count->GetSpinCtrl()->GetMin(), 1);
    EXPECT_EQ(count->GetSpinCtrl()->GetMax(), 65535);
    EXPECT_EQ(count->GetSpinCtrl()->GetValue(), 1);

    auto* type = dynamic_cast<luWizardPageRadio*>(Page(first, 6003));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetRadioBox()->GetCount(), 3u);
    EXPECT_EQ(type->GetRadioBox()->GetString(0), "sACN");
    EXPECT_EQ(type->GetRadioBox()->GetString(1), "Art-Net");
    EXPECT_EQ(type->GetRadioBox()->GetString(2), "Brevant");
    // The position of a radio entry equals the type's value, so Brevant, type 2, is the third
    // entry.
    EXPECT_EQ(type->GetRadioBox()->GetSelection(), 2);
    // Asking for a page after 6004 gives null, which makes the ID page the last one.
    EXPECT_EQ(wizard.CreatePage(6004, Page(first, 6004)), nullptr);
}

TEST_F(UniverseWizard, TheNameAndCountPageWritesTheTemplateNameAndTheCount)
{
    poUniverseWizard wizard(nullptr);
    auto* count = dynamic_cast<luWizardPageTextAndSpinCtrl*>(BuildChain(wizard));
    ASSERT_NE(count, nullptr);
    count->GetTextCtrl()->SetValue("Stage");
    count->GetSpinCtrl()->SetValue(12);
    // The text control reports SetValue by itself, but the spin control does not, so its event is
    // sent by hand. The name needs no such line.
    luSendControlEvent(count->GetSpinCtrl(), wxEVT_TEXT, 0, "12");
    EXPECT_EQ(wizard.GetCount(), 12);
    EXPECT_EQ(wizard.GetTemplate()->GetName(), "Stage");
}

TEST_F(UniverseWizard, TheIdPageFollowsTheTypeWithItsRangeAndProposal)
{
    // IDs 0 to 15 make the next Art-Net ID 16, shown as "10" on the hexadecimal page and as 16 on
    // the decimal one.
    for (uint32_t id = 0; id < 16; ++id)
        AddUniverse(poUNIVERSE_TYPE_ARTNET, id);
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    // The sACN IDs 1, 2 and 7 lead to the proposal 8, and Brevant 5 leads to 6.
    AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 5);

    struct Case
    {
        bool hex;
        poUniverseType type;
        bool textPage;
        const char* text; // text page
        int maximum;      // spin page
        int value;        // spin page
    };
    // Hexadecimal input changes the page for Art-Net alone: sACN and Brevant keep the spin
    // control. Each type has its own maximum, and the first case leaves both spin columns at 0
    // because they are not read.
    const Case kCases[] = {
        {true, poUNIVERSE_TYPE_ARTNET, true, "10", 0, 0},
        {true, poUNIVERSE_TYPE_SACN, false, "", 63999, 8},
        {true, poUNIVERSE_TYPE_BREVANT, false, "", 128, 6},
        {false, poUNIVERSE_TYPE_ARTNET, false, "", 255, 16},
        {false, poUNIVERSE_TYPE_SACN, false, "", 63999, 8},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "hex " << c.hex << ", type " << c.type);
        g_ArtNetHex = c.hex;
        g_DefaultUniverseType = poUNIVERSE_TYPE_BREVANT;
        poUniverseWizard wizard(nullptr);
        luWizardPage* first = BuildChain(wizard);
        // Changing the type rebuilds the ID page for the new type.
        ChooseType(first, c.type == poUNIVERSE_TYPE_BREVANT ? poUNIVERSE_TYPE_SACN : poUNIVERSE_TYPE_BREVANT);
        // The choice before this one was a different type, so the type under test is reached by a
        // real change even when it is the default.
        ChooseType(first, c.type);
        // Looked up only now, because the change of type has replaced the page that was there
        // before.
        luWizardPage* idPage = Page(first, 6004);
        ASSERT_NE(idPage, nullptr);
        if (c.textPage)
        {
            auto* text = dynamic_cast<luWizardPageTextCtrl*>(idPage);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetTextCtrl()->GetValue(), c.text);
            EXPECT_EQ(wizard.GetIdText().GetValue(), c.text);
        }
        else
        {
            auto* spin = dynamic_cast<luWizardPageSpinCtrl*>(idPage);
            ASSERT_NE(spin, nullptr);
            // The lower limit is 1 for each type, Art-Net on the decimal page included.
            EXPECT_EQ(spin->GetSpinCtrl()->GetMin(), 1);
            EXPECT_EQ(spin->GetSpinCtrl()->GetMax(), c.maximum);
            EXPECT_EQ(spin->GetSpinCtrl()->GetValue(), c.value);
            // The proposal has reached the wizard without any input on the page.
            EXPECT_EQ(wizard.GetFirstId(), c.value);
        }
    }
}

TEST_F(UniverseWizard, AnEmptyShowProposesArtNetZeroAsHexTextAndOneOnTheDecimalSpin)
{
    g_DefaultUniverseType = poUNIVERSE_TYPE_ARTNET;
    {
        // Hexadecimal text can express ID 0, so the proposal for an empty show appears as it is.
        g_ArtNetHex = true;
        poUniverseWizard wizard(nullptr);
        auto* text = dynamic_cast<luWizardPageTextCtrl*>(Page(BuildChain(wizard), 6004));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextCtrl()->GetValue(), "0");
        poUniverse* universe = wizard.BuildTemplateUniverse();
        EXPECT_EQ(universe->GetUniverseId(), 0u);
        // BuildTemplateUniverse gives the universe away and no pool holds it, so the test deletes
        // it.
        delete universe;
    }
    {
        // The spin edits the ID itself, not the number + 1 of the text.
        g_ArtNetHex = false;
        poUniverseWizard wizard(nullptr);
        auto* spin = dynamic_cast<luWizardPageSpinCtrl*>(Page(BuildChain(wizard), 6004));
        ASSERT_NE(spin, nullptr);
        // The next free ID would be 0, but this control starts at 1.
        EXPECT_EQ(spin->GetSpinCtrl()->GetValue(), 1);
        spin->GetSpinCtrl()->SetValue(20);
        luSendControlEvent(spin->GetSpinCtrl(), wxEVT_TEXT, 0, "20");
        poUniverse* universe = wizard.BuildTemplateUniverse();
        EXPECT_EQ(universe->GetUniverseId(), 20u);
        delete universe;
    }
}

TEST_F(UniverseWizard, TheTemplateTakesTypeAndIdAndAppliesTheType)
{
    // The highest Art-Net ID is 0x2F, so the proposal is 0x30. This also shows the counting is not
    // decimal, as 0x2F is followed by neither 0x2A nor 0x40.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 0x2F);
    struct Case
    {
        bool hex;
        poUniverseType type;
        const char* typed; // into the text page; null for the spin page's proposal
        uint32_t id;
    };
    // "1a" shows that small letters are accepted, and " FFFF " that blanks around the number are
    // ignored. "10000" is one above FFFF. The sACN and Brevant cases get 1, as the show holds no
    // universe of those types.
    const Case kCases[] = {
        {true, poUNIVERSE_TYPE_ARTNET, nullptr, 0x30},
        {true, poUNIVERSE_TYPE_ARTNET, "1a", 0x1A},
        {true, poUNIVERSE_TYPE_ARTNET, " FFFF ", 0xFFFF},
        // Not a hexadecimal number of 0..FFFF: the proposal stands.
        {true, poUNIVERSE_TYPE_ARTNET, "1G", 0x30},
        {true, poUNIVERSE_TYPE_ARTNET, "", 0x30},
        {true, poUNIVERSE_TYPE_ARTNET, "10000", 0x30},
        {true, poUNIVERSE_TYPE_SACN, nullptr, 1},
        {false, poUNIVERSE_TYPE_BREVANT, nullptr, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.typed ? c.typed : "proposal");
        g_ArtNetHex = c.hex;
        g_DefaultUniverseType = c.type;
        // Cleared before the wizard is made, so the check below counts every join that the wizard
        // causes from start to finish.
        m_Joins.clear();
        poUniverseWizard wizard(nullptr);
        luWizardPage* first = BuildChain(wizard);
        if (c.typed)
        {
            auto* text = dynamic_cast<luWizardPageTextCtrl*>(Page(first, 6004));
            ASSERT_NE(text, nullptr);
            // This sends the text event itself, so no event has to be sent by hand.
            text->GetTextCtrl()->SetValue(c.typed);
        }
        poUniverse* universe = wizard.BuildTemplateUniverse();
        ASSERT_NE(universe, nullptr);
        // The wizard has let go of the template, so its destructor will not delete the universe a
        // second time.
        EXPECT_EQ(wizard.GetTemplate(), nullptr);
        EXPECT_EQ(universe->GetUniverseType(), c.type);
        EXPECT_EQ(universe->GetUniverseId(), c.id);
        // The lookup by number and type matches only after the type has been applied; setting the
        // two fields would not show that.
        EXPECT_TRUE(universe->MatchesForThread(static_cast<int>(c.id), c.type));
        // Only sACN joins a group, and just once: building the pages and changing fields must not
        // join anything.
        EXPECT_EQ(m_Joins, c.type == poUNIVERSE_TYPE_SACN ? std::vector<int>{1} : std::vector<int>{});
        // The wizard added nothing.
        EXPECT_EQ(m_Pool.GetCount(), 1u);
        delete universe;
    }
}

TEST_F(UniverseWizard, SuffixesCountInNumbersOrLetters)
{
    struct Case
    {
        int index;
        int style;
        const char* suffix;
    };
    // The letters have no zero, unlike an ordinary number of base 26: index 25 is Z and 26 is AA.
    // Two letters last for 26 * 26 = 676 indexes, from 26 to 701, so 702 is AAA. The suffix brings
    // its own leading blank, and the unknown style 5 counts in numbers.
    const Case kCases[] = {
        {0, 0, " 1"},   {9, 0, " 10"},  {0, 1, " A"},   {2, 1, " C"},    {25, 1, " Z"},    {26, 1, " AA"},
        {27, 1, " AB"}, {51, 1, " AZ"}, {52, 1, " BA"}, {701, 1, " ZZ"}, {702, 1, " AAA"}, {0, 5, " 1"},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(poUniverseWizard::EnumerationSuffix(c.index, c.style), c.suffix)
            << c.index << " style " << c.style;
    }
}

TEST_F(UniverseWizard, SeveralUniversesAreNumberedCopiesAddedInOneBulkUpdate)
{
    struct Case
    {
        int style;
        poUniverseType type;
        uint32_t first;
        std::vector<std::pair<wxString, uint32_t>> expected;
    };
    const Case kCases[] = {
        {0, poUNIVERSE_TYPE_SACN, 3, {{"U 1", 3}, {"U 2", 4}, {"U 3", 5}}},
        {1, poUNIVERSE_TYPE_SACN, 3, {{"U A", 3}, {"U B", 4}, {"U C", 5}}},
        {1, poUNIVERSE_TYPE_ARTNET, 0, {{"U A", 0}, {"U B", 1}, {"U C", 2}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", type " << c.type);
        m_Pool.Clear(true, true, false);
        // Must happen before the template is made, because the template's own join is the first
        // entry expected below.
        m_Joins.clear();
        m_Leaves.clear();
        m_Placed = 0;
        poUniverse* templateUniverse = Template("U", c.type, c.first);
        // A value that the wizard does not set, used to show that the copies take over the
        // template's other properties.
        templateUniverse->SetExpectedSenders(3);
        luEventRecorder events;
        m_Pool.AddReference(&events);
        const std::vector<poUniverse*> added =
            poUniverseWizard::AddUniverses(templateUniverse, 3, c.style, &m_Pool);
        // The recorder lives for one pass of the loop, so the pool must drop it before it is
        // destroyed.
        m_Pool.RemoveReference(&events);

        EXPECT_EQ(NamesAndIds(added), c.expected);
        ASSERT_EQ(m_Pool.GetCount(), 3u);
        EXPECT_EQ(m_UniverseList.GetCount(), 3u);
        for (size_t i = 0; i < added.size(); ++i)
        {
            EXPECT_EQ(m_Pool.GetList()->Item(i), added[i]);
            // Compares addresses only. The template has been deleted by now and must not be read.
            EXPECT_NE(added[i], templateUniverse);
            EXPECT_EQ(added[i]->GetUniverseType(), c.type);
            EXPECT_TRUE(added[i]->IsSelected());
            EXPECT_TRUE(added[i]->MatchesForThread(static_cast<int>(added[i]->GetUniverseId()), c.type));
            // Copies of the template in everything else.
            EXPECT_EQ(added[i]->GetExpectedSenders(), 3u);
        }
        EXPECT_EQ(m_Placed, 3);
        // One begin and one end enclose the three additions, so listeners can wait for the end
        // before they refresh.
        EXPECT_EQ(events.Ints(luEVT_POOL_CHANGED),
                  (std::vector<int>{luID_POOL_BEGIN_UPDATE, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED,
                                    luID_POOL_OBJECT_ADDED, luID_POOL_END_UPDATE}));
        // In order: 3 when the template was made, then 3, 4 and 5 for the copies, then 3 once more
        // after the template has left.
        if (c.type == poUNIVERSE_TYPE_SACN)
        {
            // Each copy joins; the template leaves the first group as it
            // goes, and the first universe joins it again.
            EXPECT_EQ(m_Joins, (std::vector<int>{3, 3, 4, 5, 3}));
            // Exactly one leave, the template's. Without the join that follows it, the first
            // universe would be left without its group.
            EXPECT_EQ(m_Leaves, (std::vector<int>{3}));
        }
    }
}

TEST_F(UniverseWizard, OneUniverseIsTheTemplateItself)
{
    poUniverse* templateUniverse = Template("Main", poUNIVERSE_TYPE_BREVANT, 9);
    luEventRecorder events;
    m_Pool.AddReference(&events);
    // Letters are asked for, but a single universe keeps the plain name "Main" without a suffix.
    // No copy is made: the template itself goes into the pool.
    const std::vector<poUniverse*> added = poUniverseWizard::AddUniverses(templateUniverse, 1, 1, &m_Pool);
    m_Pool.RemoveReference(&events);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], templateUniverse);
    EXPECT_EQ(added[0]->GetName(), "Main");
    EXPECT_EQ(added[0]->GetUniverseId(), 9u);
    EXPECT_TRUE(added[0]->IsSelected());
    EXPECT_EQ(m_Placed, 1);
    // A single addition is not wrapped in a bulk update.
    EXPECT_EQ(events.Ints(luEVT_POOL_CHANGED), std::vector<int>{luID_POOL_OBJECT_ADDED});
}

TEST_F(UniverseWizard, AddingStopsAtTheFirstUniverseThePoolRefusesOrThatLeavesTheRange)
{
    struct Case
    {
        const char* what;
        int capacity;
        poUniverseType type;
        uint32_t first;
        int count;
        std::vector<std::pair<wxString, uint32_t>> expected;
    };
    // A pool for two takes "U 1" and "U 2" out of five. Brevant from 127 gets 127 and 128, since
    // 129 is out of range. Art-Net at 65535 adds one universe, yet it is called "U 1", because the
    // suffix depends on the count asked for and not on the count reached.
    const Case kCases[] = {
        {"full pool", 2, poUNIVERSE_TYPE_SACN, 10, 5, {{"U 1", 10}, {"U 2", 11}}},
        {"full pool, one", 0, poUNIVERSE_TYPE_SACN, 10, 1, {}},
        {"Brevant ends at 128", 100, poUNIVERSE_TYPE_BREVANT, 127, 5, {{"U 1", 127}, {"U 2", 128}}},
        {"sACN ends at 63999", 100, poUNIVERSE_TYPE_SACN, 63998, 4, {{"U 1", 63998}, {"U 2", 63999}}},
        {"Art-Net ends at 65535", 100, poUNIVERSE_TYPE_ARTNET, 65535, 3, {{"U 1", 65535}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // A pool of its own, so that the capacity can be set for each case.
        luPool pool(c.capacity);
        luEventRecorder events;
        pool.AddReference(&events);
        m_Joins.clear();
        const std::vector<poUniverse*> added =
            poUniverseWizard::AddUniverses(Template("U", c.type, c.first), c.count, 0, &pool);
        EXPECT_EQ(NamesAndIds(added), c.expected);
        EXPECT_EQ(pool.GetCount(), c.expected.size());
        // A count of one opens no bulk update, so there is no end to look for.
        if (c.count > 1)
        {
            // The bulk update is closed also when adding stopped early.
            const std::vector<int> codes = events.Ints(luEVT_POOL_CHANGED);
            EXPECT_TRUE(!codes.empty() && codes.back() == luID_POOL_END_UPDATE);
        }
        // The group of the first universe is joined last here too, so stopping early does not skip
        // the join after the template has gone.
        if (c.type == poUNIVERSE_TYPE_SACN && !added.empty())
        {
            EXPECT_EQ(m_Joins.back(), static_cast<int>(c.first));
        }
        // The recorder is declared after the pool and is destroyed before it, so it is detached
        // first. Clearing the pool then also sends it nothing.
        pool.ClearReferences();
        pool.Clear(false, true, false);
    }
}

TEST_F(UniverseWizard, AddsThreeUniversesWithTheNumberingStyleAndTheNextFreeIds)
{
    // sACN 1 and 2 make 3 the first free ID. The Art-Net universe 9 must not count, or the
    // numbering would start at 10.
    AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Existing 1");
    AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Existing 2");
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 9, "Art-Net 9");

    struct Case
    {
        int style;
        std::vector<std::pair<wxString, uint32_t>> expected;
    };
    // The pool is not emptied between the two passes, so the second one goes on at 6 after the
    // first has added 3, 4 and 5.
    const Case kCases[] = {
        {0, {{"U 1", 3}, {"U 2", 4}, {"U 3", 5}}},
        {1, {{"U A", 6}, {"U B", 7}, {"U C", 8}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        g_UniverseEnumerateStyle = c.style;
        // Differs from the type the script picks, so the ID page has to follow the choice made
        // while the wizard is open.
        g_DefaultUniverseType = poUNIVERSE_TYPE_ARTNET;
        poUniverseWizard wizard(nullptr);
        bool timedOut = false;
        bool screenshotSaved = false;
        bool screenshotBlank = true;
        std::vector<int> walked;
        const bool ran = luRunWizardScript(
            wizard,
            [&]
            {
                auto* count = dynamic_cast<luWizardPageTextAndSpinCtrl*>(luCurrentWizardPage(wizard));
                ASSERT_NE(count, nullptr);
                walked.push_back(count->GetPageId());
                count->GetTextCtrl()->SetValue("U");
                count->GetSpinCtrl()->SetValue(3);
                luSendControlEvent(count->GetSpinCtrl(), wxEVT_TEXT, 0, "3");
                luPressWizardButton(wizard, wxID_FORWARD);

                auto* type = dynamic_cast<luWizardPageRadio*>(luCurrentWizardPage(wizard));
                ASSERT_NE(type, nullptr);
                walked.push_back(type->GetPageId());
                type->GetRadioBox()->SetSelection(poUNIVERSE_TYPE_SACN);
                luSendControlEvent(type->GetRadioBox(), wxEVT_RADIOBOX, poUNIVERSE_TYPE_SACN);
                luPressWizardButton(wizard, wxID_FORWARD);

                // The cast succeeds only if the page now belongs to the chosen type.
                auto* id = dynamic_cast<luWizardPageSpinCtrl*>(luCurrentWizardPage(wizard));
                ASSERT_NE(id, nullptr);
                walked.push_back(id->GetPageId());
                EXPECT_EQ(id->GetSpinCtrl()->GetValue(), c.style == 0 ? 3 : 6);
                // One picture is enough, so only the first pass takes it.
                if (c.style == 0)
                {
                    luProcessPendingEvents();
                    const wxImage image = luGrabWindow(&wizard);
                    screenshotBlank = luImageIsBlank(image);
                    screenshotSaved =
                        image.SaveFile(luArtifactDir() + "/universe_wizard.png", wxBITMAP_TYPE_PNG);
                }
                luPressWizardButton(wizard, wxID_FORWARD); // Finish
            },
            20000, &timedOut);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(timedOut);
        // Also shows that the script ran to its last page, since a failed ASSERT would have left
        // the list short.
        EXPECT_EQ(walked, (std::vector<int>{6002, 6003, 6004}));
        EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);

        // The IDs and names are given out here and not when Finish is pressed, so the pool is
        // still unchanged up to this call.
        const std::vector<poUniverse*> added = wizard.AddUniversesToPool(g_Pool, g_UniverseEnumerateStyle);
        EXPECT_EQ(NamesAndIds(added), c.expected);
        for (const poUniverse* universe : added)
        {
            EXPECT_EQ(universe->GetUniverseType(), poUNIVERSE_TYPE_SACN);
            EXPECT_TRUE(m_Pool.Contains(universe));
            EXPECT_TRUE(m_UniverseList.Contains(universe));
        }
        if (c.style == 0)
        {
            EXPECT_TRUE(screenshotSaved);
            EXPECT_FALSE(screenshotBlank);
            // Read back from the disk to check the file itself and not only the image in memory.
            wxImage saved(luArtifactDir() + "/universe_wizard.png", wxBITMAP_TYPE_PNG);
            EXPECT_TRUE(saved.IsOk());
            EXPECT_FALSE(luImageIsBlank(saved));
        }
    }
    // Three universes from the start and three from each of the two passes.
    EXPECT_EQ(m_Pool.GetCount(), 9u);
}

TEST_F(UniverseWizard, CancelAddsNothing)
{
    poUniverseWizard wizard(nullptr);
    bool timedOut = false;
    luRunWizardScript(
        wizard, [&] { luPressWizardButton(wizard, wxID_CANCEL); }, 20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_NE(wizard.GetReturnCode(), wxID_OK);
    // The call is made after a cancel as well: it adds nothing, but it is the step that disposes
    // of the template.
    EXPECT_TRUE(wizard.AddUniversesToPool(g_Pool, 0).empty());
    EXPECT_EQ(m_Pool.GetCount(), 0u);
    // The template is deleted at once, not with the window.
    EXPECT_EQ(wizard.GetTemplate(), nullptr);
}
