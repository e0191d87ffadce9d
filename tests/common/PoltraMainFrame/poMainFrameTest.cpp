#include "PoltraMainFrame/poMainFrame.h"
#include "support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

TEST(MainFrame, OpensWithTitleAndClosesCleanly)
{
    poMainFrame* frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4");
    frame->Show();
    luProcessPendingEvents();
    EXPECT_EQ(frame->GetTitle(), "Poltra v4");
    EXPECT_GE(frame->GetMinSize().GetWidth(), 800);
    wxWeakRef<wxFrame> ref(frame);
    EXPECT_TRUE(frame->Close(true));
    luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
    EXPECT_EQ(ref.get(), nullptr);
}
