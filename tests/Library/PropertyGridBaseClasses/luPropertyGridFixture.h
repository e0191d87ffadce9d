#pragma once

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>

// A real property grid in a frame, for tests that need the grid items the
// property types make. A wxWidgets assertion fails the test instead of
// opening the assertion dialog.
class luPropertyGridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Asserts = std::make_unique<luAssertRecorder>();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "grid");
        m_Grid = new luPropertyGrid(m_Frame);
    }

    void TearDown() override
    {
        m_Frame->Destroy();
        luProcessPendingEvents();
        for (const wxString& message : luAssertRecorder::Messages())
            ADD_FAILURE() << "wxWidgets assertion: " << message;
        m_Asserts.reset();
    }

    wxFrame* m_Frame = nullptr;
    luPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<luAssertRecorder> m_Asserts;
};
