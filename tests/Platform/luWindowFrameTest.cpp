// A window's outer rectangle on a display without a window manager, where
// nothing frames the window: the rectangle is the window's own, set and
// read back exactly. (Under a window manager: MainWindowUnderWindowManagerAlone.)
#include "Platform/luWindowFrame.h"

#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

TEST(luWindowFrame, WithoutAWindowManagerTheFrameIsTheWindowItself)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Framed", wxPoint(30, 40), wxSize(400, 300));
    EXPECT_FALSE(luWindowFrame::HasWindowManager(frame));
    EXPECT_EQ(wxRect(30, 40, 400, 300), luWindowFrame::GetOuterRect(frame)) << "not shown yet";
    frame->Show();
    ASSERT_TRUE(luWaitUntilMapped(frame));
    const wxRect kPlaces[] = {{50, 60, 500, 350}, {0, 0, 320, 240}, {200, 100, 640, 480}};
    for (const wxRect& place : kPlaces)
    {
        luWindowFrame::SetOuterRect(frame, place);
        // The toolkit's own record of the window follows a frame later.
        EXPECT_TRUE(luRunEventLoopUntil(
            [&] { return luWindowFrame::GetOuterRect(frame) == place && frame->GetRect() == place; }, 3000))
            << place.x << "," << place.y << " " << place.width << "x" << place.height << ": "
            << luWindowFrame::GetOuterRect(frame).width << "x" << luWindowFrame::GetOuterRect(frame).height
            << ", " << frame->GetRect().width << "x" << frame->GetRect().height;
    }
    // A place asked for while the last one is still on its way to the
    // display server: the second wins, at its size.
    luWindowFrame::SetOuterRect(frame, wxRect(10, 20, 700, 500));
    luWindowFrame::SetOuterRect(frame, wxRect(60, 70, 300, 200));
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        {
            return luWindowFrame::GetOuterRect(frame) == wxRect(60, 70, 300, 200) &&
                   frame->GetRect() == wxRect(60, 70, 300, 200);
        },
        3000))
        << frame->GetRect().width << "x" << frame->GetRect().height;
    frame->Destroy();
    luProcessPendingEvents();
}
