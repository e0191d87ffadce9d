// The pictures the window tests take: never of a window the toolkit has
// not laid out and drawn yet, however soon after showing it they are asked.
#include "tests/support/luScreenshot.h"

#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
const wxColour kRed(200, 30, 40);

// The share of the picture's pixels that have the colour.
double ShareOf(const wxImage& image, const wxColour& colour)
{
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return 0.0;
    const unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    size_t matching = 0;
    for (size_t i = 0; i < pixels; ++i)
        matching += data[3 * i] == colour.Red() && data[3 * i + 1] == colour.Green() &&
                    data[3 * i + 2] == colour.Blue();
    return static_cast<double>(matching) / static_cast<double>(pixels);
}

// A frame filled by a red panel, shown, and nothing handled since.
wxFrame* ShowRedFrame()
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Picture", wxDefaultPosition, wxSize(320, 200));
    wxPanel* panel = new wxPanel(frame);
    panel->SetBackgroundColour(kRed);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    return frame;
}
} // namespace

TEST(Screenshot, AWindowJustShownIsPicturedAsTheToolkitDrewIt)
{
    wxFrame* frame = ShowRedFrame();
    const wxImage picture = luGrabWindow(frame);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(frame->GetSize(), picture.GetSize());
    EXPECT_GT(ShareOf(picture, kRed), 0.8);
    frame->Destroy();
    luProcessPendingEvents();
}

TEST(Screenshot, AToolkitWidgetJustShownIsPicturedAtItsSizeOnceDrawn)
{
    wxFrame* frame = ShowRedFrame();
    // Straight after Show the toolkit has neither mapped, sized nor drawn
    // the window.
    const wxImage picture = luGrabWidget(frame->GetHandle());
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GT(picture.GetWidth(), 100);
    EXPECT_GT(picture.GetHeight(), 100);
    EXPECT_GT(ShareOf(picture, kRed), 0.8);
    frame->Destroy();
    luProcessPendingEvents();
}

TEST(Screenshot, ACaptureWaitsForTheWindowToBeMappedAndThenForAFrameThatDrawsIt)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Picture", wxDefaultPosition, wxSize(320, 200));
    luDrawnCapture capture;
    // A window never shown is not watched.
    EXPECT_FALSE(capture.Start(frame->GetHandle()));
    EXPECT_FALSE(capture.IsStarted());
    frame->Show();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return capture.Start(frame->GetHandle()); }, 10000));
    EXPECT_FALSE(capture.IsDone()) << "the picture waits for the toolkit's next frame";
    ASSERT_TRUE(luRunEventLoopUntil([&] { return capture.IsDone(); }, 10000));
    EXPECT_TRUE(capture.GetImage().IsOk());
    frame->Destroy();
    luProcessPendingEvents();
}
