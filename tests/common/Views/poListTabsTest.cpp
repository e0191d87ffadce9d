#include "common/Views/poListTabs.h"

#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/RDM/poRdmUid.h"
#include "common/Views/poFilterList.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/weakref.h>

namespace
{
// A frame with its pane manager, where the RDM device list is added as the
// main frame adds it.
struct poListTabsTest : poPoolFixture
{
    poListTabsTest() : m_Frame(new wxFrame(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(900, 500)))
    {
        m_Manager.SetManagedWindow(m_Frame);
        m_Frame->Show();
    }

    ~poListTabsTest() override
    {
        m_Manager.UnInit();
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Destroy();
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
        ClearPool();
    }

    void AddDevice(const uint8_t* uid, int subDevice)
    {
        poRdmDevice* device = new poRdmDevice;
        device->SetUid(uid, subDevice);
        device->SetUidText(poRdmUid::FormatText(uid, subDevice));
        ASSERT_TRUE(m_Pool.Add(device, true));
    }

    // The width the list gives the UID column.
    static int UidColumnWidth(poFilterList* list)
    {
        for (int column = 0; column < list->GetList()->GetColumnCount(); ++column)
        {
            wxListItem heading;
            heading.SetMask(wxLIST_MASK_TEXT);
            list->GetList()->GetColumn(column, heading);
            if (heading.GetText() == "UID")
                return list->GetList()->GetColumnWidth(column);
        }
        return -1;
    }

    wxFrame* m_Frame;
    wxAuiManager m_Manager;
};
} // namespace

// Sub-devices differ only at the end of their UID: the column shows every
// UID whole, the longest one a sub-device can have included.
TEST_F(poListTabsTest, RdmDeviceListShowsEverySubDevicesUidWhole)
{
    const uint8_t kUid[] = {0x7A, 0x70, 0xFF, 0xFF, 0xFF, 0x01};
    AddDevice(kUid, 0);
    for (int subDevice : {1, 2, 3, 4, 512})
        AddDevice(kUid, subDevice);
    poFilterList* list = poListTabs::AddRdmDeviceList(m_Manager, m_Frame);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(6, list->GetItemCount());
    int uidColumn = -1;
    for (int column = 0; column < list->GetList()->GetColumnCount(); ++column)
    {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        list->GetList()->GetColumn(column, heading);
        if (heading.GetText() == "UID")
            uidColumn = column;
    }
    ASSERT_GE(uidColumn, 0);
    const int width = list->GetList()->GetColumnWidth(uidColumn);
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        const wxString text = list->GetCell(row, uidColumn);
        SCOPED_TRACE(text.ToStdString());
        EXPECT_TRUE(text.StartsWith("7A70-FFFFFF01"));
        // The text, the status lamp before it and the cell's margins.
        EXPECT_LE(list->GetTextExtent(text).x + poListTabs::kRdmUidColumnExtra, width);
    }
    // The widest UID of any maker fits as well.
    EXPECT_LE(list->GetTextExtent("DDDD-DDDDDDDD - 888").x + poListTabs::kRdmUidColumnExtra, width);
}

// A node port adds the devices it discovers to the pool without a notice
// each and then tells the pool's lists once to refresh: the RDM device
// list shows them at its next refresh tick (it once kept its empty rows
// until something else made it reload).
TEST_F(poListTabsTest, RdmDeviceListShowsDevicesAPortAnnouncesWithOneRefresh)
{
    poFilterList* list = poListTabs::AddRdmDeviceList(m_Manager, m_Frame);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(0, list->GetItemCount());
    const uint8_t kFirst[] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x51};
    const uint8_t kSecond[] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x52};
    for (const uint8_t* uid : {kFirst, kSecond})
    {
        poRdmDevice* device = new poRdmDevice;
        device->SetUid(uid, 0);
        device->SetUidText(poRdmUid::FormatText(uid, 0));
        ASSERT_TRUE(m_Pool.Add(device, false));
    }
    EXPECT_EQ(0, list->GetItemCount());
    m_Pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_REFRESH, wxEmptyString);
    // Refreshes are collapsed into one reload at the list's next timer tick.
    EXPECT_EQ(0, list->GetItemCount());
    list->GetList()->GetRefreshTimer().Notify();
    ASSERT_EQ(2, list->GetItemCount());
    // Within a bulk update the refresh waits for its end.
    const uint8_t kThird[] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x53};
    poRdmDevice* third = new poRdmDevice;
    third->SetUid(kThird, 0);
    third->SetUidText(poRdmUid::FormatText(kThird, 0));
    m_Pool.BeginUpdate();
    ASSERT_TRUE(m_Pool.Add(third, false));
    m_Pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_REFRESH, wxEmptyString);
    EXPECT_EQ(2, list->GetItemCount());
    m_Pool.EndUpdate();
    EXPECT_EQ(3, list->GetItemCount());
}

// However the RDM device list is made (from a tab record when a show is
// opened or a list opened anew, from the tab wizard), and whatever width a
// record saved before gave the UID column, each UID shows whole beside
// its status lamp.
TEST_F(poListTabsTest, AnRdmDeviceListMadeFromATabRecordShowsEveryUidWholeBesideItsLamp)
{
    const uint8_t kUid[] = {0x7D, 0x70, 0x00, 0x00, 0x12, 0x34};
    AddDevice(kUid, 0);
    const int kSavedWidths[] = {0, 40};
    for (int saved : kSavedWidths)
    {
        SCOPED_TRACE(saved);
        poTabInfo info;
        info.Type = "poFilterList";
        info.Name = "RDM Devices";
        info.Filter = poListTabs::kRdmDeviceFilter;
        if (saved > 0)
        {
            info.ColumnNames.Add("UID");
            info.ColumnSizes.Add(saved);
        }
        poFilterList* list = poFilterList::CreateFromTabInfo(m_Frame, info);
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(1, list->GetItemCount());
        ASSERT_GT(list->GetImageList()->GetImageCount(), 0) << "the status lamps";
        int lampWidth = 0;
        int lampHeight = 0;
        list->GetImageList()->GetSize(0, lampWidth, lampHeight);
        const wxString text = list->GetCell(0, 0);
        EXPECT_EQ("7D70-00001234", text);
        // The text, the lamp before it and the cell's margins.
        EXPECT_LE(list->GetTextExtent(text).x + lampWidth + 2 * 8, UidColumnWidth(list));
        list->Destroy();
    }
}
