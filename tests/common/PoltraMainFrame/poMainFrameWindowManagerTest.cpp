// The main window's place under a window manager, as on a user's desktop:
// there un-maximising is answered later, with the size the window had
// before it was maximised, and the window manager, not the program, sizes
// a maximised window. Opening a show, Ctrl+digit and the default layout
// give the window back as it was captured: maximised when it was, never
// smaller than it was. Each test has a display and an openbox of its own.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poTabPanelInfo.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poLayoutArrangement.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"
#include "tests/support/luWindowManager.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// What a border and a title add to or take from a size the toolkit
// reports.
const int kSlack = 32;

// The window's frame as the window manager draws it: the window's own place
// and size on the screen with the borders the window manager announces for
// it (_NET_FRAME_EXTENTS: left, right, top, bottom).
wxRect OuterFrame(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    if (!gdk)
        return wxRect();
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    long left = 0, right = 0, top = 0, bottom = 0;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (gdk_property_get(gdk, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                         gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type, &format, &length, &data) &&
        format == 32 && length >= static_cast<gint>(4 * sizeof(long)))
    {
        const long* extents = reinterpret_cast<const long*>(data);
        left = extents[0];
        right = extents[1];
        top = extents[2];
        bottom = extents[3];
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_free(data);
    return wxRect(x - static_cast<int>(left), y - static_cast<int>(top),
                  gdk_window_get_width(gdk) + static_cast<int>(left + right),
                  gdk_window_get_height(gdk) + static_cast<int>(top + bottom));
}

std::string Describe(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// The centre panel's record in a show file's "CurrentLayout": its place and
// size, and whether it says maximised.
struct CentreRecord
{
    wxRect m_Place;
    wxString m_Maximized;
};

bool FindCentreRecord(const wxXmlNode* node, bool inCurrent, CentreRecord* record)
{
    for (; node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const bool current = inCurrent || node->GetName() == "CurrentLayout";
        if (current && node->GetName() == "AuiInfo" && node->GetAttribute("Name") == "0")
        {
            long x = 0, y = 0, width = 0, height = 0;
            node->GetAttribute("PositionX").ToLong(&x);
            node->GetAttribute("PositionY").ToLong(&y);
            node->GetAttribute("SizeX").ToLong(&width);
            node->GetAttribute("SizeY").ToLong(&height);
            record->m_Place = wxRect(x, y, width, height);
            record->m_Maximized = node->GetAttribute("Maximized");
            return true;
        }
        if (FindCentreRecord(node->GetChildren(), current, record))
            return true;
    }
    return false;
}

std::string Describe(const wxWindow* window)
{
    const wxRect rect = window->GetRect();
    const wxTopLevelWindow* top = dynamic_cast<const wxTopLevelWindow*>(window);
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height) + (top && top->IsMaximized() ? " maximised" : " not maximised");
}

class MainWindowUnderWindowManagerAlone : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_WindowManager.IsRunning()) << m_WindowManager.GetError();
        m_Area = wxDisplay(0u).GetClientArea();
        // What the toolkit says while the program's first window starts is
        // kept for the test of a quiet start.
        luToolkitMessages messages;
        OpenFrame();
        // Shown maximised, as the program starts; then the first tick
        // arranges the standard panes.
        const bool shown = luRunEventLoopUntil([this] { return FillsTheScreen(); }, luWaitDeadlineMs);
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
        Settle();
        m_StartComplaints = luToolkitMessages::Complaints(messages.Stop());
        ASSERT_TRUE(shown) << Describe(m_Frame);
        ASSERT_TRUE(FillsTheScreen()) << "after the first tick: " << Describe(m_Frame);
    }

    // Maximised by the window manager: the window covers the client area.
    bool FillsTheScreen() const
    {
        const wxSize size = m_Frame->GetSize();
        return m_Frame->IsMaximized() && size.x + kSlack >= m_Area.width && size.y + kSlack >= m_Area.height;
    }

    // At the place and size (within what a border adds), not maximised.
    bool StandsAt(const wxRect& place) const
    {
        const wxRect rect = m_Frame->GetRect();
        return !m_Frame->IsMaximized() && std::abs(rect.width - place.width) <= kSlack &&
               std::abs(rect.height - place.height) <= kSlack && std::abs(rect.x - place.x) <= kSlack &&
               std::abs(rect.y - place.y) <= kSlack;
    }

    // Not maximised, its frame exactly at the place and size.
    bool FrameStandsAt(const wxRect& place) const
    {
        return !m_Frame->IsMaximized() && OuterFrame(m_Frame) == place;
    }

    // The window manager answers un-maximising and sizing later; what it
    // does to the window within a second is what the user sees.
    void Settle() { luRunEventLoopFor(1000); }

    void UnMaximise(const wxRect& place)
    {
        m_Frame->Maximize(false);
        ASSERT_TRUE(luRunEventLoopUntil([this] { return !m_Frame->IsMaximized(); }, luWaitDeadlineMs))
            << Describe(m_Frame);
        Settle();
        m_Frame->SetSize(place);
        ASSERT_TRUE(luRunEventLoopUntil([&] { return StandsAt(place); }, luWaitDeadlineMs))
            << Describe(m_Frame);
    }

    void Maximise()
    {
        m_Frame->Maximize(true);
        ASSERT_TRUE(luRunEventLoopUntil([this] { return FillsTheScreen(); }, luWaitDeadlineMs))
            << Describe(m_Frame);
    }

    void Screenshot(const char* name)
    {
        EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + wxFileName::GetPathSeparator() + name));
    }

    luWindowManager m_WindowManager;
    wxRect m_Area;
    std::string m_StartComplaints;
};
} // namespace

// A user who starts the program from a terminal sees nothing of the
// toolkit's, at start, when un-maximising the window or maximising it again.
TEST_F(MainWindowUnderWindowManagerAlone, StartsQuietlyMaximisedAndNot)
{
    EXPECT_EQ("", m_StartComplaints);
    luToolkitMessages messages;
    UnMaximise(wxRect(100, 80, 1000, 640));
    Maximise();
    Settle();
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
    Screenshot("window_manager_started.png");
}

// The user un-maximises the window the program started maximised, at once
// or after a show saved maximised was opened (as at start-up): the window
// manager gives it back the size the program set before maximising, the
// program's own 1200 × 700 (or what of it the display holds), never its
// least size.
TEST_F(MainWindowUnderWindowManagerAlone, UnMaximisingByTheUserGivesTheProgramsOwnSize)
{
    ASSERT_TRUE(m_Frame->SaveFile(File("Maximised.pqm")));
    const wxSize own(std::min(1200, m_Area.width), std::min(700, m_Area.height));
    const char* const kSteps[] = {"after start", "after opening a show saved maximised"};
    for (const char* step : kSteps)
    {
        SCOPED_TRACE(step);
        if (step != kSteps[0])
        {
            ASSERT_TRUE(m_Frame->OpenFile(File("Maximised.pqm")));
            Settle();
            ASSERT_TRUE(FillsTheScreen()) << Describe(m_Frame);
        }
        m_Frame->Maximize(false);
        ASSERT_TRUE(luRunEventLoopUntil([this] { return !m_Frame->IsMaximized(); }, luWaitDeadlineMs))
            << Describe(m_Frame);
        Settle();
        const wxSize size = m_Frame->GetSize();
        EXPECT_GE(size.x + kSlack, own.x) << Describe(m_Frame);
        EXPECT_GE(size.y + kSlack, own.y) << Describe(m_Frame);
        Screenshot(step == kSteps[0] ? "window_manager_unmaximised_after_start.png"
                                     : "window_manager_unmaximised_after_show.png");
        Maximise();
    }
}

TEST_F(MainWindowUnderWindowManagerAlone, AShowSavedMaximisedOpensMaximised)
{
    const wxSize captured = m_Frame->GetSize();
    ASSERT_TRUE(m_Frame->SaveFile(File("Maximised.pqm")));
    // Opening a show is what start-up does with the last show and what
    // Download and open does with the fetched one.
    ASSERT_TRUE(m_Frame->OpenFile(File("Maximised.pqm")));
    Settle();
    EXPECT_TRUE(FillsTheScreen()) << Describe(m_Frame);
    EXPECT_GE(m_Frame->GetSize().x + kSlack, captured.x) << Describe(m_Frame);
    EXPECT_GE(m_Frame->GetSize().y + kSlack, captured.y) << Describe(m_Frame);
    Screenshot("window_manager_show_opened_maximised.png");
}

// A layout written by a program that did not record maximising, on a
// desktop whose maximised window stands at 0, 0: the maximised window's
// place and size, which applied while maximised must not shrink the window
// to what it was before it was maximised.
TEST_F(MainWindowUnderWindowManagerAlone, AnOlderShowOfAMaximisedWindowKeepsItsSize)
{
    const wxRect captured = m_Frame->GetRect();
    ASSERT_TRUE(m_Frame->SaveFile(File("Older.pqm")));
    wxString text = wxString::FromUTF8(luFileBytes::Read(File("Older.pqm")));
    const wxString centre =
        wxString::Format("<AuiInfo Name=\"0\" SelectedTab=\"0\" Floating=\"0\" DisplayNr=\"0\" "
                         "PositionX=\"0\" PositionY=\"0\" SizeX=\"%d\" SizeY=\"%d\"/>",
                         captured.width, captured.height);
    const int from = text.Find("<AuiInfo Name=\"0\"");
    ASSERT_NE(wxNOT_FOUND, from);
    const int length = text.Mid(from).Find("/>") + 2;
    text = text.Left(from) + centre + text.Mid(from + length);
    luFileBytes::Write(File("Older.pqm"), std::string(text.utf8_str()));
    ASSERT_TRUE(m_Frame->OpenFile(File("Older.pqm")));
    const auto asLarge = [&]
    {
        const wxSize size = m_Frame->GetSize();
        return size.x + kSlack >= captured.width && size.y + kSlack >= captured.height;
    };
    // The window manager's answer to un-maximising comes later; the window
    // must be as large once it came and stay so.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return !m_Frame->IsMaximized() && asLarge(); }, luWaitDeadlineMs))
        << Describe(m_Frame);
    Settle();
    EXPECT_TRUE(asLarge()) << Describe(m_Frame);
}

TEST_F(MainWindowUnderWindowManagerAlone, CtrlDigitGivesBackTheWindowMaximisedOrAtItsPlace)
{
    SaveLayout("Full", "Ctrl + 1");
    const wxRect small(120, 90, 1000, 640);
    UnMaximise(small);
    SaveLayout("Small", "Ctrl + 2");

    Command(poID_LOAD_LAYOUT_FIRST + 1);
    EXPECT_TRUE(luRunEventLoopUntil([this] { return FillsTheScreen(); }, luWaitDeadlineMs))
        << Describe(m_Frame);
    Settle();
    EXPECT_TRUE(FillsTheScreen()) << "stays maximised: " << Describe(m_Frame);
    Screenshot("window_manager_ctrl1_maximised.png");

    Command(poID_LOAD_LAYOUT_FIRST + 2);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return StandsAt(small); }, luWaitDeadlineMs)) << Describe(m_Frame);
    Settle();
    EXPECT_TRUE(StandsAt(small)) << "stays at its place: " << Describe(m_Frame);

    // And from maximised by the user to the small layout again.
    Maximise();
    Command(poID_LOAD_LAYOUT_FIRST + 2);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return StandsAt(small); }, luWaitDeadlineMs)) << Describe(m_Frame);
    Settle();
    EXPECT_TRUE(StandsAt(small)) << "stays at its place: " << Describe(m_Frame);
}

// A layout records the main window's place as the user sees it, the window
// manager's frame included, and gives it back exactly: captured and applied
// again, round after round, from maximised (where the frame has no borders)
// and from where the window stands, it neither moves nor grows.
TEST_F(MainWindowUnderWindowManagerAlone, ALayoutCapturedAndAppliedAgainLeavesTheWindowWhereItWas)
{
    SaveLayout("Full", "Ctrl + 1");
    UnMaximise(wxRect(40, 60, 1198, 675));
    Settle();
    const wxRect captured = OuterFrame(m_Frame);
    ASSERT_GT(captured.width, 1000) << Describe(captured);
    SaveLayout("Small", "Ctrl + 2");
    poLayout* small = poLayout::FindByShortcut(2);
    ASSERT_NE(nullptr, small);
    ASSERT_FALSE(small->m_TabPanels.empty());
    for (const std::unique_ptr<poTabPanelInfo>& record : small->m_TabPanels)
    {
        if (record->Name == "0")
        {
            EXPECT_EQ(captured, wxRect(record->PositionX, record->PositionY, record->SizeX, record->SizeY))
                << "recorded " << record->PositionX << "," << record->PositionY << " " << record->SizeX << "x"
                << record->SizeY << ", the frame " << Describe(captured);
            EXPECT_FALSE(record->Maximized);
        }
    }

    for (int round = 1; round <= 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Command(poID_LOAD_LAYOUT_FIRST + 1);
        ASSERT_TRUE(luRunEventLoopUntil([this] { return FillsTheScreen(); }, luWaitDeadlineMs))
            << Describe(m_Frame);
        Command(poID_LOAD_LAYOUT_FIRST + 2);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return FrameStandsAt(captured); }, luWaitDeadlineMs))
            << "from maximised: " << Describe(OuterFrame(m_Frame));
        Settle();
        EXPECT_TRUE(FrameStandsAt(captured)) << "from maximised: " << Describe(OuterFrame(m_Frame));

        // Captured again where it stands, and applied again.
        Command(poID_UPDATE_LAYOUT_FIRST + 2);
        Command(poID_LOAD_LAYOUT_FIRST + 2);
        Settle();
        EXPECT_TRUE(FrameStandsAt(captured)) << "from where it stands: " << Describe(OuterFrame(m_Frame));
    }
    Screenshot("window_manager_layout_round_trips.png");
}

// A show written before (or by a program that records the window without
// the frame's borders in mind) stores the main window's place as its outer
// rectangle: the window's frame stands there exactly when the show is
// opened, from maximised and from another place, and the show saved again
// stores the same numbers.
TEST_F(MainWindowUnderWindowManagerAlone, AnOlderShowPutsTheWindowsFrameAtItsStoredPlace)
{
    ASSERT_TRUE(m_Frame->SaveFile(File("Older.pqm")));
    wxString text = wxString::FromUTF8(luFileBytes::Read(File("Older.pqm")));
    const wxRect stored(40, 60, 1000, 640);
    const wxString centre =
        wxString::Format("<AuiInfo Name=\"0\" SelectedTab=\"0\" Floating=\"0\" DisplayNr=\"0\" "
                         "PositionX=\"%d\" PositionY=\"%d\" SizeX=\"%d\" SizeY=\"%d\"/>",
                         stored.x, stored.y, stored.width, stored.height);
    int from = text.Find("<AuiInfo Name=\"0\"");
    ASSERT_NE(wxNOT_FOUND, from);
    while (from != wxNOT_FOUND)
    {
        const int length = text.Mid(from).Find("/>") + 2;
        text = text.Left(from) + centre + text.Mid(from + length);
        const int next = text.Mid(from + centre.length()).Find("<AuiInfo Name=\"0\"");
        from = next == wxNOT_FOUND ? wxNOT_FOUND : from + static_cast<int>(centre.length()) + next;
    }
    luFileBytes::Write(File("Older.pqm"), std::string(text.utf8_str()));

    const char* const kFrom[] = {"from maximised", "from another place", "from its own place"};
    for (const char* step : kFrom)
    {
        SCOPED_TRACE(step);
        if (step == kFrom[1])
            UnMaximise(wxRect(200, 150, 900, 600));
        ASSERT_TRUE(m_Frame->OpenFile(File("Older.pqm")));
        EXPECT_TRUE(luRunEventLoopUntil([&] { return FrameStandsAt(stored); }, luWaitDeadlineMs))
            << Describe(OuterFrame(m_Frame));
        Settle();
        EXPECT_TRUE(FrameStandsAt(stored)) << Describe(OuterFrame(m_Frame));
    }

    ASSERT_TRUE(m_Frame->SaveFile(File("Again.pqm")));
    wxXmlDocument again;
    ASSERT_TRUE(again.Load(File("Again.pqm")));
    CentreRecord record;
    ASSERT_TRUE(FindCentreRecord(again.GetRoot(), false, &record));
    EXPECT_EQ(stored, record.m_Place) << Describe(record.m_Place);
    EXPECT_EQ("", record.m_Maximized);
}

TEST_F(MainWindowUnderWindowManagerAlone, TheDefaultLayoutFileOfAMaximisedWindowLeavesItMaximisedAtStart)
{
    // The default-layout file written while maximised, to be used at start.
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
    root->AddAttribute("version", "4.0");
    document.SetRoot(root);
    wxXmlNode* section = new wxXmlNode(wxXML_ELEMENT_NODE, "CurrentLayout");
    root->AddChild(section);
    ASSERT_TRUE(poLayoutArrangement::SaveCurrentLayout(section, m_Frame->GetAuiManager()));
    ASSERT_TRUE(document.Save(File("Default.pqm")));
    poSettingsDialog* settings = m_Frame->GetSettingsDialog();
    ASSERT_NE(nullptr, settings);
    settings->m_DefaultLayoutText->SetValue(File("Default.pqm"));
    settings->m_UseDefaultLayoutCheck->SetValue(true);
    settings->SavePages();

    CloseFrame();
    OpenFrame();
    ASSERT_TRUE(luRunEventLoopUntil([this] { return FillsTheScreen(); }, luWaitDeadlineMs))
        << Describe(m_Frame);
    ASSERT_EQ(File("Default.pqm"), g_DefaultLayoutLocation);
    ASSERT_TRUE(g_UseDefaultLayout);
    m_Frame->OnTick(poMainFrame::kTimerInterval);
    luProcessPendingEvents();
    Settle();
    EXPECT_TRUE(FillsTheScreen()) << Describe(m_Frame);
}

// File > Print: the preview opens on most of the display with its page,
// without the toolkit complaining about a window too small for its buttons,
// for a show of one universe and for one of three universes and six
// fixtures, each opened twice (the window manager shows a preview opened
// again at a few pixels first), with the main window maximised and not.
TEST_F(MainWindowUnderWindowManagerAlone, PrintPreviewOpensOnMostOfTheDisplay)
{
    struct Show
    {
        const char* name;
        int universes;
        unsigned fixtures;
    };
    const Show kShows[] = {{"one universe", 1, 0}, {"three universes and six fixtures", 3, 6}};
    int universes = 0;
    unsigned fixtures = 0;
    for (const Show& show : kShows)
    {
        for (; universes < show.universes; ++universes)
        {
            poUniverse* universe = new poUniverse;
            universe->SetName(wxString::Format("Stage %d", universes + 1));
            universe->SetUniverseId(universes + 1);
            ASSERT_TRUE(g_Pool->Add(universe, true));
        }
        for (; fixtures < show.fixtures; ++fixtures)
            AddFixture(fixtures + 1);
        for (const bool maximised : {true, false})
        {
            if (!maximised)
                UnMaximise(wxRect(60, 50, 1000, 640));
            for (int time = 1; time <= 2; ++time)
            {
                SCOPED_TRACE(std::string(show.name) + (maximised ? ", maximised" : ", not maximised") +
                             (time == 1 ? ", first preview" : ", second preview"));
                luToolkitMessages messages;
                Command(wxID_PRINT);
                wxPreviewFrame* const preview = luWaitForShownPreview();
                ASSERT_NE(nullptr, preview);
                Settle();
                const wxSize size = preview->GetSize();
                EXPECT_GE(size.x, m_Area.width * 3 / 4) << size.x << "x" << size.y;
                EXPECT_GE(size.y, m_Area.height * 3 / 4) << size.x << "x" << size.y;
                EXPECT_TRUE(luSaveWindowScreenshot(
                    preview, luArtifactDir() + wxFileName::GetPathSeparator() +
                                 wxString::Format("window_manager_print_preview_%d_%s_%d.png", show.universes,
                                                  maximised ? "maximised" : "window", time)));
                EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
                wxWeakRef<wxWindow> gone(preview);
                preview->Close(true);
                ASSERT_TRUE(luRunEventLoopUntil([&] { return gone.get() == nullptr; }, luWaitDeadlineMs));
            }
            if (!maximised)
                Maximise();
        }
    }
}
