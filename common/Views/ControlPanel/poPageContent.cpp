#include "common/Views/ControlPanel/poPageContent.h"

#include "Library/Controls/luFlowSizer.h"
#include "Platform/luScrollBars.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace
{
// Every row of buttons among the sizer's items, at any depth.
void FindFlows(wxSizer* sizer, std::vector<luFlowSizer*>* flows)
{
    if (luFlowSizer* flow = dynamic_cast<luFlowSizer*>(sizer))
        flows->push_back(flow);
    for (wxSizerItem* item : sizer->GetChildren())
    {
        if (item->IsSizer())
            FindFlows(item->GetSizer(), flows);
    }
}
} // namespace

wxScrolledWindow* poPageContent::Create(wxWindow* page, const wxColour& foreground,
                                        const wxColour& background)
{
    wxScrolledWindow* content = new wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                     wxVSCROLL | wxHSCROLL, "panel");
    content->SetForegroundColour(foreground);
    content->SetBackgroundColour(background);
    return content;
}

void poPageContent::Finish(wxWindow* page, wxScrolledWindow* content, wxSizer* rows)
{
    content->SetSizer(rows);
    content->SetScrollRate(10, 10);
    luScrollBars::ShowBesideContent(content);
    // The content's own size handling follows its width (Fit).
    content->SetAutoLayout(false);
    content->Bind(wxEVT_SIZE,
                  [content](wxSizeEvent& event)
                  {
                      event.Skip();
                      Fit(content);
                  });
    wxBoxSizer* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(content, 1, wxEXPAND, 0);
    page->SetSizer(pageSizer);
    page->Layout();
    // The content has its page's size only now; its rows follow it.
    Fit(content);
}

void poPageContent::Fit(wxScrolledWindow* content)
{
    wxSizer* sizer = content->GetSizer();
    if (!sizer)
        return;
    const int shown = content->GetClientSize().x;
    const int width = std::max(shown, sizer->GetMinSize().x);
    std::vector<luFlowSizer*> flows;
    FindFlows(sizer, &flows);
    for (luFlowSizer* flow : flows)
        flow->SetShownWidth(-1);
    // The rows learn the width first, then say how high they are at it.
    sizer->SetDimension(wxPoint(0, 0), wxSize(width, sizer->GetMinSize().y));
    // A row as much narrower than the page shows it as the content is wider
    // (the margins around it stay).
    if (width > shown)
    {
        for (luFlowSizer* flow : flows)
            flow->SetShownWidth(flow->GetSize().x - (width - shown));
    }
    content->SetVirtualSize(wxSize(width, sizer->GetMinSize().y));
    content->Layout();
}
