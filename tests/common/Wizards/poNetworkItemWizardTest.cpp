// The wizard "Add Network Item": its pages as the answers lead, the item it
// builds and hands out, and its short form for replacing a node.
#include "common/Wizards/poNetworkItemWizard.h"

#include "Library/Wizard/luWizardPageComboBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/Models/poQRBNode5.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode1.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1.h"
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/Settings/poProgramSettings.h"
#include "common/Settings/poSettingsStore.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luWizardSteps.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Checks the wizard from two sides: piecewise, by calling its parsing, model and page functions
// without showing it, and as a modal run in which a script answers the pages. The tests that need
// a certain starting model write g_DefaultNodeChoice, or publish settings, before they construct
// the wizard. After a run the finished item is taken over by AddNetworkItemToPool, or by
// TakeReplacementNode in the short form, and the wizard then holds no item. The fixture records
// what is handed to the placement hook and puts the default model back after each test.
struct NetworkItemWizard : poUniverseFixture, luWizardSteps
{
    // The default model is copied before a test body can change it, so that the destructor has the
    // value to put back.
    NetworkItemWizard() : m_SavedChoice(g_DefaultNodeChoice)
    {
        // The hook only records the object, so a test can count how often the wizard asked for an
        // item to be placed.
        poUniverseHooks::s_PlaceNewObject = [this](luCanvasObjectWithProperties* object)
        { m_Placed.push_back(object); };
    }

    // Runs after a failed ASSERT too, since that only leaves the test body. The pool is emptied
    // while the node hooks are still installed; they are reset last.
    ~NetworkItemWizard() override
    {
        ClearPool();
        g_DefaultNodeChoice = m_SavedChoice;
        poNodeHooks::Reset();
    }

    // A plain base-class item is enough where only the ID matters. The ID is unsigned, so
    // 0xFFFFFFFF can be passed to get the bit pattern of a signed -1.
    poNetworkItem* AddNetworkItem(uint32_t id)
    {
        poNetworkItem* item = new poNetworkItem;
        item->SetId(id);
        m_Pool.Add(item, true);
        return item;
    }

    // Kept for comparing pointers only; nothing here deletes through them.
    std::vector<luCanvasObjectWithProperties*> m_Placed;

private:
    int m_SavedChoice;
};
} // namespace

TEST_F(NetworkItemWizard, TheNextFreeNodeIdFollowsTheHighestSignedId)
{
    // With no item in the pool the first ID is 1, not 0.
    EXPECT_EQ(poNetworkItemWizard::GetNextFreeNodeId(), 1);
    AddNetworkItem(4);
    AddNetworkItem(17);
    AddNetworkItem(9);
    // 17 was added between 4 and 9, so 18 shows that the highest ID counts, not the last one added
    // and not the first gap.
    EXPECT_EQ(poNetworkItemWizard::GetNextFreeNodeId(), 18);
    // An ID read as -1 is below every other.
    AddNetworkItem(0xFFFFFFFFu);
    // Read as unsigned, 0xFFFFFFFF would be the highest ID and adding one would wrap to 0.
    EXPECT_EQ(poNetworkItemWizard::GetNextFreeNodeId(), 18);
    // Universes have IDs of their own, which do not count.
    AddUniverse(poUNIVERSE_TYPE_SACN, 300);
    // Had the sACN universe 300 counted, the answer would be 301.
    EXPECT_EQ(poNetworkItemWizard::GetNextFreeNodeId(), 18);
}

TEST_F(NetworkItemWizard, TheFirstUniverseTextNamesAUniverseOrGivesTypeAndNumber)
{
    // One name is unique and one is shared by two types, so the cases can tell a match by name
    // from a choice among equal names.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 5, "Front");
    AddUniverse(poUNIVERSE_TYPE_SACN, 40, "Twice");
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 41, "Twice");
    struct Case
    {
        const char* text;
        bool hex;
        // The type that applies when the text has no type letter, as in "7".
        int defaultType;
        int number;
        int type;
    };
    // A leading letter picks the type in either case and the digits after it are read up to the
    // first that does not fit: "a1F" is 16 + 15 = 31 in hex but 1 in decimal. Hex applies to
    // Art-Net only, so "1f" with sACN as default gives 1. A number too large stops at 2147483647,
    // and a negative or absent one gives 0. Names ignore surrounding blanks but not case: "front"
    // matches nothing and falls back to the default type with 0.
    const Case kCases[] = {
        {"S12", false, 0, 12, poUNIVERSE_TYPE_SACN},
        {"a1F", true, 0, 31, poUNIVERSE_TYPE_ARTNET},
        {"a1F", false, 0, 1, poUNIVERSE_TYPE_ARTNET},
        {"n3", false, 0, 3, poUNIVERSE_TYPE_BREVANT},
        {"7", false, poUNIVERSE_TYPE_BREVANT, 7, poUNIVERSE_TYPE_BREVANT},
        {"1f", true, poUNIVERSE_TYPE_ARTNET, 31, poUNIVERSE_TYPE_ARTNET},
        {"1f", true, poUNIVERSE_TYPE_SACN, 1, poUNIVERSE_TYPE_SACN},
        {"s  25x", false, 0, 25, poUNIVERSE_TYPE_SACN},
        {"stage", false, 0, 0, poUNIVERSE_TYPE_SACN},
        {"", false, poUNIVERSE_TYPE_ARTNET, 0, poUNIVERSE_TYPE_ARTNET},
        {"s99999999999999999999", false, 0, 2147483647, poUNIVERSE_TYPE_SACN},
        {"s-4", false, 0, 0, poUNIVERSE_TYPE_SACN},
        // A universe's name wins whatever the settings; the first of a
        // name counts, as wherever else a universe is named.
        {"Front", true, poUNIVERSE_TYPE_SACN, 5, poUNIVERSE_TYPE_ARTNET},
        {"Twice", false, 0, 40, poUNIVERSE_TYPE_SACN},
        {" Twice ", false, 0, 40, poUNIVERSE_TYPE_SACN},
        {"front", false, poUNIVERSE_TYPE_SACN, 0, poUNIVERSE_TYPE_SACN},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.text << "\" hex " << c.hex << " default " << c.defaultType);
        g_ArtNetHex = c.hex;
        g_DefaultUniverseType = c.defaultType;
        // No case expects number -1, so a parse that left the number unwritten would fail, even
        // for the empty text.
        int number = -1;
        int type = -1;
        poNetworkItemWizard::ParseFirstUniverse(c.text, &number, &type);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(type, c.type);
    }
}

// The wizard and every other reader of a universe text take the same
// universe for a name that two universes carry.
TEST_F(NetworkItemWizard, TheFirstUniverseTextTakesTheUniverseTheParserTakes)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 3, "Universe");
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 5, "Universe");
    int number = -1;
    int type = -1;
    poNetworkItemWizard::ParseFirstUniverse("Universe", &number, &type);
    poUniverseType parsedType = -1;
    int parsedNumber = -1;
    // Must succeed before the comparison, as the parsed values would otherwise still be the
    // starting -1.
    ASSERT_TRUE(poUniverseRef::Parse("Universe", &parsedType, &parsedNumber));
    EXPECT_EQ(parsedNumber, number);
    EXPECT_EQ(parsedType, type);
    // Agreement alone would also hold if both readers took the last universe; these two checks pin
    // the choice to the first one, sACN 3.
    EXPECT_EQ(3, number);
    EXPECT_EQ(poUNIVERSE_TYPE_SACN, type);
}

TEST_F(NetworkItemWizard, EveryModelCodeMakesItsClass)
{
    // Never shown: SetNodeType builds the item directly, so each model code can be tried without
    // walking pages.
    poNetworkItemWizard wizard(nullptr, false);
    struct Case
    {
        int code;
        bool (*isClass)(poNetworkItem*);
        // Null where the preset gives no name of its own and the item keeps the one its class
        // sets.
        const char* presetName;
    };
    const Case kCases[] = {
        {0, [](poNetworkItem* i) { return dynamic_cast<poQuillonNode1*>(i) != nullptr; },
         "Quillon Net Node1"},
        {2, [](poNetworkItem* i) { return dynamic_cast<poQuillonNode3*>(i) != nullptr; },
         "Quillon Net Node3"},
        {5, [](poNetworkItem* i) { return dynamic_cast<poQuillonNode8*>(i) != nullptr; },
         "Quillon Net Node8"},
        {-15, [](poNetworkItem* i) { return dynamic_cast<poVRKNode1*>(i) != nullptr; }, nullptr},
        {-9, [](poNetworkItem* i) { return dynamic_cast<poVRKNode4*>(i) != nullptr; }, nullptr},
        {-1, [](poNetworkItem* i) { return dynamic_cast<poQRBNode5*>(i) != nullptr; }, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.code);
        // The first build, without the preset, reads the name the class gives itself. It is the
        // expected name for the codes whose presetName is null.
        const wxString modelName = [&]
        {
            wizard.SetNodeType(c.code, false);
            return wizard.GetItem()->GetName();
        }();
        // The same code again, now with the preset. This builds a second item in place of the one
        // whose name was just read.
        wizard.SetNodeType(c.code, true);
        ASSERT_NE(wizard.GetItem(), nullptr);
        EXPECT_TRUE(c.isClass(wizard.GetItem()));
        // A node name holds 16 characters at most.
        EXPECT_EQ(wizard.GetItem()->GetName(), c.presetName ? wxString(c.presetName).Left(16) : modelName);
    }
    // 6 and -16 lie one past the highest and the lowest code used above, 5 and -15; 1000 is far
    // outside. The wizard held a valid item before the loop, so a null item also shows that the
    // old one is dropped.
    for (int code : {6, -16, 1000})
    {
        wizard.SetNodeType(code, true);
        EXPECT_EQ(wizard.GetItem(), nullptr) << code;
        EXPECT_EQ(wizard.CreateNetworkItem(), nullptr);
    }
    // Six texts for the codes 0 to 5; the negative codes have none.
    EXPECT_EQ(poNetworkItemWizard::GetModelTexts().size(), 6u);
    EXPECT_EQ(poNetworkItemWizard::GetModelTexts()[1], "Varnholt Quillon Net Halvek");
}

TEST_F(NetworkItemWizard, ThePagesFollowTheModelAndTheMacro)
{
    // The highest ID in the pool is now 4, from which the ID page later proposes 5. The two
    // universes are what the universe page should list.
    AddNetworkItem(4);
    AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Floor");
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Truss");

    // A setting past the offered models starts on the first one, which has
    // no node ID: the address page instead of the ID page.
    g_DefaultNodeChoice = 9;
    poNetworkItemWizard wizard(nullptr, false);
    EXPECT_EQ(wizard.GetTitle(), "Add Network Item");
    // Builds the start page without a modal loop, so the test can change answers and look at the
    // chain of pages after each change.
    luWizardPage* first = wizard.CreatePage(luWizard::StartId, nullptr);
    EXPECT_EQ(wizard.GetTypeIndex(), 0);
    // The IDs are those of the pages reached from the first by the answers as they stand: 6001
    // model, 6005 address, 6006 name. The others met below are 6002 node ID, 6003 macro and 6004
    // universe.
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6005, 6006}));

    // A model with an ID proposes the next free one, and with the first
    // macro ("All Ports Disabled") needs no universe.
    auto* type = dynamic_cast<luWizardPageRadio*>(first);
    ASSERT_NE(type, nullptr);
    // The index in the radio box is also the model code, so 5 is the poQuillonNode8.
    Select(type, 5);
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6006}));
    auto* id = dynamic_cast<luWizardPageSpinCtrl*>(Page(first, 6002));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetSpinCtrl()->GetValue(), 5);
    auto* name = dynamic_cast<luWizardPageTextCtrl*>(Page(first, 6006));
    ASSERT_NE(name, nullptr);
    // The preset "Quillon Net Node8" has 17 characters; the limit of 16 cuts off the digit.
    EXPECT_EQ(name->GetTextCtrl()->GetValue(), "Quillon Net Node");

    auto* macro = dynamic_cast<luWizardPageRadio*>(Page(first, 6003));
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->GetRadioBox()->GetString(0), "All Ports Disabled");
    // The second macro needs a first universe, so page 6004 appears between the macro and the
    // name.
    Select(macro, 1);
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6004, 6006}));
    auto* universe = dynamic_cast<luWizardPageComboBox*>(Page(first, 6004));
    ASSERT_NE(universe, nullptr);
    // Only the two universes are listed, not the network item that shares the pool with them.
    ASSERT_EQ(universe->GetComboBox()->GetCount(), 2u);
    EXPECT_EQ(universe->GetComboBox()->GetString(1), "Truss");
    Select(macro, 0);
    // The chain follows the present answer: going back to the first macro takes the universe page
    // out again.
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001, 6002, 6003, 6006}));

    // Another model replaces the item; the first one is not handed out.
    Select(type, 2);
    // Casting a null pointer gives null as well, so this also fails if the wizard holds no item at
    // all.
    ASSERT_NE(dynamic_cast<poQuillonNode3*>(wizard.GetItem()), nullptr);
}

TEST_F(NetworkItemWizard, TheWizardAddsTheChosenModelWithItsIdNameMacroAndUniverse)
{
    // Starts on model 0, so the model added at the end must come from the selection in the script
    // and not from the default.
    g_DefaultNodeChoice = 0;
    // A universe picked by its name: Art-Net 10, whatever the Art-Net
    // display setting.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 10, "Front");
    const bool savedHex = g_ArtNetHex;
    g_ArtNetHex = false;
    poNetworkItemWizard wizard(nullptr, false);
    bool timedOut = false;
    std::vector<int> walked;
    bool screenshotSaved = false;
    bool screenshotBlank = true;
    // The script runs inside the modal loop. The time limit ends a wizard that gets stuck, and
    // timedOut tells that apart from a normal finish.
    const bool ran = luRunWizardScript(
        wizard,
        [&]
        {
            auto* type = Shown<luWizardPageRadio>(wizard);
            // Inside the lambda a failed ASSERT only leaves the script, not the test; the checks
            // after the run still take place.
            ASSERT_NE(type, nullptr);
            walked.push_back(type->GetPageId());
            Select(type, 5);
            // Lets the selection be painted before the window is grabbed.
            luProcessPendingEvents();
            const wxImage image = luGrabWindow(&wizard);
            screenshotBlank = luImageIsBlank(image);
            screenshotSaved = image.SaveFile(luArtifactDir() + "/network_item_wizard.png", wxBITMAP_TYPE_PNG);
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* id = Shown<luWizardPageSpinCtrl>(wizard);
            ASSERT_NE(id, nullptr);
            walked.push_back(id->GetPageId());
            id->GetSpinCtrl()->SetValue(42);
            // Setting the value from code is not the same as typing it, so the text event a user
            // would cause is sent by hand.
            luSendControlEvent(id->GetSpinCtrl(), wxEVT_TEXT, 0, "42");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* macro = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(macro, nullptr);
            walked.push_back(macro->GetPageId());
            Select(macro, 2); // All Ports Output
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* universe = Shown<luWizardPageComboBox>(wizard);
            ASSERT_NE(universe, nullptr);
            walked.push_back(universe->GetPageId());
            universe->GetComboBox()->ChangeValue("Front");
            // ChangeValue sends no event by design, so without this line the wizard would not be
            // told of the new text.
            luSendControlEvent(universe->GetComboBox(), wxEVT_TEXT, 0, "Front");
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* name = Shown<luWizardPageTextCtrl>(wizard);
            ASSERT_NE(name, nullptr);
            walked.push_back(name->GetPageId());
            Type(name, "Rig Left");
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timedOut);
    // All five pages of the longest chain, in order: a macro other than the first brings in 6004,
    // and a model with an ID has no address page.
    EXPECT_EQ(walked, (std::vector<int>{6001, 6002, 6003, 6004, 6006}));
    ASSERT_EQ(wizard.GetReturnCode(), wxID_OK);

    // Hands the item over to the pool. From here on the wizard must not hold it, or it would have
    // two owners.
    poNetworkItem* item = wizard.AddNetworkItemToPool(g_Pool);
    auto* node = dynamic_cast<poQuillonNode8*>(item);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(wizard.GetItem(), nullptr);
    EXPECT_TRUE(m_Pool.Contains(node));
    // Exactly once: a second request would place the same item twice.
    EXPECT_EQ(std::count(m_Placed.begin(), m_Placed.end(), node), 1);
    EXPECT_TRUE(node->IsSelected());
    // The typed ID, not the proposal; with no network item in the pool the wizard would have
    // proposed 1.
    EXPECT_EQ(node->GetId(), 42u);
    EXPECT_EQ(node->GetName(), "Rig Left");
    EXPECT_EQ(node->GetStatus(), poITEM_STATUS_LOADED);
    // "All Ports Output": every port an output on Art-Net 10, 11, ... 17,
    // as the node is told (byte 9: 2 output, bytes 12-13: 0x0200 + number).
    ASSERT_EQ(node->GetPortCount(), 8);
    for (int i = 0; i < node->GetPortCount(); ++i)
    {
        // Cleared anew for each port, so bytes left by the port before cannot satisfy the checks.
        uint8_t message[poNodeProtocol::kReceiveBufferSize] = {};
        // Bytes 12 and 13 are read below, so the message must be at least 14 bytes long.
        ASSERT_GE(node->GetPort(i)->WritePortConfig(i, message), 14) << i;
        EXPECT_EQ(message[9], 2) << i;
        // 0x020A is 0x0200 + 10. The universe rises by one with each port, so port 7 gives 0x0211,
        // which is Art-Net 17.
        EXPECT_EQ(poNodeProtocol::GetU16(message + 12), 0x020A + i) << i;
    }
    g_ArtNetHex = savedHex;

    EXPECT_TRUE(screenshotSaved);
    EXPECT_FALSE(screenshotBlank);
}

// The default model as the settings store holds it, read as the program
// reads its settings: one of the maker's own models (the negative codes,
// which the model page does not list) is the model the wizard adds; a
// code past either end of the models starts on the first model offered.
TEST_F(NetworkItemWizard, TheStoredDefaultModelIsTheModelAdded)
{
    struct Case
    {
        const char* stored;
        bool (*isClass)(poNetworkItem*);
        // Left empty where the walk is not checked; those cases look only at the class of the
        // item.
        std::vector<int> pages;
    };
    // -15 and -1 are the ends of the negative codes and -7 lies between them. -16 and 7 are
    // outside the models, so both fall back to poQuillonNode1, whose walk has the address page
    // 6005.
    const Case kCases[] = {
        {"DefaultNodeChoice=-7\n",
         [](poNetworkItem* i) { return dynamic_cast<poVRKNode8*>(i) != nullptr; },
         {6001, 6002, 6003, 6006}},
        {"DefaultNodeChoice=-15\n",
         [](poNetworkItem* i) { return dynamic_cast<poVRKNode1*>(i) != nullptr; },
         {}},
        {"DefaultNodeChoice=-1\n",
         [](poNetworkItem* i) { return dynamic_cast<poQRBNode5*>(i) != nullptr; },
         {}},
        {"DefaultNodeChoice=-16\n",
         [](poNetworkItem* i) { return dynamic_cast<poQuillonNode1*>(i) != nullptr; },
         {6001, 6005, 6006}},
        {"DefaultNodeChoice=7\n",
         [](poNetworkItem* i) { return dynamic_cast<poQuillonNode1*>(i) != nullptr; },
         {6001, 6005, 6006}},
    };
    // Publish overwrites the program's global settings, so all of them are kept here and published
    // again after the last case.
    const poProgramSettings saved = poProgramSettings::FromGlobals();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stored);
        // Each case starts from an empty pool, so an item added by the case before cannot be
        // mistaken for this one's.
        m_Pool.Clear(true, true, false);
        // Declared outside the block below, so the temporary settings outlast the store that reads
        // them.
        luTemporarySettings files(c.stored);
        {
            std::unique_ptr<poSettingsStore> store(poSettingsStore::Create());
            poProgramSettings settings;
            settings.ReadAll(*store);
            // Copies what was read into the globals. It must come before the wizard is
            // constructed, since that is where the default model is found.
            settings.Publish();
        }
        poNetworkItemWizard wizard(nullptr, false);
        std::vector<int> walked;
        bool timedOut = false;
        luRunWizardScript(
            wizard,
            [&]
            {
                // Next on every page, as it comes, up to Finish.
                for (int step = 0; step < 8; ++step)
                {
                    luWizardPage* page = luCurrentWizardPage(wizard);
                    ASSERT_NE(page, nullptr);
                    walked.push_back(page->GetPageId());
                    // Asked before the button is pressed, because the press on the last page
                    // finishes the wizard.
                    const bool last = page->GetNextPage() == nullptr;
                    luPressWizardButton(wizard, wxID_FORWARD);
                    if (last)
                        return;
                }
            },
            20000, &timedOut);
        EXPECT_FALSE(timedOut);
        if (!c.pages.empty())
            EXPECT_EQ(walked, c.pages);
        poNetworkItem* item = wizard.AddNetworkItemToPool(g_Pool);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(c.isClass(item));
        EXPECT_TRUE(m_Pool.Contains(item));
    }
    saved.Publish();
}

TEST_F(NetworkItemWizard, AModelWithoutIdIsKnownByTheAddressTyped)
{
    struct Case
    {
        const char* typed;
        uint32_t address;
    };
    // The first part of the address is the highest byte: 10 is 0x0A and 9 is 0x09, giving
    // 0x0A000009. An empty text is accepted and gives 0.
    const Case kCases[] = {{"10.0.0.9", 0x0A000009u}, {"", 0u}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.typed);
        m_Pool.Clear(true, true, false);
        // With ID 7 in the pool the next free one is 8; the ID 0 expected below shows that this
        // model takes none.
        AddNetworkItem(7);
        g_DefaultNodeChoice = 0;
        poNetworkItemWizard wizard(nullptr, false);
        bool timedOut = false;
        std::vector<int> walked;
        luRunWizardScript(
            wizard,
            [&]
            {
                walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
                luPressWizardButton(wizard, wxID_FORWARD);
                auto* address = Shown<luWizardPageTextCtrl>(wizard);
                ASSERT_NE(address, nullptr);
                walked.push_back(address->GetPageId());
                Type(address, c.typed);
                luPressWizardButton(wizard, wxID_FORWARD);
                walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
                luPressWizardButton(wizard, wxID_FORWARD);
            },
            20000, &timedOut);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(walked, (std::vector<int>{6001, 6005, 6006}));
        poNetworkItem* item = wizard.AddNetworkItemToPool(g_Pool);
        ASSERT_NE(dynamic_cast<poQuillonNode1*>(item), nullptr);
        EXPECT_EQ(item->GetId(), 0u);
        EXPECT_EQ(item->GetIpAddress(), c.address);
        EXPECT_EQ(item->GetName(), "Quillon Net Node");
    }
}

TEST_F(NetworkItemWizard, CancelAddsNothingAndAFullPoolTakesNothing)
{
    {
        poNetworkItemWizard wizard(nullptr, false);
        bool timedOut = false;
        luRunWizardScript(
            wizard,
            [&]
            {
                Select(Shown<luWizardPageRadio>(wizard), 3);
                // A second selection replaces the item made by the first, so cancelling follows
                // after more than one item has been built.
                Select(Shown<luWizardPageRadio>(wizard), 5);
                luPressWizardButton(wizard, wxID_CANCEL);
            },
            20000, &timedOut);
        EXPECT_FALSE(timedOut);
        EXPECT_NE(wizard.GetReturnCode(), wxID_OK);
        // Without wxID_OK nothing is added, even though models were selected.
        EXPECT_EQ(wizard.AddNetworkItemToPool(g_Pool), nullptr);
        EXPECT_EQ(m_Pool.GetCount(), 0u);
    }
    {
        // The pool refuses the item: it is deleted (the sanitizer sees a leak).
        luPool full(0);
        poNetworkItemWizard wizard(nullptr, false);
        wizard.SetNodeType(5, true);
        // The wizard is not run here, so the code of a finished run is set by hand; otherwise the
        // cancel rule would return null before the pool is tried.
        wizard.SetReturnCode(wxID_OK);
        EXPECT_EQ(wizard.AddNetworkItemToPool(&full), nullptr);
        EXPECT_EQ(full.GetCount(), 0u);
        EXPECT_EQ(wizard.GetItem(), nullptr);
    }
}

TEST_F(NetworkItemWizard, TheShortFormShowsOnlyTheModelPageAndReturnsTheNode)
{
    g_DefaultNodeChoice = 1;
    // The second argument chooses the short form for replacing a node.
    poNetworkItemWizard wizard(nullptr, true);
    luWizardPage* first = wizard.CreatePage(luWizard::StartId, nullptr);
    EXPECT_EQ(luWizardChainIds(first), (std::vector<int>{6001}));

    bool timedOut = false;
    luRunWizardScript(
        wizard,
        [&]
        {
            Select(Shown<luWizardPageRadio>(wizard), 2);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    // The caller owns the node from here on, hence the unique_ptr; the wizard gives it up, as the
    // last check shows.
    std::unique_ptr<poVRKNode> node(wizard.TakeReplacementNode());
    ASSERT_NE(dynamic_cast<poQuillonNode3*>(node.get()), nullptr);
    // No preset name in the short form: the caller names it.
    EXPECT_EQ(node->GetName(), poQuillonNode3().GetName());
    EXPECT_EQ(wizard.GetItem(), nullptr);
}

TEST_F(NetworkItemWizard, ReplaceNodeRunsTheShortFormThroughTheInstalledService)
{
    // Puts the wizard behind the hook that ReplaceNode calls; the fixture's destructor resets it.
    poNetworkItemWizard::Install();
    ASSERT_TRUE(poNodeHooks::s_RunReplaceWizard);
    poQuillonNode8* old = new poQuillonNode8;
    // Name and ID are given values the wizard would not choose itself, so finding them on the new
    // node proves they were carried over.
    old->SetName("Old");
    old->SetId(12);
    m_Pool.Add(old, true);

    // The wizard runs inside the command; a timer finds it once it is shown.
    wxString title;
    int ticks = 0;
    wxTimer finder;
    // ReplaceNode does not return until the wizard closes, so the answers must come from an event
    // handled in the modal loop. The timer is therefore set up before the call.
    finder.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    for (wxWindow* window : wxTopLevelWindows)
                    {
                        auto* wizard = dynamic_cast<poNetworkItemWizard*>(window);
                        // Skips every other top-level window, and a wizard that is not yet in its
                        // modal loop and could not be finished.
                        if (!wizard || !wizard->IsModal())
                            continue;
                        // Stopped before the page is answered, so that no later tick drives the
                        // same wizard a second time.
                        finder.Stop();
                        title = wizard->GetTitle();
                        Select(Shown<luWizardPageRadio>(*wizard), 2);
                        luPressWizardButton(*wizard, wxID_FORWARD); // Finish
                        // Leaves the loop over the windows at once, as finishing the wizard can
                        // change that list.
                        return;
                    }
                    // Nothing shown after ten seconds: the command is ended.
                    if (++ticks > 200)
                        finder.Stop();
                });
    finder.Start(50);
    EXPECT_TRUE(old->ReplaceNode(nullptr));
    finder.Stop();
    EXPECT_EQ(title, "Replace Varnholt Quillon Net Node 8 \"Old\"");
    // Only network items are counted, so a count of 1 means the new node took the old one's place
    // and was not added beside it.
    luObjectWithPropertiesPool* items = m_Pool.Query("GenericDescription==Network Item");
    ASSERT_EQ(items->GetCount(), 1u);
    auto* replacement = dynamic_cast<poQuillonNode3*>((*items)[0]);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetName(), "Old");
    EXPECT_EQ(replacement->GetId(), 12u);
}
