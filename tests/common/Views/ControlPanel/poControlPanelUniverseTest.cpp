// The universe panel as a user works it: keys typed into its command line,
// the keypad's buttons, and the scene panel beside it.
#include "tests/common/Views/ControlPanel/poControlPanelTestSupport.h"

#include "common/PoltraObjects/Show/poScene.h"
#include "common/Views/ControlPanel/poControlPanelScene.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestObject.h"
#include "tests/support/luToolkitMessages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace
{
// Drives the keypad panel and the scene panel, then checks what they show and which levels the
// universe holds afterwards. The fixture adds one Art-Net universe, and Show() selects it so that
// the host brings up the panel under test. Input comes either as wx events built by Type() and
// Click(), which are handled before the call returns, or as GDK keys that pass through the
// toolkit. Output() turns the held levels into a map that is compared whole with Range(), so a
// channel too many fails a check just as a missing one does.
struct UniversePanel : poControlPaneFixture
{
    UniversePanel() { m_Universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage"); }

    poControlPanelUniverse* Show()
    {
        SelectOnly({m_Universe});
        return m_Host->GetUniversePanel();
    }

    // A key as the toolkit delivers it: the key-down, and when that is
    // passed on, the character it makes.
    static void Type(wxWindow* line, int code, int modifiers = wxMOD_NONE, wxChar character = 0)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.SetEventObject(line);
        down.m_keyCode = code;
        down.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        // Without a character the event carries the bare key code, so Type(line, '=', wxMOD_SHIFT)
        // arrives as '=' plus Shift and the panel has to work out the shifted key itself.
        down.m_uniChar = character ? character : static_cast<wxChar>(code);
        line->GetEventHandler()->ProcessEvent(down);
        if (!down.GetSkipped())
            return;
        wxKeyEvent typed(wxEVT_CHAR);
        typed.SetEventObject(line);
        typed.m_keyCode = character ? character : code;
        typed.m_shiftDown = down.m_shiftDown;
        typed.m_uniChar = down.m_uniChar;
        line->GetEventHandler()->ProcessEvent(typed);
    }

    // Hands the button event straight to the panel's handler, with no mouse involved; the panel
    // tells the keys apart by the id alone.
    static void Click(wxWindow* panel, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(panel->FindWindow(id));
        panel->GetEventHandler()->ProcessEvent(event);
    }

    // The held channels (1-based) of the universe's output.
    std::map<int, int> Output() const
    {
        std::map<int, int> held;
        for (int channel = 0; channel < 512; ++channel)
        {
            // -1 means that the channel is released. A channel held at 0 still gets an entry, so
            // the two cases stay apart in a comparison. The universe counts from 0 and the map
            // from 1, hence channel + 1.
            if (m_Universe->GetControlledLevel(channel) != -1)
                held[channel + 1] = m_Universe->GetControlledLevel(channel);
        }
        return held;
    }

    // Both ends are included: Range(1, 24, 127) has 24 entries.
    static std::map<int, int> Range(int first, int last, int level)
    {
        std::map<int, int> held;
        for (int channel = first; channel <= last; ++channel)
            held[channel] = level;
        return held;
    }

    // The red of the first character of the command line.
    static bool FirstCharacterRed(wxTextCtrl* line)
    {
        wxTextAttr style;
        // GetStyle() returns false when it can't tell the style; the colour is then not looked at
        // and the answer is "not red".
        return line->GetStyle(0, style) && style.GetTextColour() == *wxRED;
    }

    poUniverse* m_Universe = nullptr;
};
} // namespace

TEST_F(UniversePanel, TypedCommandSetsTheChannelsAndReleasesTheRest)
{
    // Index 99 is channel 100, outside the range typed below, so the whole-map comparison after
    // Enter also shows that a command releases what it doesn't name.
    m_Universe->SetOutputLevel(99, 33); // set by another control
    poControlPanelUniverse* panel = Show();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ("Stage", panel->GetTitle()->GetLabel());
    wxTextCtrl* line = panel->GetCommandLine();
    Type(line, '1');
    Type(line, '.', wxMOD_SHIFT, '>');           // "Thru", as GTK reports Shift+'.'
    Type(line, '2');
    Type(line, '4');
    Type(line, '@', wxMOD_SHIFT, '@');           // the character typed with Shift+2
    Type(line, '5');
    Type(line, '0');
    EXPECT_EQ("1 Thru 24 @ 50 ", line->GetValue());
    EXPECT_FALSE(FirstCharacterRed(line)) << "black while typing";
    Type(line, WXK_RETURN);
    EXPECT_EQ("1 Thru 24 @ 50 ", line->GetValue());
    EXPECT_TRUE(FirstCharacterRed(line));
    // 50 % of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(Range(1, 24, 127), Output()) << "channel 100 released too";

    // The key codes of the table work as well: Shift+'2', Shift+'=',
    // Shift+'.'.
    Type(line, '3');
    Type(line, '0');
    Type(line, '=', wxMOD_SHIFT);
    Type(line, '3');
    Type(line, '2');
    Type(line, '2', wxMOD_SHIFT);
    // No Enter follows: F alone completes the command with the full level and carries it out at
    // once.
    Type(line, 'F');
    // Indexes 29 and 31 are channels 30 and 32, the two numbers typed.
    EXPECT_EQ(255, m_Universe->GetControlledLevel(29));
    EXPECT_EQ(255, m_Universe->GetControlledLevel(31));
    // R also acts without Enter, releasing the whole universe and emptying the line.
    Type(line, 'R');
    EXPECT_TRUE(Output().empty());
    EXPECT_EQ("", line->GetValue());
}

TEST_F(UniversePanel, KeypadButtonsDoTheSameAndNextHighlightsChannelOne)
{
    poControlPanelUniverse* panel = Show();
    // The digit keys have the ids 6000 to 6009, so this list spells 1 Thru 24 @ 50 and then Enter.
    for (int id : std::initializer_list<int>{6001, poControlPanelUniverse::ID_THRU, 6002, 6004, poControlPanelUniverse::ID_AT, 6005, 6000,
                   poControlPanelUniverse::ID_ENTER})
        Click(panel, id);
    EXPECT_EQ(Range(1, 24, 127), Output());
    Click(panel, poControlPanelUniverse::ID_RELEASE);
    EXPECT_TRUE(Output().empty());
    Click(panel, poControlPanelUniverse::ID_NEXT);
    // With nothing held, Next starts at channel 1 with the default highlight level, which the base
    // fixture sets to 80: 80 * 255 / 100 = 204.
    EXPECT_EQ((std::map<int, int>{{1, 204}}), Output());
    EXPECT_EQ("Highlight Channel 1 @ 80", panel->GetCommandLine()->GetValue());
    EXPECT_TRUE(FirstCharacterRed(panel->GetCommandLine()));
    // Stepping down from channel 1 wraps round to channel 512, and channel 1 is released in the
    // same step.
    Type(panel->GetCommandLine(), WXK_LEFT);
    EXPECT_EQ((std::map<int, int>{{512, 204}}), Output());
}

TEST_F(UniversePanel, KeysFromTheKeyboardThroughGtkTypeTheCommandAndStepTheHighlight)
{
    poControlPanelUniverse* panel = Show();
    wxTextCtrl* line = panel->GetCommandLine();
    ASSERT_TRUE(luGdkFocus(line));
    // Shift+'.' and Shift+2 on the US map the display's keyboard has, as
    // the user types "Thru" and "@".
    const std::pair<int, int> kTyped[] = {{'1', wxMOD_NONE}, {'.', wxMOD_SHIFT}, {'2', wxMOD_NONE},
                                          {'4', wxMOD_NONE}, {'2', wxMOD_SHIFT}, {'5', wxMOD_NONE},
                                          {'0', wxMOD_NONE}, {WXK_RETURN, wxMOD_NONE}};
    // A key that can't be delivered ends the test here, since the rest of the command would then
    // mean something else.
    for (const auto& key : kTyped)
        ASSERT_TRUE(luGdkKey(line, key.first, key.second));
    EXPECT_EQ("1 Thru 24 @ 50 ", line->GetValue()) << "nothing else typed into the line";
    EXPECT_TRUE(FirstCharacterRed(line));
    EXPECT_EQ(Range(1, 24, 127), Output());

    // The arrows step a single highlighted channel from the first held
    // one, keeping its level (127, shown as 49 %); before channel 1 comes
    // channel 512.
    struct Step
    {
        int m_Key;
        int m_Channel;
    };
    // Channels 1 to 24 are held at the start, so the steps count from 1: right to 2, left to 1,
    // left again round to 512, right back to 1.
    const Step kSteps[] = {{WXK_RIGHT, 2}, {WXK_LEFT, 1}, {WXK_LEFT, 512}, {WXK_RIGHT, 1}};
    for (const Step& step : kSteps)
    {
        ASSERT_TRUE(luGdkKey(line, step.m_Key));
        // The level has to be carried over as it is. Worked out again from the 49 % shown, it
        // would be 49 * 255 / 100 = 124 instead of 127.
        EXPECT_EQ((std::map<int, int>{{step.m_Channel, 127}}), Output()) << step.m_Channel;
        EXPECT_EQ(wxString::Format("Highlight Channel %d @ 49", step.m_Channel), line->GetValue());
        EXPECT_TRUE(FirstCharacterRed(line));
    }
}

TEST_F(UniversePanel, AnotherUniverseClearsTheCommandAndTheHeldLevels)
{
    poUniverse* other = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Side");
    poControlPanelUniverse* panel = Show();
    // Channel 5 is entered without a level and so gets the default 80 %, or 204. The 7 after Enter
    // stays behind as an unfinished command, which the switch to the other universe has to drop.
    for (int id : std::initializer_list<int>{6005, poControlPanelUniverse::ID_ENTER, 6007})
        Click(panel, id);
    SelectOnly({other});
    EXPECT_EQ("", panel->GetCommandLine()->GetValue());
    EXPECT_EQ(204, m_Universe->GetControlledLevel(4)) << "nothing sent on the switch";
    // Had the 7 survived the switch, these keys would make 79 instead of channel 9, and index 8
    // below would stay released.
    Click(panel, 6009);
    Click(panel, poControlPanelUniverse::ID_ENTER);
    EXPECT_EQ(204, other->GetControlledLevel(8));
    EXPECT_EQ(-1, other->GetControlledLevel(4)) << "channel 5 was held for the other universe";
}

TEST_F(UniversePanel, ControlStringsRunThroughTheUniverse)
{
    // Set before the first ExecuteControlString(), because the universe reaches the panel's parser
    // through this hook; no panel is shown in this test.
    poUniverseHooks::s_ExecuteControlString = &poControlPanelUniverse::RunControlString;
    m_Universe->SetOutputLevel(200, 10);
    m_Universe->ExecuteControlString("1 > 24 @ 50");
    EXPECT_EQ(Range(1, 24, 127), Output());
    m_Universe->ExecuteControlString("1 Thru 24 @ 50");
    // The range sign of a control string is ">". The word "Thru" is not read as one, and a single
    // channel comes out instead of 1 to 24.
    EXPECT_EQ((std::map<int, int>{{34, 127}}), Output());
}

TEST_F(UniversePanel, BothKeypadLayouts)
{
    struct Case
    {
        int setting;
        const char* firstRow[4];
        const char* file;
    };
    // Setting 0 puts the low digits in the top row, as on a telephone; setting 1 puts the high
    // ones there, as on a computer's number pad.
    const Case kCases[] = {
        {0, {"1", "2", "3", "Thru"}, "control_universe_keypad_upper_left.png"},
        {1, {"7", "8", "9", "Full"}, "control_universe_keypad_lower_left.png"},
    };
    for (const Case& c : kCases)
    {
        // Set before the panel is built, and the panel is built here instead of taken from the
        // host, whose pane was made with setting 0.
        g_UniverseControlWindow = c.setting;
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Keypad", wxDefaultPosition, wxSize(300, 360));
        poControlPanelUniverse* panel = new poControlPanelUniverse(frame, m_Universe);
        frame->Show();
        frame->Layout();
        // Sizer items: title, command line, then the keypad rows.
        wxSizer* firstRow = panel->GetSizer()->GetItem(2)->GetSizer();
        ASSERT_NE(nullptr, firstRow);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.firstRow[i], firstRow->GetItem(i)->GetWindow()->GetLabel()) << c.setting << " " << i;
        // Items 2 to 6 are the five keypad rows, so 6 is the bottom one; Enter is its fourth key
        // in both layouts.
        wxSizer* bottom = panel->GetSizer()->GetItem(6)->GetSizer();
        EXPECT_EQ("Enter", bottom->GetItem(3)->GetWindow()->GetLabel());
        luProcessPendingEvents();
        EXPECT_TRUE(luSaveWindowScreenshot(frame, ArtifactPath(c.file)));
        // Destroy() only schedules the deletion of a frame; handling the pending events completes
        // it before the next layout is built.
        frame->Destroy();
        luProcessPendingEvents();
    }
}

TEST_F(UniversePanel, ScenePlayAndReleaseWithTheFadeTime)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1, "a01.17");
    spot->FindParameter("Intensity")->SetLevel(200, 0);
    poScene* scene = new poScene;
    scene->SetName("Opening");
    luObjectWithPropertiesPool fixtures;
    fixtures.Append(spot);
    scene->Record(&fixtures);
    m_Pool.Add(scene, true);
    // Released after recording, so that the 200 seen later can only come from playing the scene.
    // Address a01.17 is index 16.
    spot->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
    ASSERT_EQ(-1, m_Universe->GetControlledLevel(16));

    SelectOnly({scene});
    poControlPanelScene* panel = m_Host->GetScenePanel();
    ASSERT_EQ(static_cast<wxWindow*>(panel), m_Host->GetCurrentPanel());
    EXPECT_EQ("Opening", panel->GetNameText()->GetLabel());
    EXPECT_EQ(5, panel->GetFadeSpin()->GetValue());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, ArtifactPath("control_scene.png")));
    // The panel offers 5 as its fade time; with 0 the levels are there right after the click, and
    // no ticks are needed.
    panel->GetFadeSpin()->SetValue(0);
    Click(panel, poControlPanelScene::ID_PLAY);
    EXPECT_EQ(200, m_Universe->GetControlledLevel(16));
    Click(panel, poControlPanelScene::ID_RELEASE);
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(16));
}

TEST_F(UniversePanel, EmptyPanelForOtherObjects)
{
    poScene* scene = new poScene;
    // The scene is in the pool but not selected, so it must not bring up the scene panel.
    m_Pool.Add(scene, true);
    luTestObject* tool = luTestObject::MakeGeneric("Tool", "Blackout", "1");
    m_Pool.Add(tool, true);
    SelectOnly({tool});
    EXPECT_EQ(static_cast<wxWindow*>(m_Host->GetEmptyPanel()), m_Host->GetCurrentPanel());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, ArtifactPath("control_empty.png")));
}

// A low control pane (the default layout gives it about 310 × 160) hands
// the toolkit no key below its minimum size: the keypad scrolls instead,
// so every key row stays reachable.
TEST_F(UniversePanel, LowPaneScrollsTheKeypadWithoutToolkitComplaints)
{
    const wxSize kSizes[] = {{310, 160}, {270, 120}, {320, 760}};
    for (const wxSize& size : kSizes)
    {
        // Deselecting first takes the keypad away, so that Show() has to lay it out anew in the
        // size set below.
        SelectOnly({});
        luToolkitMessages messages;
        m_Frame->SetClientSize(size);
        luProcessPendingEvents();
        poControlPanelUniverse* panel = Show();
        luProcessPendingEvents();
        // One more pixel of height forces another layout, this time with the keypad already
        // showing.
        m_Frame->SetClientSize(wxSize(size.x, size.y + 1));
        luProcessPendingEvents();
        EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop())) << size.x << "x" << size.y;
        // The keypad's virtual height holds its lowest row whole.
        wxWindow* enter = panel->FindWindow(poControlPanelUniverse::ID_ENTER);
        ASSERT_NE(nullptr, enter);
        int virtualWidth = 0, virtualHeight = 0;
        panel->GetVirtualSize(&virtualWidth, &virtualHeight);
        EXPECT_GE(enter->GetSize().GetHeight(), 20) << size.x << "x" << size.y;
        // Position plus height is the lower edge of the Enter key. If the virtual height were
        // smaller, scrolling could not bring the whole key into view.
        EXPECT_GE(virtualHeight, enter->GetPosition().y + enter->GetSize().GetHeight()) << size.x << "x" << size.y;
    }
}
