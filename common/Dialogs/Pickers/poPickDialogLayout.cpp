/*
 * Builds the shared frame around one panel in two steps. The constructor creates the panel, the
 * dialog then creates its controls on it, and Finish arranges them in nested sizers, sizes and
 * places the dialog and returns the status line. The layout object is needed only during that
 * time, because the windows belong to their wx parents and the sizers to the windows they are set
 * on.
 */
#include "common/Dialogs/Pickers/poPickDialogLayout.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

poPickDialogLayout::poPickDialogLayout(wxDialog* dialog)
    : m_Dialog(dialog),
      m_Panel(new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"))
{
    m_Panel->SetBackgroundColour(GetLightGreyColour());
    m_Panel->SetForegroundColour(GetDarkGreyColour());
}

wxListCtrl* poPickDialogLayout::CreateImportedList(int id, const wxString& columnLabel, int columnWidth)
{
    wxListCtrl* list = new wxListCtrl(m_Panel, id, wxDefaultPosition, wxSize(250, -1),
                                      wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
    // A report list needs a column before its rows can show text, even though wxLC_NO_HEADER keeps
    // the label itself hidden.
    list->InsertColumn(0, columnLabel, wxLIST_FORMAT_LEFT, columnWidth);
    list->SetBackgroundColour(GetDarkGreyColour());
    return list;
}

wxStaticText* poPickDialogLayout::Finish(const wxString& hint, const wxString& leftTitle, wxWindow* left,
                                         const wxString& rightTitle, wxWindow* right, const wxString& status,
                                         int matchId, int secondId, const wxString& secondLabel)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_Panel, wxID_ANY, hint), 0, wxALL, 5);

    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    // The titles are held by reference, which works because the caller's strings outlive this
    // call.
    const struct
    {
        const wxString& m_Title;
        wxWindow* m_Control;
    } sides[] = {{leftTitle, left}, {rightTitle, right}};
    for (const auto& side : sides)
    {
        wxBoxSizer* sideColumn = new wxBoxSizer(wxVERTICAL);
        sideColumn->Add(new wxStaticText(m_Panel, wxID_ANY, side.m_Title), 0, wxALL, 2);
        sideColumn->Add(side.m_Control, 1, wxEXPAND | wxALL, 2);
        lists->Add(sideColumn, 1, wxEXPAND);
    }
    column->Add(lists, 1, wxEXPAND | wxALL, 3);

    wxStaticText* statusLine = new wxStaticText(m_Panel, wxID_ANY, status);
    column->Add(statusLine, 0, wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(m_Panel, matchId, "Match"), 0, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, secondId, secondLabel), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    // With the stock ids wxDialog ends the modal loop by itself, so "Ok" needs no handler and
    // returns wxID_OK.
    buttons->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL, 5);
    column->Add(buttons, 0, wxEXPAND);
    m_Panel->SetSizer(column);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_Panel, 1, wxEXPAND);
    m_Dialog->SetSizer(outer);
    m_Dialog->SetSize(700, 500);
    luDialogPlacement::Place(m_Dialog);
    return statusLine;
}
