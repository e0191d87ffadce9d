// A parameter row's slider worked with the mouse wheel and the keyboard as
// GTK delivers them: the native scale moves, and the row puts the level it
// reports into every selected fixture and onto their output channels.
#include "tests/common/Views/ControlPanel/poControlPanelFixtureTestSupport.h"

#include "tests/support/luGdkInput.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterRowInput : poFixturePanelFixture
{
    int Out(int channel) const { return m_Universe->GetControlledLevel(channel - 1); }
};

// What the user does to the Intensity slider, and the level it leaves.
struct Input
{
    const char* m_What;
    int m_Wheel; // +1 a notch up, -1 down, 0 a key instead
    int m_Key;
    int m_Level;
};
} // namespace

TEST_F(ParameterRowInput, WheelAndArrowKeysOnTheSliderDriveEverySelectedFixture)
{
    // Movers at addresses 10 (fine 11) and 30 (fine 31), pan at 12.
    poFixture* first = AddMover(1, "a01.10");
    poFixture* second = AddMover(2, "a01.30");
    SelectOnly({first, second});
    poControlPanelParameter* intensity = Row("Intensity");
    ASSERT_NE(nullptr, intensity);
    wxSlider* slider = intensity->GetSlider();
    ASSERT_NE(nullptr, intensity->GetFineLibParameter());
    ASSERT_EQ(-1, Out(10)) << "nothing held before the first move";

    // The scale's page step, a notch of the wheel, is a tenth of 0..255
    // (26); a line step, an arrow key, is 1. Right moves up, Left down.
    const Input kInputs[] = {
        {"wheel up from 0", +1, 0, 26},
        {"wheel up again", +1, 0, 52},
        {"wheel down", -1, 0, 26},
        {"Right", 0, WXK_RIGHT, 27},
        {"Right again", 0, WXK_RIGHT, 28},
        {"Left", 0, WXK_LEFT, 27},
    };
    for (const Input& input : kInputs)
    {
        if (input.m_Wheel != 0)
        {
            ASSERT_TRUE(luGdkWheel(slider, input.m_Wheel > 0)) << input.m_What;
        }
        else
        {
            ASSERT_TRUE(luGdkFocus(slider)) << "the slider takes the keyboard focus";
            ASSERT_TRUE(luGdkKey(slider, input.m_Key)) << input.m_What;
        }
        EXPECT_EQ(input.m_Level, slider->GetValue()) << input.m_What;
        EXPECT_EQ(input.m_Level, intensity->GetValue()) << input.m_What;
        EXPECT_EQ(wxString::Format("%d", input.m_Level), intensity->GetValueText()->GetLabel()) << input.m_What;
        for (poFixture* fixture : {first, second})
        {
            EXPECT_EQ(input.m_Level, fixture->FindParameter("Intensity")->GetControlLevel()) << input.m_What;
            EXPECT_EQ(input.m_Level, fixture->FindParameterByLibParameter(intensity->GetFineLibParameter())->GetControlLevel())
                << input.m_What << ": the fine parameter";
        }
        EXPECT_EQ(input.m_Level, Out(10)) << input.m_What << ": coarse";
        EXPECT_EQ(input.m_Level, Out(11)) << input.m_What << ": fine, the same level";
        EXPECT_EQ(input.m_Level, Out(30)) << input.m_What << ": the second fixture";
    }
    EXPECT_EQ(-1, Out(12)) << "pan untouched";
    EXPECT_TRUE(intensity->IsControlled());
    EXPECT_EQ(wxColour(255, 0, 0), intensity->GetValueText()->GetForegroundColour());
    Panel()->UpdateRowButtons();
    EXPECT_EQ("Release", intensity->GetButton()->GetLabel());
}

TEST_F(ParameterRowInput, DraggingTheKnobSetsTheLevelWhileHeldAndClampsAtTheEnds)
{
    poFixture* mover = AddMover(1, "a01.10");
    SelectOnly({mover});
    poControlPanelParameter* intensity = Row("Intensity");
    ASSERT_NE(nullptr, intensity);
    wxSlider* slider = intensity->GetSlider();
    ASSERT_TRUE(luGdkDragSliderTo(slider, 200));
    EXPECT_EQ(200, intensity->GetValue());
    EXPECT_EQ(200, mover->FindParameter("Intensity")->GetControlLevel());
    EXPECT_EQ(200, Out(10)) << "coarse";
    EXPECT_EQ(200, Out(11)) << "fine";
    EXPECT_EQ(wxColour(255, 0, 0), intensity->GetValueText()->GetForegroundColour());
    Panel()->UpdateRowButtons();
    EXPECT_EQ("Release", intensity->GetButton()->GetLabel());

    // Dragged past either end while held, the level stops at 0 and 255.
    const wxSize size = slider->GetSize();
    luGdkDrag drag(slider, wxPoint(size.x / 2, size.y / 2));
    ASSERT_TRUE(drag.IsPressed());
    const std::pair<int, int> kPastTheEnds[] = {{size.x + 80, 255}, {-80, 0}, {2 * size.x, 255}};
    for (const auto& move : kPastTheEnds)
    {
        drag.MoveTo(wxPoint(move.first, size.y / 2));
        EXPECT_EQ(move.second, slider->GetValue()) << move.first;
        EXPECT_EQ(move.second, Out(10)) << move.first << ": on the output while held";
    }
    drag.Release();
    EXPECT_EQ(255, mover->FindParameter("Intensity")->GetControlLevel());
}
