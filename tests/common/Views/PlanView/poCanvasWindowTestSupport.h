#pragma once

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poPlanView.h"
#include "tests/common/PoltraObjects/Drawing/poDrawingTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

// A real plan view in a shown frame over the test's show, driven by mouse
// and key events as the toolkit sends them, and painted into an image.
struct poCanvasWindowFixture : poDrawingFixture
{
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    poCanvasWindowFixture()
    {
        g_UndoController = &m_Undo;
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Plan View", wxPoint(0, 0), wxSize(900, 700));
        m_PlanView = new poPlanView(m_Frame, &m_Pool, "Plan View");
        m_Frame->SetClientSize(kWidth, kHeight);
        m_Frame->Show();
        m_Frame->Layout();
        m_Canvas = m_PlanView->GetCanvas();
        m_Canvas->SetSize(kWidth, kHeight);
        // The tests draw from the middle of a canvas of this size: the
        // toolkit's late size notices of the frame just shown must not
        // resize it under them.
        EXPECT_TRUE(luWaitUntilLaidOut(m_Canvas, wxSize(kWidth, kHeight)))
            << "the canvas is " << m_Canvas->GetSize().x << " x " << m_Canvas->GetSize().y;
        m_Canvas->GetView().SetClientSize(kWidth, kHeight);
        poCanvas::s_PopupMenu = [this](wxWindow*, wxMenu& menu)
        {
            m_MenuTexts.clear();
            for (wxMenuItem* item : menu.GetMenuItems())
                m_MenuTexts.push_back(item->GetItemLabelText());
            m_MenusShown++;
            if (m_MenuChoice)
            {
                const int choice = m_MenuChoice;
                m_MenuChoice = 0;
                wxCommandEvent command(wxEVT_MENU, choice);
                m_Canvas->ProcessWindowEvent(command);
            }
        };
    }

    ~poCanvasWindowFixture() override
    {
        poCanvas::s_PopupMenu = nullptr;
        poCanvas::s_RunWizard = nullptr;
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        ClearPool();
        g_UndoController = nullptr;
    }

    // World point to the pixel the canvas shows it at.
    wxPoint Pixel(double x, double y) const
    {
        double px = 0, py = 0;
        m_Canvas->GetView().WorldToScreen(x, y, &px, &py);
        return wxPoint(static_cast<int>(px), static_cast<int>(py));
    }

    void Mouse(const wxEventTypeTag<wxMouseEvent>& type, wxPoint at, bool left = false, bool ctrl = false,
               int wheel = 0)
    {
        // The test display's own pointer may have left the window while
        // events were processed; a user's pointer enters before it presses.
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MOUSEWHEEL)
            Mouse(wxEVT_ENTER_WINDOW, at);
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.m_controlDown = ctrl;
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.SetEventObject(m_Canvas);
        m_Canvas->ProcessWindowEvent(event);
    }

    void Click(wxPoint at, bool ctrl = false)
    {
        Mouse(wxEVT_LEFT_DOWN, at, true, ctrl);
        Mouse(wxEVT_LEFT_UP, at, false, ctrl);
    }

    // A left drag in steps of a few pixels.
    void Drag(wxPoint from, wxPoint to, bool ctrl = false)
    {
        Mouse(wxEVT_LEFT_DOWN, from, true, ctrl);
        for (int step = 1; step <= 10; ++step)
            Mouse(wxEVT_MOTION, from + (to - from) * step / 10, true, ctrl);
        Mouse(wxEVT_LEFT_UP, to, false, ctrl);
    }

    void Key(const wxEventTypeTag<wxKeyEvent>& type, int code)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(m_Canvas);
        m_Canvas->ProcessWindowEvent(event);
    }

    // Runs the canvas's view ticks until its movements end.
    void Settle()
    {
        wxTimer timer;
        timer.Start(50);
        timer.Stop();
        wxTimerEvent tick(timer);
        for (int i = 0; i < 200 && m_Canvas->GetView().IsAnimating(); ++i)
            m_Canvas->GetView().Tick(tick);
        m_Canvas->UpdateSceneCache();
    }

    wxImage Render()
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_Canvas->PaintView(gc.get());
        }
        return bitmap.ConvertToImage();
    }

    static wxColour PixelAt(const wxImage& image, wxPoint p)
    {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    }

    static void Keep(const wxImage& image, const wxString& name)
    {
        wxFileName::Mkdir(POLTRA_ARTIFACT_DIR, 0700, wxPATH_MKDIR_FULL);
        image.SaveFile(wxString(POLTRA_ARTIFACT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    static std::vector<double> Place(luCanvasObjectWithProperties* object)
    {
        double x = 0, y = 0;
        object->GetPosition(&x, &y);
        return {x, y};
    }

    luUndoController m_Undo;
    luScriptedPrompt m_Prompt;
    wxFrame* m_Frame;
    poPlanView* m_PlanView;
    poCanvas* m_Canvas;
    std::vector<wxString> m_MenuTexts;
    int m_MenusShown = 0;
    int m_MenuChoice = 0;
};
