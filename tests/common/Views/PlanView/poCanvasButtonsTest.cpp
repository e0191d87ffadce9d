// Where the plan view's button row and the text-button strips are hit.
#include "common/Views/PlanView/poCanvasButtonList.h"
#include "common/Views/PlanView/poCanvasButtons.h"

#include <gtest/gtest.h>

TEST(poCanvasButtons, HitTestFindsTheButtonUnderThePixelBoundsIncluded)
{
    poCanvasButtons buttons;
    buttons.Draw(5, 5, nullptr, 0, 31);
    // Buttons start 22 pixels apart and include both edges: the first covers 5 to 21, the sixth
    // starts at 5 + 5 * 22 = 115.
    const int cases[][3] = {{5, 5, 0},    {21, 21, 0},   {22, 10, -1}, {27, 10, 1},
                            {115, 21, 5}, {132, 10, -1}, {10, 22, -1}, {10, 4, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], buttons.HitTest(c[0], c[1])) << c[0] << "," << c[1];
}

TEST(poCanvasButtonList, ShownButtonsFollowEachOtherAndHiddenOnesTakeNoRoom)
{
    poCanvasButton* array = new poCanvasButton[4];
    array[0].m_Width = 100;
    array[1].m_Width = 80;
    array[2].m_Width = 200;
    poCanvasButtonList strip(array);
    // Each shown button starts 3 pixels after the one before ends: 5 + 100 + 3 = 108, then 108 +
    // 80 + 3 = 191.
    strip.Draw(5, 5, nullptr);
    EXPECT_EQ(0, strip.HitTest(5, 5));
    EXPECT_EQ(1, strip.HitTest(108, 10));
    EXPECT_EQ(2, strip.HitTest(191, 10));
    EXPECT_EQ(-1, strip.HitTest(106, 10)); // the gap
    EXPECT_EQ(-1, strip.HitTest(108, 22));
    // Hiding takes effect without another Draw: the third button moves to 108 but keeps its index
    // 2.
    array[1].m_Shown = false;
    EXPECT_EQ(2, strip.HitTest(110, 10));
    EXPECT_EQ(0, strip.DrawButton(0, 0, array[1], nullptr));
    poCanvasButton withIcon;
    withIcon.m_Icon = 0;
    withIcon.m_Width = 40;
    // DrawButton returns the room taken: an icon adds 16 to the width of 40, and a hidden button
    // takes 0.
    EXPECT_EQ(56, strip.DrawButton(0, 0, withIcon, nullptr));

    poCanvasButtonList empty(nullptr);
    empty.Draw(5, 5, nullptr);
    EXPECT_EQ(-1, empty.HitTest(5, 5));
}
