// The fixture panel over the selected fixtures: its rows write the control
// layer and the outputs of every selected fixture, its buttons act on the
// whole selection, and its pages follow the shown fixture's library type.
#include "tests/common/Views/ControlPanel/poControlPanelFixtureTestSupport.h"

#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Views/ControlPanel/poControlPanelGroupedParameter.h"
#include "common/Views/ControlPanel/poControlPanelIntensityParameter.h"
#include "common/Views/ControlPanel/poControlPanelPanTiltParameter.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luToolkitMessages.h"
#include "tests/support/luUpdateUIModeScope.h"

#include <wx/choice.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

namespace
{
struct FixturePanel : poFixturePanelFixture
{
    // Mover at Art-Net universe 1, address 10: Intensity 10, fine 11, Pan
    // 12, fine 13, Tilt 14, fine 15 (0-based channels one less).
    poFixture* ShowMover(unsigned id = 1, const wxString& patch = "a01.10")
    {
        poFixture* mover = AddMover(id, patch);
        SelectOnly({mover});
        return mover;
    }

    // Takes the 1-based channel of the patch text; the universe counts from 0. The result is -1
    // while nothing controls the channel.
    int Out(int channel) const { return m_Universe->GetControlledLevel(channel - 1); }
};
} // namespace

TEST_F(FixturePanel, SliderWritesTheControlLayerAndBothChannelsOfEverySelectedFixture)
{
    poFixture* first = AddMover(1, "a01.10");
    poFixture* second = AddMover(2, "a01.30");
    SelectOnly({first, second});
    ASSERT_EQ(Panel(), m_Host->GetCurrentPanel());
    // With several fixtures selected the title names the first one, by id and name.
    EXPECT_EQ("1 New Fixture", Panel()->GetTitle()->GetLabel());
    poControlPanelParameter* intensity = Row("Intensity");
    ASSERT_NE(nullptr, intensity);

    DragSlider(intensity->GetSlider(), 200);
    for (poFixture* fixture : {first, second})
        EXPECT_EQ(200, fixture->FindParameter("Intensity")->GetControlLevel());
    EXPECT_EQ(200, Out(10)) << "coarse";
    EXPECT_EQ(200, Out(11)) << "fine, the same level";
    EXPECT_EQ(200, Out(30));
    EXPECT_EQ(-1, Out(12)) << "pan untouched";
    // Red marks a value that is under control.
    EXPECT_EQ(wxColour(255, 0, 0), intensity->GetValueText()->GetForegroundColour());
    EXPECT_EQ("200", intensity->GetValueText()->GetLabel());
    // The drag alone is not relied on to turn the button; that is done by the pass called here
    // directly, which the program runs from its idle time.
    Panel()->UpdateRowButtons();
    EXPECT_EQ("Release", intensity->GetButton()->GetLabel());
}

// The program sends update-UI events only to windows that ask for them;
// the panel asks, so the idle pass still turns a row's button.
TEST_F(FixturePanel, ANameWithAnAmpersandIsShownAsTyped)
{
    poFixture* fixture = AddMover(1, "a01.10");
    fixture->SetName("R&D Spot");
    SelectOnly({fixture});
    ASSERT_EQ(Panel(), m_Host->GetCurrentPanel());
    // In a wx label a single ampersand marks a mnemonic, and GetLabelText() drops it. Had the name
    // gone in unescaped, this would read "1 RD Spot".
    EXPECT_EQ("1 R&D Spot", Panel()->GetTitle()->GetLabelText());
}

TEST_F(FixturePanel, TheIdlePassTurnsTheRowButtonInTheProgramsUpdateMode)
{
    const luUpdateUIModeScope mode;
    ShowMover();
    poControlPanelParameter* intensity = Row("Intensity");
    ASSERT_NE(nullptr, intensity);
    // Checked first, so that a hidden panel cannot be the reason for a button that does not turn.
    ASSERT_TRUE(Panel()->IsShownOnScreen());
    DragSlider(intensity->GetSlider(), 200);
    // Plants a label that does not fit the controlled row. "Release" can then come only from the
    // idle pass, not from the drag before it.
    intensity->GetButton()->SetLabel("Default");
    wxTheApp->ProcessIdle();
    EXPECT_EQ("Release", intensity->GetButton()->GetLabel());
}

TEST_F(FixturePanel, ReleaseFadesUnlessCtrlIsHeld)
{
    poFixture* mover = ShowMover();
    poControlPanelParameter* intensity = Row("Intensity");
    DragSlider(intensity->GetSlider(), 200);
    g_ControlFadeTime = 1;

    Click(intensity->GetButton()); // Release, fading over a second
    // The row counts as released as soon as the button is pressed, while the output still carries
    // the falling level.
    EXPECT_FALSE(intensity->IsControlled());
    EXPECT_EQ("Default", intensity->GetButton()->GetLabel());
    // A tick is 50 ms, so 10 ticks are half of the one-second fade. The 12 further down bring it
    // to 1.1 s, a little past the end.
    Tick(mover, 10);
    EXPECT_NE(-1, Out(10)) << "still fading after half the time";
    EXPECT_LT(Out(10), 200);
    Tick(mover, 12);
    EXPECT_EQ(-1, Out(10)) << "released after the fade";

    DragSlider(intensity->GetSlider(), 150);
    // Stands in for the Ctrl key, which the test cannot hold down. With it the release must skip
    // the fade, so no tick is needed before the output is read.
    poControlPanelParameter::s_CtrlOverride = 1;
    Click(intensity->GetButton());
    EXPECT_EQ(-1, Out(10)) << "Ctrl held: at once";
    // LayerAll asks across the layers: none may keep a level, not even a fading one.
    EXPECT_EQ(-1, mover->FindParameter("Intensity")->GetLayerLevel(LayerAll));
}

TEST_F(FixturePanel, ZeroFullAndFadeOut)
{
    poFixture* mover = ShowMover();
    auto* intensity = dynamic_cast<poControlPanelIntensityParameter*>(Row("Intensity"));
    ASSERT_NE(nullptr, intensity);
    wxWindow* page = intensity->GetSlider()->GetParent();
    Click(page->FindWindow(poControlPanelIntensityParameter::ID_FULL));
    EXPECT_EQ(255, Out(10));
    Click(page->FindWindow(poControlPanelIntensityParameter::ID_ZERO));
    EXPECT_EQ(0, Out(10)) << "no fade, whatever the settings";
    // Puts the level back to 255, so that the fade out has a full range to go through.
    Click(page->FindWindow(poControlPanelIntensityParameter::ID_FULL));
    Click(page->FindWindow(poControlPanelIntensityParameter::ID_FADE_OUT));
    EXPECT_EQ(255, Out(10)) << "taken over at the live level";
    Tick(mover, 50); // 2.5 of 5 s
    // Half of 255 is 127.5. One 50 ms tick of a 5 s fade is about 2.55 levels, so the tolerance of
    // 3 allows for one tick either way.
    EXPECT_NEAR(127, Out(10), 3);
    // 102 ticks in all are 5.1 s, just past the end of the fade.
    Tick(mover, 52);
    EXPECT_EQ(0, Out(10)) << "held at 0 after the fade";
    // Unlike a release, which ends at -1, a fade out keeps control and holds the channel at 0.
    EXPECT_TRUE(intensity->IsControlled());
}

TEST_F(FixturePanel, PanTiltPadClickAndDragClampToTheEdges)
{
    poFixture* mover = ShowMover();
    poControlPanelPanTiltParameter* row = Panel()->GetPanTiltRow();
    ASSERT_NE(nullptr, row);
    wxPanel* pad = row->GetPad();
    // A fixed size makes the expected levels exact: a position maps to 255 x position / 250, cut
    // to a whole number, so 125 gives 127.5 and thus 127.
    pad->SetClientSize(250, 250);
    auto mouse = [pad](wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetEventObject(pad);
        event.m_x = x;
        event.m_y = y;
        // The motion events further down count as a drag only with the button held.
        event.m_leftDown = true;
        pad->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, 125, 125);
    EXPECT_EQ(127, row->GetPan());
    EXPECT_EQ(127, row->GetTilt());
    EXPECT_EQ(127, Out(12));
    EXPECT_EQ(127, Out(13)) << "fine pan";
    EXPECT_EQ(127, Out(14));
    mouse(wxEVT_MOTION, 249, 125);
    EXPECT_EQ(253, Out(12)) << "last column: 255 x 249 / 250";
    // Both coordinates lie outside the pad: 400 is held to the right edge, 255, and -30 to the top
    // edge, 0. The next move does the same at the other two edges.
    mouse(wxEVT_MOTION, 400, -30);
    EXPECT_EQ(255, Out(12));
    EXPECT_EQ(0, Out(14));
    mouse(wxEVT_MOTION, -5, 900);
    EXPECT_EQ(0, Out(12));
    EXPECT_EQ(255, Out(14));
    EXPECT_EQ(255, mover->FindParameter("Tilt")->GetControlLevel());

    // Back to the middle, then the picture: blue cross hairs through the
    // centre, red lines at the position.
    mouse(wxEVT_LEFT_DOWN, 60, 190);
    Panel()->UpdateRowButtons();
    EXPECT_EQ("P/T Release", row->GetButton()->GetLabel());
    luProcessPendingEvents();
    const wxImage image = luGrabWindow(pad);
    ASSERT_TRUE(image.IsOk());
    const wxSize size = pad->GetClientSize();
    auto colour = [&image](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // The position is drawn from the stored levels, not from the mouse. At 250 pixels, x 60 became
    // level 61 and is drawn at 59; y 190 became 193 and is drawn at 189.
    const int px = static_cast<int>(static_cast<float>(size.x) / 255 * row->GetPan());
    const int py = static_cast<int>(static_cast<float>(size.y) / 255 * row->GetTilt());
    // The sample points lie on one cross hair each and away from the other lines, so no crossing
    // colours them.
    EXPECT_EQ(wxColour(10, 125, 191), colour(size.x / 2, 40)) << "vertical cross hair";
    EXPECT_EQ(wxColour(10, 125, 191), colour(200, size.y / 2)) << "horizontal cross hair";
    // A line at a fractional position is smoothed over two pixels.
    auto reddish = [&](int x, int y)
    {
        // An x of -1 selects the horizontal line: column 220 is then searched one pixel above and
        // below y. Otherwise row y is searched one pixel to either side of x.
        for (int d = -1; d <= 1; ++d)
        {
            const wxColour c = x == -1 ? colour(220, y + d) : colour(x + d, y);
            if (c.Red() > 120 && c.Green() < 60 && c.Blue() < 60)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(reddish(px, 100)) << "pan line at " << px;
    EXPECT_TRUE(reddish(-1, py)) << "tilt line at " << py;
    EXPECT_FALSE(reddish(px + 20, 100)) << "nothing red beside it";
}

TEST_F(FixturePanel, PanTiltButtonsPutAxesToDefaultsAndRelease)
{
    ShowMover();
    poControlPanelPanTiltParameter* row = Panel()->GetPanTiltRow();
    // On an axis that is not controlled the button sets the library default; on a controlled one,
    // as further down, it releases.
    Click(row->GetPanButton());
    EXPECT_EQ(128, Out(12)) << "pan default";
    EXPECT_EQ(-1, Out(14)) << "tilt not touched";
    Click(row->GetTiltButton());
    EXPECT_EQ(64, Out(14));
    poControlPanelParameter::s_CtrlOverride = 1; // at once
    Click(row->GetPanButton());
    EXPECT_EQ(-1, Out(12));
    // The row covers both axes and counts as controlled while either of them is held.
    EXPECT_TRUE(row->IsControlled()) << "tilt still held";
    Click(row->GetButton());
    EXPECT_EQ(-1, Out(14));
    EXPECT_FALSE(row->IsControlled());
}

TEST_F(FixturePanel, SameLibraryTypeRefreshesRowsAnotherRebuilds)
{
    poFixture* first = AddMover(1, "a01.10");
    poFixture* second = AddMover(2, "a01.30");
    poFixture* other = AddOf("Mover", "Pan Only", 3);
    // Set on the parameter itself, past the panel, so the row can show 77 only by reading the
    // newly selected fixture.
    second->FindParameter("Intensity")->SetLevel(77, 0);
    SelectOnly({first});
    ShowPage(poControlPanelFixture::PageBeam);
    // Taken after the Beam page is shown, so that the first build of the panel is not counted as a
    // rebuild.
    const int rebuilds = Panel()->GetRebuildCount();
    poControlPanelParameter* intensity = Row("Intensity");
    EXPECT_EQ(0, intensity->GetValue());

    SelectOnly({second});
    EXPECT_EQ(rebuilds, Panel()->GetRebuildCount());
    // Rows are kept for a fixture of the same type, so pointers to them stay good. After the
    // rebuild for another type below, the old row must not be used.
    EXPECT_EQ(intensity, Row("Intensity")) << "the same row";
    EXPECT_EQ(77, intensity->GetValue());
    EXPECT_TRUE(intensity->IsControlled());
    EXPECT_EQ("2 New Fixture", Panel()->GetTitle()->GetLabel());

    SelectOnly({other});
    EXPECT_EQ(rebuilds + 1, Panel()->GetRebuildCount());
    // The rebuild must bring the user back to the page that was open before it.
    EXPECT_EQ(poControlPanelFixture::PageBeam, Panel()->GetNotebook()->GetSelection());
    EXPECT_EQ(nullptr, Panel()->GetPanTiltRow());
}

TEST_F(FixturePanel, BasicButtonsActOnTheWholeSelection)
{
    poFixture* first = AddMover(1, "a01.10");
    poFixture* second = AddMover(2, "a01.30");
    SelectOnly({first, second});
    wxWindow* page = Panel()->GetPage(poControlPanelFixture::PageBasic);

    // "On" builds every page, then puts all parameters to their defaults.
    Click(page->FindWindow(poControlPanelFixture::ID_ON));
    EXPECT_TRUE(Panel()->IsPageBuilt(poControlPanelFixture::PageBeam));
    EXPECT_EQ(30, second->FindParameter("Zoom")->GetControlLevel());
    EXPECT_EQ(30, Row("Zoom")->GetValue());
    // Selection counts from 0, so this expects the first range; the default of 30 falls into it.
    EXPECT_EQ(1, Row("Zoom")->GetRangeChoice()->GetSelection() + 1) << "Narrow";

    // Release at once: with a fade the layers could still hold levels when they are read below.
    poControlPanelParameter::s_CtrlOverride = 1;
    Click(page->FindWindow(poControlPanelFixture::ID_RELEASE));
    for (poFixture* fixture : {first, second})
    {
        for (poFixtureParameter* parameter : fixture->GetParameters())
            EXPECT_EQ(-1, parameter->GetLayerLevel(LayerAll));
    }
    EXPECT_FALSE(Row("Zoom")->IsControlled());
}

TEST_F(FixturePanel, LockBeforeTheColourPageWasShownFillsItsRows)
{
    poFixture* mover = AddMover(1, "a01.10");
    SelectOnly({mover});
    // The precondition of the test: a page that was already built would prove nothing about the
    // button building it.
    ASSERT_FALSE(Panel()->IsPageBuilt(poControlPanelFixture::PageColour));
    // The incoming level is what Lock takes over; nothing has been set on the fixture itself.
    Receive(m_Universe, 90);
    Click(Panel()->GetPage(poControlPanelFixture::PageBasic)->FindWindow(poControlPanelFixture::ID_LOCK));
    ASSERT_NE(nullptr, Row("Red"));
    EXPECT_EQ(90, Row("Red")->GetValue());
    EXPECT_EQ(90, mover->FindParameter("Red")->GetLockLevel());
}

TEST_F(FixturePanel, RunStartsTheMacroOnTenFixturesAtHalfSecondSteps)
{
    std::vector<poFixture*> movers;
    // Twenty channels apart, at 20, 40 and so on up to 240, so that no two fixtures share a
    // channel.
    for (unsigned id = 1; id <= 12; ++id)
        movers.push_back(AddMover(id, wxString::Format("a01.%u", id * 20)));
    m_Pool.DeselectAll(true);
    // Added to the selection one by one in id order, because a fixture's delay depends on its
    // place in the selection.
    for (poFixture* mover : movers)
        mover->SetSelected(true, true, 0);
    // The panel follows the selection on the host's ticks, so these must come before the click.
    HostTicks(2);
    Click(Panel()->GetPage(poControlPanelFixture::PageBasic)->FindWindow(poControlPanelFixture::ID_RUN));
    // The k-th fixture starts after (k mod 10) x 500 ms.
    const int expected[12] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 0, 500};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(expected[k], poControlPanelFixture::RunDelay(k));
    for (int elapsed = 0; elapsed <= 4500; elapsed += 50)
    {
        // The state is read before the tick, so at this point each fixture has had exactly the
        // elapsed time. The loop only rules out an early start: the tenth fixture, for example,
        // must still be idle at 4450.
        for (int k = 0; k < 12; ++k)
        {
            // Running from the tick that reaches its delay.
            const bool running = movers[k]->IsMacroRunning();
            if (elapsed < expected[k])
            {
                EXPECT_FALSE(running) << "fixture " << k + 1 << " at " << elapsed;
            }
            movers[k]->OnTick(50);
        }
    }
    // The loop made 91 ticks, 4550 ms in all, which is past the longest delay of 4500.
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(movers[k]->IsMacroRunning()) << "fixture " << k + 1;
}

TEST_F(FixturePanel, ShowAllUnfoldsCellRowsAfterItsHandlerReturned)
{
    poFixture* panel = AddOf("Panel", "Matrix", 1);
    SelectOnly({panel});
    ShowPage(poControlPanelFixture::PageColour);
    // Looked up afresh on each use, because unfolding rebuilds the rows and an old pointer would
    // no longer be valid.
    auto grouped = [this]() { return dynamic_cast<poControlPanelGroupedParameter*>(Row("All Red")); };
    ASSERT_NE(nullptr, grouped());
    EXPECT_NE(nullptr, Row("Master Red"));
    for (int round = 0; round < 6; ++round)
    {
        wxCheckBox* check = grouped()->GetShowAllCheck();
        // SetValue() on a check box sends no event, so the click's event is built by hand and
        // carries the new state as its integer.
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        event.SetInt(check->GetValue());
        check->GetEventHandler()->ProcessEvent(event);
        // The rebuild would destroy the check box whose event is being handled, so it is put off
        // to the pending events. Until those run, the same control must still be there.
        EXPECT_EQ(check, grouped()->GetShowAllCheck()) << "not rebuilt while its handler runs";
        luProcessPendingEvents();
    }
    // Six toggles: off again. Once more on, and the 16 cell rows are there
    // and follow the group slider.
    wxCheckBox* check = grouped()->GetShowAllCheck();
    EXPECT_FALSE(check->GetValue());
    check->SetValue(true);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    check->GetEventHandler()->ProcessEvent(event);
    luProcessPendingEvents();
    // Only while unfolded does the group have rows for its cells, one for each of the 16.
    ASSERT_EQ(16u, grouped()->GetCellRows().size());
    EXPECT_EQ("Red 1", grouped()->GetCellRows().front()->GetName());
    DragSlider(grouped()->GetSlider(), 99);
    for (poControlPanelParameter* cell : grouped()->GetCellRows())
        EXPECT_EQ(99, cell->GetValue());
    int cellsSet = 0;
    for (poFixtureParameter* parameter : panel->GetParameters())
    {
        // The cells share this library name and the master has another, so the count leaves the
        // master out.
        if (parameter->GetLibParameter()->m_Name == "Red")
            cellsSet += parameter->GetControlLevel() == 99 ? 1 : 0;
    }
    EXPECT_EQ(16, cellsSet) << "every cell, not the master";
    // The unfolded state is kept in the library parameters, not in the rows. It is put back both
    // for the group's parameter and for the cell's, so that it does not carry over to a later
    // panel of this type.
    LibOf("Acme", "Panel", "Matrix")->FindParameter("Red", false)->m_ShowAll = false;
    grouped()->GetCellRows().front()->GetLibParameter()->m_ShowAll = false;

    const wxString path = ArtifactPath("control_fixture_matrix_show_all.png");
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, path));
}

TEST_F(FixturePanel, EveryDimmerOfAFixtureWhoseCellsHaveNoIntensityKeepsItsSlider)
{
    // Intensity 100, fine 101, Intensity 102, then the two Red cells.
    poFixture* twin = AddOf("Panel", "Twin Dimmer", 1);
    Patch(twin, "a01.100");
    SelectOnly({twin});
    EXPECT_EQ(nullptr, Row("All Intensity")) << "no cell to group";
    poLibFixture* lib = LibOf("Acme", "Panel", "Twin Dimmer");
    // Parameters are counted in file order with the fine channels included: index 0 is the first
    // dimmer, 1 its fine and 2 the second dimmer.
    poFixtureParameter* first = twin->FindParameterByLibParameter(lib->GetParameterAt(0));
    poFixtureParameter* second = twin->FindParameterByLibParameter(lib->GetParameterAt(2));
    // Two dimmers share one name, so their rows are numbered to tell them apart.
    ASSERT_NE(nullptr, Row("Intensity 1"));
    ASSERT_NE(nullptr, Row("Intensity 2"));
    ASSERT_NE(nullptr, Row("Intensity 1")->GetSlider());
    ASSERT_NE(nullptr, Row("Intensity 2")->GetSlider());

    DragSlider(Row("Intensity 2")->GetSlider(), 150);
    EXPECT_EQ(150, second->GetControlLevel());
    // The two rows must not act on each other's parameter: the first dimmer has no level in any
    // layer while only the second is moved.
    EXPECT_EQ(-1, first->GetLayerLevel(LayerAll));
    EXPECT_EQ(150, Out(102));
    EXPECT_EQ(-1, Out(100));
    DragSlider(Row("Intensity 1")->GetSlider(), 60);
    EXPECT_EQ(60, first->GetControlLevel());
    EXPECT_EQ(60, Out(100)) << "coarse";
    EXPECT_EQ(60, Out(101)) << "its fine channel";
    EXPECT_EQ(150, Out(102));
}

TEST_F(FixturePanel, DimmersWhoseFinesFollowBothCoarseChannelsDriveEveryChannel)
{
    // Intensity 200, Intensity 201, fine 202 (the second's), fine 203.
    poFixture* split = AddOf("Panel", "Split Dimmer", 1);
    Patch(split, "a01.200");
    SelectOnly({split});
    ASSERT_NE(nullptr, Row("Intensity 1"));
    ASSERT_NE(nullptr, Row("Intensity 2"));
    // Two different levels show which dimmer drives each channel. The fine at 202 goes to the
    // coarse just before it; the one at 203 is left for the first dimmer.
    DragSlider(Row("Intensity 1")->GetSlider(), 60);
    DragSlider(Row("Intensity 2")->GetSlider(), 150);
    EXPECT_EQ(60, Out(200));
    EXPECT_EQ(150, Out(201));
    EXPECT_EQ(150, Out(202));
    EXPECT_EQ(60, Out(203)) << "the fine channel no dimmer had";
}

// The first fixture selected builds the panel: the toolkit gets its rows,
// sliders and scroll bars at their laid-out size, never a few pixels wide.
TEST_F(FixturePanel, FirstShownWithoutToolkitComplaints)
{
    // Made before the first selection, so that it also catches what the toolkit says while the
    // panel is built.
    luToolkitMessages messages;
    poFixture* mover = ShowMover();
    luProcessPendingEvents();
    for (int page : {poControlPanelFixture::PageColour, poControlPanelFixture::PageTest,
                     poControlPanelFixture::PageBasic})
        ShowPage(page);
    // A different library type, so the panel is rebuilt here and once more on the way back to the
    // mover.
    SelectOnly({AddOf("Panel", "Matrix", 2)});
    luProcessPendingEvents();
    SelectOnly({mover});
    luProcessPendingEvents();
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

// However narrow or low the control pane is made, the panel's pages hand
// the toolkit no control below its minimum size: they scroll instead.
TEST_F(FixturePanel, NarrowPaneWithoutToolkitComplaints)
{
    const wxSize kSizes[] = {{270, 170}, {200, 400}, {150, 600}, {120, 90}, {60, 40}, {30, 300}, {300, 20}};
    poFixture* mover = AddMover(1, "a01.10");
    poFixture* matrix = AddOf("Panel", "Matrix", 2);
    for (const wxSize& size : kSizes)
    {
        // Each size starts with nothing selected. The frame is resized before the fixture is
        // chosen, so the panel is filled in the narrow pane and not squeezed afterwards.
        SelectOnly({});
        // A recorder for each size, so that a complaint is reported with the size that caused it.
        luToolkitMessages messages;
        m_Frame->SetClientSize(size);
        luProcessPendingEvents();
        SelectOnly({mover});
        for (int page : {poControlPanelFixture::PageColour, poControlPanelFixture::PageTest,
                         poControlPanelFixture::PageBeam, poControlPanelFixture::PageBasic})
            ShowPage(page);
        SelectOnly({matrix});
        luProcessPendingEvents();
        // Growing and shrinking again covers the other way to a small pane: rows that already
        // exist are laid out anew.
        m_Frame->SetClientSize(wxSize(320, 760));
        luProcessPendingEvents();
        m_Frame->SetClientSize(size);
        luProcessPendingEvents();
        EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop())) << size.x << "x" << size.y;
    }
}

TEST_F(FixturePanel, DeletingTheShownFixtureLeavesThePanelWithoutTarget)
{
    poFixture* mover = ShowMover();
    m_Pool.Remove(mover, true, true, true);
    // The panel must let go of the removed fixture by itself. The test does not use its own
    // pointer after the removal either.
    EXPECT_EQ(nullptr, Panel()->GetShownFixture());
    // Nothing selected any more: the buttons and rows act on nobody.
    DragSlider(Row("Intensity")->GetSlider(), 40);
    Click(Panel()->GetPage(poControlPanelFixture::PageBasic)->FindWindow(poControlPanelFixture::ID_LOCK));
    // Passes if nothing reaches for the removed fixture while the host goes on ticking.
    HostTicks(4);
}

TEST_F(FixturePanel, ScreenshotsOfTheBasicColourAndTestPages)
{
    ShowMover();
    DragSlider(Row("Intensity")->GetSlider(), 180);
    // Turns the buttons to "Release" before the picture is taken, since no idle pass is certain to
    // have run.
    Panel()->UpdateRowButtons();
    const char* names[] = {"control_fixture_basic.png", "control_fixture_colour.png", "control_fixture_test.png"};
    const int pages[] = {poControlPanelFixture::PageBasic, poControlPanelFixture::PageColour,
                         poControlPanelFixture::PageTest};
    for (int i = 0; i < 3; ++i)
    {
        ShowPage(pages[i]);
        // The page has to be laid out, and its paint events handled, before the window's pixels
        // are read.
        m_Frame->Layout();
        luProcessPendingEvents();
        EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, ArtifactPath(names[i]))) << names[i];
        // A blank or unpainted window has very few colours, so this fails where saving the picture
        // alone would succeed.
        EXPECT_GT(luCountColours(luGrabWindow(m_Frame)), 3u) << names[i];
    }
}
