#include "common/CustomProperties/Rdm/poRdmReadingProperty.h"
#include "tests/support/luGridTestFrame.h"

#include <gtest/gtest.h>

namespace
{
struct RdmReadingGrid : ::testing::Test, luGridTestFrame
{
    RdmReadingGrid() : luGridTestFrame("Reading", wxSize(300, 200))
    {
        address.Init(nullptr, "Address", wxPG_LABEL, luPROPERTY_READONLY, 0);
    }

    // What the grid does with a changed value while it shows many objects:
    // the value goes into the item as it is.
    static void Write(wxPGProperty* item, const luProperty& property) { item->SetValue(property.GetVariant()); }

    poRdmReadingProperty address;
};
} // namespace

// Until the device reports the number, the property and its grid item say
// "N/A"; a reported 0 is a number like any other. The item takes either
// kind of value as it is written into it, and undo restores both.
TEST_F(RdmReadingGrid, ShowsNotReadUntilTheDeviceReportsTheNumber)
{
    EXPECT_FALSE(address.IsRead());
    EXPECT_EQ("N/A", address.GetValueAsString());
    EXPECT_EQ("N/A", address.GetDisplayString());
    wxPGProperty* item = address.AddPropertyToPropertyGrid(grid);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("N/A", item->GetValueAsString());

    address.SetChanged(false);
    address.SetReading(0);
    EXPECT_TRUE(address.IsChanged()) << "the grid shows the 0 read where it showed N/A";
    EXPECT_EQ("0", address.GetValueAsString());
    Write(item, address);
    EXPECT_EQ("0", item->GetValueAsString());

    address.SetReading(17);
    Write(item, address);
    EXPECT_EQ("17", item->GetValueAsString());

    void* copy = address.CloneValue();
    address.ForgetReading();
    EXPECT_EQ("N/A", address.GetValueAsString());
    Write(item, address);
    EXPECT_EQ("N/A", item->GetValueAsString());
    address.RestoreValue(copy);
    address.FreeValue(copy);
    EXPECT_TRUE(address.IsRead());
    EXPECT_EQ("17", address.GetValueAsString());
}

// Devices of which one reported its number and one did not show a blank
// row when both are selected; two that did not both show "N/A".
TEST_F(RdmReadingGrid, ReadAndNotReadDiffer)
{
    poRdmReadingProperty other;
    other.Init(nullptr, "Address", wxPG_LABEL, luPROPERTY_READONLY, 0);
    EXPECT_EQ(0, address.Compare(&other));
    other.SetReading(0);
    EXPECT_NE(0, address.Compare(&other));
    EXPECT_NE(0, other.Compare(&address));

    wxPGProperty* item = address.AddPropertyToPropertyGrid(grid);
    ASSERT_NE(nullptr, item);
    other.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
}
