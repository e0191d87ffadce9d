#pragma once

#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"
#include "tests/support/poStandInFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <functional>
#include <memory>
#include <vector>

// A universe view in a shown frame over the test's show, painted into an
// image; its timer's work is done by the test (Tick), and its popup menus
// are read and answered by the test.
struct poUniverseCanvasFixture : poUniverseFixture
{
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    struct Menu
    {
        std::vector<int> m_Ids;
        std::vector<wxString> m_Labels;
        std::vector<bool> m_Enabled;
        std::vector<bool> m_Checked;
    };

    poUniverseCanvasFixture()
        : m_ValidOnly(g_OnlyAllowValidPatch), m_DefaultType(g_DefaultUniverseType)
    {
        g_OnlyAllowValidPatch = true;
        g_DefaultUniverseType = poUNIVERSE_TYPE_SACN;
        poMultiPatchProperty::InstallUniverseHooks();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Universe View", wxPoint(0, 0), wxSize(900, 700));
        m_Frame->SetClientSize(kWidth, kHeight);
        m_Frame->Show();
        poUniverseCanvas::s_PopupMenu = [this](wxWindow* view, wxMenu& menu)
        {
            m_Menu = Menu();
            for (wxMenuItem* item : menu.GetMenuItems())
            {
                if (item->IsSeparator())
                    continue;
                m_Menu.m_Ids.push_back(item->GetId());
                m_Menu.m_Labels.push_back(item->GetItemLabelText());
                m_Menu.m_Enabled.push_back(item->IsEnabled());
                m_Menu.m_Checked.push_back(item->IsCheckable() && item->IsChecked());
            }
            ++m_MenusShown;
            if (m_MenuChoice)
            {
                const int choice = m_MenuChoice;
                m_MenuChoice = 0;
                wxCommandEvent command(wxEVT_MENU, choice);
                command.SetEventObject(view);
                view->ProcessWindowEvent(command);
            }
        };
    }

    ~poUniverseCanvasFixture() override
    {
        Close();
        poUniverseCanvas::s_PopupMenu = nullptr;
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        ClearPool();
        g_OnlyAllowValidPatch = m_ValidOnly;
        g_DefaultUniverseType = m_DefaultType;
    }

    // A view of the universe filling the frame, laid out.
    poUniverseCanvas* Open(poUniverse* universe)
    {
        Close();
        m_View = new poUniverseCanvas(m_Frame, wxID_ANY, "Universe View", universe);
        // The test ticks the view itself.
        m_View->StopTimer();
        m_Frame->SendSizeEvent();
        m_View->SetSize(0, 0, kWidth, kHeight);
        EXPECT_TRUE(luWaitUntilLaidOut(m_View, wxSize(kWidth, kHeight)));
        m_View->Relayout();
        return m_View;
    }

    void Close()
    {
        if (m_View)
            m_View->Destroy();
        m_View = nullptr;
    }

    // The whole view as it paints now.
    wxImage Render()
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_View->PaintView(gc.get(), kWidth, kHeight);
        }
        return bitmap.ConvertToImage();
    }

    void Save(const wxImage& image, const wxString& name)
    {
        wxFileName::Mkdir(POLTRA_ARTIFACT_DIR, 0700, wxPATH_MKDIR_FULL);
        image.SaveFile(wxString(POLTRA_ARTIFACT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // Pixels of the colour inside the rectangle.
    static int Count(const wxImage& image, const wxRect& rect, const wxColour& colour)
    {
        int count = 0;
        for (int y = rect.y; y < rect.GetBottom() + 1 && y < image.GetHeight(); ++y)
            for (int x = rect.x; x < rect.GetRight() + 1 && x < image.GetWidth(); ++x)
                if (At(image, x, y) == colour)
                    ++count;
        return count;
    }

    // Pixels inside the rectangle that the test accepts.
    static int CountIf(const wxImage& image, const wxRect& rect, const std::function<bool(const wxColour&)>& accept)
    {
        int count = 0;
        for (int y = rect.y; y < rect.GetBottom() + 1 && y < image.GetHeight(); ++y)
            for (int x = rect.x; x < rect.GetRight() + 1 && x < image.GetWidth(); ++x)
                if (accept(At(image, x, y)))
                    ++count;
        return count;
    }
    static bool Reddish(const wxColour& c) { return c.Red() > 150 && c.Green() < 90 && c.Blue() < 90; }

    // The height of the bar of a level in the Channel mode's cell of that
    // column and row, measured down its column 9 pixels in from the cell's
    // left (clear of the frame's corners and of a one-digit channel
    // number): the first pixel of the colour from the cell's top to the bar's
    // foot 5 pixels above the cell's bottom. 0 without one.
    static int BarHeight(const wxImage& image, int column, int row, const wxColour& colour)
    {
        const int x = poUniverseCanvas::CellWidth * column + 9;
        const int top = poUniverseCanvas::TopMargin + poUniverseCanvas::CellHeight * row;
        const int foot = top + poUniverseCanvas::CellHeight - 5;
        for (int y = top; y < foot; ++y)
        {
            if (At(image, x, y) == colour)
                return foot - y;
        }
        return 0;
    }

    // A fixture of the pool with these parts, patched by the text.
    poStandInFixture* AddFixture(const wxString& names, const std::vector<int>& footprints, unsigned id,
                                 const wxString& patch)
    {
        poStandInFixture* fixture = new poStandInFixture(poStandInFixture::Names(names), footprints, id);
        m_Pool.Add(fixture, false);
        EXPECT_TRUE(fixture->GetPatch()->SetPatchFromText(patch, nullptr, nullptr)) << patch;
        return fixture;
    }

    // Clicks the button of the strip as the user does.
    void ClickButton(int index)
    {
        const wxRect rect = m_View->GetButtonRect(index);
        ASSERT_FALSE(rect.IsEmpty()) << "button " << index << " is hidden";
        const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2);
        for (const wxEventType type : {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(m_View);
            m_View->ProcessWindowEvent(event);
        }
    }

    // Clicks a button whose menu answers with the item.
    void Choose(int button, int id)
    {
        m_MenuChoice = id;
        ClickButton(button);
        m_MenuChoice = 0;
    }

    // The id of the last menu's first item whose label holds the text; 0
    // for none.
    int MenuId(const wxString& text) const
    {
        for (size_t i = 0; i < m_Menu.m_Labels.size(); ++i)
            if (m_Menu.m_Labels[i].Contains(text))
                return m_Menu.m_Ids[i];
        return 0;
    }

    bool m_ValidOnly;
    int m_DefaultType;
    wxFrame* m_Frame = nullptr;
    poUniverseCanvas* m_View = nullptr;
    Menu m_Menu;
    int m_MenusShown = 0;
    int m_MenuChoice = 0;
};
