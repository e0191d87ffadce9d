// A value half typed in the Properties pane belongs to the object it was
// typed for. A technician selects one object, clicks a row's value in the
// grid and types, without Return, then selects another object: by a click
// on the plan, a click on a list row (with Ctrl: added to the selection),
// Down in a list, or a node that asks to be selected. The typed value is
// taken for the first object when the user leaves the row (a click
// elsewhere commits it) and dropped when the selection changes while the
// keyboard is still in the row; it never reaches the one selected next,
// and the grid then shows the new selection's own values in every row.
// Keys and clicks go through GTK's own dispatcher.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Program/poGlobals.h"
#include "common/RDM/poRdmRequest.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luSimRdmResponder.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/combo.h>
#include <wx/propgrid/property.h>
#include <wx/textctrl.h>

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The row typed in, and what the first object holds once the typed keys
// are taken.
enum class Row
{
    Note,       // a fixture's "Note": "abc"
    Id,         // a fixture's "ID": 160
    Color,      // a fixture's "Color": (10,20,30)
    Universe,   // the "Universe" choice of a fixture's patch: sACN 7
    RdmAddress, // an RDM device's "Address": 171
    NodeNote,   // a node's "Note": "abc"
};

// How the selection moves from the first object to the second.
enum class Way
{
    PlanClick, // a click on the second fixture in the plan view
    ListClick, // a click on the second object's row of its list
    CtrlClick, // the same with Ctrl held: the second is added
    DownKey,   // a click on the first object's row again, then Down
    SelectMe,  // the second object, a node, asks to be selected
};

struct Case
{
    const char* m_Name;
    Row m_Row;
    Way m_Way;
};

// A failing case names itself.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.m_Name;
}

const Case kCases[] = {
    {"fixture ID, plan click", Row::Id, Way::PlanClick},
    {"fixture ID, list click", Row::Id, Way::ListClick},
    {"fixture ID, Ctrl+click in the list", Row::Id, Way::CtrlClick},
    {"fixture ID, Down in the list", Row::Id, Way::DownKey},
    {"fixture ID, a node selects itself", Row::Id, Way::SelectMe},
    {"fixture Note, list click", Row::Note, Way::ListClick},
    {"fixture Note, plan click", Row::Note, Way::PlanClick},
    {"fixture Color, list click", Row::Color, Way::ListClick},
    {"fixture patch Universe, list click", Row::Universe, Way::ListClick},
    {"RDM device Address, list click", Row::RdmAddress, Way::ListClick},
    {"RDM device Address, Down in the list", Row::RdmAddress, Way::DownKey},
    {"node Note, another node selects itself", Row::NodeNote, Way::SelectMe},
};

constexpr uint64_t kFirstUid = 0x4C5300000001ull;
constexpr uint64_t kSecondUid = 0x4C5300000002ull;
constexpr uint16_t kDmxStartAddress = 0x00F0;

// A select-me datagram of the maker's node protocol: the header alone.
const uint8_t kSelectMe[] = {
    0x00, 0x36, 0x93, 0x16, // protocol identifier
    0x00, 0x01,             // version 1
    0x00, 0x03,             // opcode: select me
};

// A show object's property as text; empty when it has none.
std::string Text(luObjectWithProperties* object, const wxString& key)
{
    luProperty* property = object ? object->FindProperty(key) : nullptr;
    return property ? property->GetValueAsString().ToStdString() : std::string();
}

class GridEditSelectionEndToEnd : public poMainFrameFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_Folder.Put("fixture.txt", "manufacturer = Acme\nfixture = Par, Basic\nparameter = Intensity\n");
        m_Folder.Put("parameter.txt", "basic = Intensity\n");
        OpenFrameLaidOut();
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        g_FixtureLibrary->Reload();
        luProcessPendingEvents();
        for (unsigned id = 1; id <= 3; ++id)
            m_Fixtures.push_back(AddFixture(id));
        // IDs 1, 2 and 200: the 160 typed for fixture 2 keeps its row
        // between the others wherever a list sorts by ID.
        m_Fixtures[2]->SetFixtureId(200);
    }

    void TearDown() override
    {
        CloseFrame();
        g_FixtureLibraryLocation = m_SavedLibrary;
        poRdmLib::Get().ClearLibDevices();
    }

    poPropertyGridWithPool* Grid() const { return m_Frame->GetPropertyGrid(); }

    poCanvas* PlanView() const
    {
        poFilterCanvas* view =
            dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    poFilterList* FixtureList() const
    {
        poTabPanel* centre = Centre();
        for (size_t page = 0; centre && page < centre->GetPageCount(); ++page)
        {
            poFilterList* list = dynamic_cast<poFilterList*>(centre->GetPage(page));
            if (list && list->GetFilter() == "GenericDescription==Fixture")
                return list;
        }
        return nullptr;
    }

    // The tab of the page clicked, unless the page is shown already (a
    // click elsewhere would end the edit before the selection changes).
    void ShowTab(wxWindow* page)
    {
        ASSERT_NE(nullptr, page);
        if (page->IsShownOnScreen())
            return;
        poTabPanel* panel = nullptr;
        for (wxWindow* up = page->GetParent(); up && !panel; up = up->GetParent())
            panel = dynamic_cast<poTabPanel*>(up);
        ASSERT_NE(nullptr, panel);
        const int tab = panel->FindPage(page);
        ASSERT_NE(wxNOT_FOUND, tab);
        const wxPoint point = luTabPoint(panel, tab);
        ASSERT_NE(wxDefaultPosition, point);
        ASSERT_TRUE(luGdkClick(panel, point));
        ASSERT_TRUE(luRunEventLoopUntil([&] { return page->IsShownOnScreen(); }, luWaitDeadlineMs));
    }

    void ClickOnPlan(poFixture* fixture, int modifiers = wxMOD_NONE)
    {
        poCanvas* canvas = PlanView();
        ASSERT_NE(nullptr, canvas);
        ASSERT_NO_FATAL_FAILURE(ShowTab(canvas->GetParent()));
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return canvas->GetObjects().GetCount() >= 3 && !canvas->GetView().GetZoomValue().IsRunning(); },
            luWaitDeadlineMs));
        double x = 0, y = 0, px = 0, py = 0;
        fixture->GetPosition(&x, &y);
        canvas->GetView().WorldToScreen(x, y, &px, &py);
        ASSERT_TRUE(luGdkClick(canvas, wxPoint(static_cast<int>(px), static_cast<int>(py)), modifiers));
    }

    void ClickRow(poFilterList* list, luObjectWithProperties* object, int modifiers = wxMOD_NONE)
    {
        ASSERT_NE(nullptr, list);
        ASSERT_NO_FATAL_FAILURE(ShowTab(list));
        ASSERT_TRUE(luRunEventLoopUntil([&] { return list->FindRow(object) >= 0; }, luWaitDeadlineMs));
        wxListCtrl* rows = list->GetList();
        ASSERT_TRUE(luGdkClick(luListRowWindow(rows), luListRowPoint(rows, list->FindRow(object)), modifiers));
    }

    // The grid has built its rows for the selection and nobody edits one.
    bool Settled() const { return !Grid()->IsRebuildPending() && !Grid()->GetEditedItem(); }

    bool Shows(const luObjectList& objects)
    {
        return luRunEventLoopUntil([&] { return Grid()->GetShownObjects() == objects && Settled(); },
                                   luWaitDeadlineMs);
    }

    // Every row of the grid (categories left out) by name, with its text;
    // "<..>" for values that differ.
    std::map<std::string, std::string> RowTexts() const
    {
        std::map<std::string, std::string> rows;
        for (auto it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); it.Next())
        {
            const wxPGProperty* item = it.GetProperty();
            if (!item->IsCategory())
                rows[item->GetName().ToStdString()] =
                    item->IsValueUnspecified() ? "<..>" : item->GetValueAsString().ToStdString();
        }
        return rows;
    }

    // The grid's rows of the object alone, selected as code does.
    std::map<std::string, std::string> RowsOfAlone(luObjectWithProperties* object)
    {
        g_Pool->DeselectAll(true);
        object->SetSelected(true, true, 0);
        EXPECT_TRUE(Shows({object}));
        std::map<std::string, std::string> rows = RowTexts();
        g_Pool->DeselectAll(true);
        EXPECT_TRUE(Shows({}));
        return rows;
    }

    // The name of the row the case types in (the patch's "Universe" row
    // sits under the part's row).
    wxString RowName(Row row) const
    {
        switch (row)
        {
        case Row::Note:
        case Row::NodeNote:
            return "GenericNote";
        case Row::Id:
            return "GenericFixtureID";
        case Row::Color:
            return "Plan_viewColor";
        case Row::RdmAddress:
            return "InfoAddress";
        case Row::Universe:
            for (auto it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); it.Next())
            {
                if (it.GetProperty()->GetBaseName() == "Universe")
                    return it.GetProperty()->GetName();
            }
            return "(no Universe row)";
        }
        return wxString();
    }

    // A click on the row's value, then one in its text field, the text
    // selected to be typed over; the field or null.
    wxTextCtrl* OpenEditor(const wxString& name)
    {
        luPropertyGrid* grid = Grid();
        wxPGProperty* row = grid->GetPropertyByName(name);
        if (!row)
            return nullptr;
        grid->EnsureVisible(row);
        luProcessPendingEvents();
        const wxRect rect = grid->GetPropertyRect(row, row);
        const wxPoint value(grid->GetSplitterPosition() + 12,
                            grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2);
        if (!luGdkClick(grid, value) ||
            !luRunEventLoopUntil(
                [&]
                {
                    return grid->GetSelection() == row && grid->GetEditorControl() &&
                           grid->GetEditorControl()->IsShownOnScreen();
                },
                luWaitDeadlineMs))
            return nullptr;
        wxWindow* editor = grid->GetEditorControl();
        wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(editor);
        if (wxComboCtrl* combo = dynamic_cast<wxComboCtrl*>(editor))
            text = combo->GetTextCtrl();
        if (!text || !luGdkClick(text))
            return nullptr;
        const auto focused = [&] { return luGdkHasKeyboardFocus(text); };
        if (!luRunEventLoopUntil(focused, 2000) && (!luGdkFocus(text) || !luRunEventLoopUntil(focused, 2000)))
            return nullptr;
        text->SelectAll();
        return text;
    }

    // The characters typed as keys; capitals and brackets with Shift, as
    // on a US keyboard.
    static void Type(wxTextCtrl* text, const std::string& keys)
    {
        for (const char key : keys)
        {
            int code = key;
            int modifiers = wxMOD_NONE;
            if (key == '(' || key == ')')
            {
                code = key == '(' ? '9' : '0';
                modifiers = wxMOD_SHIFT;
            }
            else if (key >= 'A' && key <= 'Z')
                modifiers = wxMOD_SHIFT;
            ASSERT_TRUE(luGdkKey(text, code, modifiers)) << key;
        }
    }

    // Two RDM devices loaded from simulated responders (the first at 17,
    // the second at 30), in the pool and in the "RDM Device List".
    void AddRdmDevices()
    {
        m_List = poListTabs::AddRdmDeviceList(m_Frame->GetAuiManager(), m_Frame);
        ASSERT_NE(nullptr, m_List);
        const uint64_t uids[] = {kFirstUid, kSecondUid};
        for (int i = 0; i < 2; ++i)
        {
            m_Responders.emplace_back(new luSimRdmResponder(uids[i]));
            m_Responders[i]->EquipFully();
            m_Responders[i]->m_Root.m_StartAddress = i == 0 ? 17 : 30;
            poRdmDevice* device = new poRdmDevice;
            uint8_t uid[6];
            for (int b = 0; b < 6; ++b)
                uid[b] = static_cast<uint8_t>(uids[i] >> (8 * (5 - b)));
            device->SetUid(uid, 0);
            device->SetUidText(wxString::Format("4C53-0000000%d", i + 1));
            device->SetNodeName("Stage Left");
            m_Devices.push_back(device);
            Pump(i);
            ASSERT_EQ(i == 0 ? 17u : 30u, device->GetDmxAddress());
            g_Pool->Add(device, true);
        }
    }

    // The device's requests reach its responder and the answers come back,
    // until nothing is asked for five seconds of ticks.
    void Pump(int index)
    {
        poRdmDevice* device = m_Devices[index];
        luSimRdmResponder& responder = *m_Responders[index];
        int quiet = 0;
        for (int i = 0; i < 4000 && quiet < 100; ++i)
        {
            device->OnTick(50);
            uint8_t request[poRdmRequest::kSize] = {};
            if (!device->TakeNextRequest(request))
            {
                ++quiet;
                continue;
            }
            quiet = 0;
            const luExactBytes bytes(std::vector<uint8_t>(request, request + request[1] + 1u));
            luSimRdmResponder::Reply reply;
            if (responder.HandleMessage(bytes.Data(), bytes.Size(), &reply))
            {
                const luExactBytes answer(reply.m_Bytes);
                device->HandleResponse(answer.Data(), answer.Size());
            }
        }
    }

    // The data of every SET DMX_START_ADDRESS the responder received, as it
    // decoded them.
    static std::vector<std::vector<uint8_t>> AddressSets(const luSimRdmResponder& responder)
    {
        std::vector<std::vector<uint8_t>> sets;
        for (const std::vector<uint8_t>& bytes : responder.m_Requests)
        {
            luSimRdmResponder::Message message;
            if (luSimRdmResponder::Parse(bytes.data(), bytes.size(), &message) ==
                    luSimRdmResponder::ParseResult::Ok &&
                message.m_CommandClass == luSimRdmResponder::kSet && message.m_Pid == kDmxStartAddress)
                sets.push_back(message.m_Data);
        }
        return sets;
    }

    poVRKNode8* AddNode(unsigned id, uint32_t address, const wxString& note)
    {
        poVRKNode8* node = new poVRKNode8;
        node->SetName(wxString::Format("Node %u", id));
        node->GetIdProperty().SetValue(id);
        node->SetIpAddress(address);
        node->FindProperty("GenericNote")->SetVariant(wxVariant(note));
        EXPECT_TRUE(g_Pool->Add(node, true));
        return node;
    }

    // What the case compares of an object: the typed row's value (the
    // patch's universe as "type/number").
    std::string ValueOf(Row row, luObjectWithProperties* object) const
    {
        if (row == Row::Universe)
        {
            const poPatchProperty* part = dynamic_cast<poFixture*>(object)->GetPatch()->GetPartItem(0);
            return std::to_string(part->GetUniverseType()) + "/" + std::to_string(part->GetUniverse());
        }
        if (row == Row::RdmAddress)
            return std::to_string(dynamic_cast<poRdmDevice*>(object)->GetDmxAddress());
        if (row == Row::Id && !dynamic_cast<poFixture*>(object))
            return "(not a fixture)";
        return Text(object, RowName(row));
    }

    luTemporaryFolder m_Folder;
    wxString m_SavedLibrary;
    std::vector<poFixture*> m_Fixtures;
    poFilterList* m_List = nullptr;
    std::vector<std::unique_ptr<luSimRdmResponder>> m_Responders;
    std::vector<poRdmDevice*> m_Devices;
};
} // namespace

TEST_P(GridEditSelectionEndToEnd, AHalfTypedValueLandsOnlyOnTheObjectItWasTypedFor)
{
    const Case& c = GetParam();
    const Row row = c.m_Row;
    const Way way = c.m_Way;
    ASSERT_TRUE(luRunEventLoopUntil([&] { return FixtureList() && FixtureList()->GetItemCount() == 3; },
                                    luWaitDeadlineMs));

    // The two objects, each with values of its own in the typed row.
    luObjectWithProperties* first = m_Fixtures[1];
    luObjectWithProperties* second = m_Fixtures[way == Way::DownKey ? 2 : 0];
    poFilterList* list = FixtureList();
    std::string typed = "160";
    std::string expected = "160";
    switch (row)
    {
    case Row::Note:
        m_Fixtures[0]->FindProperty("GenericNote")->SetVariant(wxVariant("own note"));
        typed = expected = "abc";
        break;
    case Row::Id:
        break;
    case Row::Color:
        m_Fixtures[0]->SetColour(wxColour(200, 100, 50));
        typed = expected = "(10,20,30)";
        break;
    case Row::Universe:
        ASSERT_TRUE(m_Fixtures[1]->GetPatch()->SetPatchFromText("s1.1", nullptr, nullptr));
        ASSERT_TRUE(m_Fixtures[0]->GetPatch()->SetPatchFromText("s2.1", nullptr, nullptr));
        typed = "s7";
        expected = std::to_string(poUNIVERSE_TYPE_SACN) + "/7";
        break;
    case Row::RdmAddress:
        ASSERT_NO_FATAL_FAILURE(AddRdmDevices());
        first = m_Devices[0];
        second = m_Devices[1];
        list = m_List;
        typed = expected = "171";
        break;
    case Row::NodeNote:
        first = AddNode(11, 0x7F000015, "first node");
        typed = expected = "abc";
        break;
    }
    poVRKNode8* node = nullptr;
    if (way == Way::SelectMe)
        second = node = AddNode(12, 0x7F000016, "second node");
    const std::string firstBefore = ValueOf(row, first);
    const std::string secondBefore = ValueOf(row, second);
    const std::map<std::string, std::string> secondAlone = RowsOfAlone(second);
    ASSERT_FALSE(secondAlone.empty());

    // The first object selected as the way does it, its row typed in.
    if (row == Row::NodeNote)
        dynamic_cast<poVRKNode8*>(first)->HandleReply(kSelectMe, sizeof(kSelectMe), 0x7F000015);
    else if (way == Way::PlanClick)
        ASSERT_NO_FATAL_FAILURE(ClickOnPlan(dynamic_cast<poFixture*>(first)));
    else
        ASSERT_NO_FATAL_FAILURE(ClickRow(list, first));
    ASSERT_TRUE(Shows({first}));
    wxTextCtrl* text = OpenEditor(RowName(row));
    ASSERT_NE(nullptr, text) << "no editor for " << RowName(row);
    ASSERT_NO_FATAL_FAILURE(Type(text, typed));
    ASSERT_EQ(firstBefore, ValueOf(row, first)) << "nothing is taken while typing";

    // The selection moves on.
    switch (way)
    {
    case Way::PlanClick:
        ASSERT_NO_FATAL_FAILURE(ClickOnPlan(dynamic_cast<poFixture*>(second)));
        break;
    case Way::ListClick:
        ASSERT_NO_FATAL_FAILURE(ClickRow(list, second));
        break;
    case Way::CtrlClick:
        ASSERT_NO_FATAL_FAILURE(ClickRow(list, second, wxMOD_CONTROL));
        break;
    case Way::DownKey:
        ASSERT_EQ(list->FindRow(first) + 1, list->FindRow(second));
        ASSERT_NO_FATAL_FAILURE(ClickRow(list, first));
        ASSERT_TRUE(luGdkKey(luListRowWindow(list->GetList()), WXK_DOWN));
        break;
    case Way::SelectMe:
        node->HandleReply(kSelectMe, sizeof(kSelectMe), 0x7F000016);
        break;
    }
    const luObjectList now = way == Way::CtrlClick ? luObjectList{first, second} : luObjectList{second};
    EXPECT_TRUE(luRunEventLoopUntil([&] { return Grid()->GetShownObjects() == now && Settled(); },
                                    luWaitDeadlineMs))
        << "the typed text stays open over the new selection";
    // An edit left open is ended as the user would end it, to see where
    // the text goes.
    if (Grid()->GetEditedItem() && Grid()->GetEditorControl())
    {
        ASSERT_TRUE(luGdkKey(Grid()->GetEditorControl(), WXK_RETURN));
        luRunEventLoopUntil([&] { return Settled(); }, luWaitDeadlineMs);
    }

    if (row == Row::RdmAddress)
    {
        Pump(0);
        Pump(1);
        EXPECT_TRUE(AddressSets(*m_Responders[1]).empty()) << "the second device is told nothing";
        // The device list moves its selection after the click has been
        // handled, which the grid cannot tell from received data: the
        // half-typed address is dropped (and the log says so) rather than
        // sent.
        EXPECT_TRUE(AddressSets(*m_Responders[0]).empty());
    }
    // A node that asks to be selected while the keyboard is still in the
    // row does not make a half-typed text count: it is dropped.
    if (way == Way::SelectMe || row == Row::RdmAddress)
        EXPECT_EQ(firstBefore, ValueOf(row, first)) << "a text the user may still be typing is not taken";
    else
        EXPECT_EQ(expected, ValueOf(row, first)) << "the first object takes what was typed for it";
    EXPECT_EQ(secondBefore, ValueOf(row, second)) << "the second object keeps its own";
    if (way == Way::CtrlClick)
    {
        const wxPGProperty* item = Grid()->GetPropertyByName(RowName(row));
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->IsValueUnspecified()) << item->GetValueAsString();
    }
    else
        EXPECT_EQ(secondAlone, RowTexts()) << "every row shows the second object's own value";
}

INSTANTIATE_TEST_SUITE_P(Cases, GridEditSelectionEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         {
                             std::string name;
                             for (const char* at = info.param.m_Name; *at; ++at)
                                 name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                             return name;
                         });
