// A drawing's values in the property grid, where they are changed after the
// wizard: what the user types reaches the drawing and its box.
#include "common/PoltraObjects/Drawing/poDrawObject.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>

#include <cmath>
#include <memory>

namespace
{
struct DrawingGrid : ::testing::Test, luGridTestFrame
{
    DrawingGrid() : luGridTestFrame("Drawing", wxSize(460, 600))
    {
        m_Kept = g_PropertyGrid;
        g_PropertyGrid = grid;
        g_UndoController = &undo;
    }
    ~DrawingGrid() override
    {
        g_PropertyGrid = m_Kept;
        g_UndoController = nullptr;
    }
    luPropertyGrid* m_Kept = nullptr;
};
} // namespace

TEST_F(DrawingGrid, SelectedRectangleIsEditedInTheGrid)
{
    std::unique_ptr<poDrawObjectRectangle> rectangle(new poDrawObjectRectangle);
    rectangle->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_EQ(1u, grid->GetShownObjects().size());

    EditRow("Object_InformationWidth", wxVariant(150.0));
    EXPECT_FLOAT_EQ(150, rectangle->m_Width.GetValue());
    EXPECT_EQ(150, rectangle->GetWidth()); // the box follows at once
    EditRow("Object_InformationRotation", wxVariant(33.5));
    EXPECT_FLOAT_EQ(33.5, rectangle->m_Rotation.GetValue());
    EditRow("Object_InformationDraw On Top", wxVariant(true));
    EXPECT_TRUE(rectangle->IsDrawOnTop());
    // A typed "nan" or "inf" keeps the width, and the row shows it again.
    for (const double typed : {std::nan(""), HUGE_VAL, 1e39})
    {
        wxFloatProperty row("Width", "Object_InformationWidth", typed);
        EXPECT_TRUE(rectangle->m_Width.SetValueFromGrid(&row, nullptr)) << typed;
        EXPECT_FLOAT_EQ(150, rectangle->m_Width.GetValue()) << typed;
    }
    undo.Undo();
    EXPECT_FALSE(rectangle->IsDrawOnTop());

    rectangle->SetSelected(false, true, 0);
    EXPECT_TRUE(grid->GetShownObjects().empty());
}

TEST_F(DrawingGrid, TextIsChangedInTheGrid)
{
    std::unique_ptr<poDrawObjectText> text(new poDrawObjectText);
    text->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    EditRow("GenericName", wxVariant(wxString("Front of house")));
    EXPECT_EQ("Front of house", text->GetName());
    EditRow("Object_InformationFont Size", wxVariant(36L));
    EXPECT_EQ(36u, text->m_FontSize.GetValue());
    // Whole degrees below a full turn, whatever number is typed.
    for (const long typed : {-90L, 450L, 2147483647L})
    {
        EditRow("Object_InformationRotation", wxVariant(typed));
        EXPECT_EQ(static_cast<int>((typed % 360 + 360) % 360), text->m_Rotation.GetValue()) << typed;
    }
    text->Rotate90();
    EXPECT_EQ(2147483647 % 360 + 90, text->m_Rotation.GetValue());
    text->SetSelected(false, true, 0);
}
