/*
 * Lays out the dialog from a table: one loop makes a label and a spin control for each row and
 * stores the control in the member the row points to. The constructor that takes a parent builds
 * everything, while the default one creates no controls and leaves those pointers null. Controls
 * go on the base class's panel, which gets its sizer before FitDialog measures it.
 */
#include "common/Dialogs/Softpatch/poSoftpatchSelectDialog.h"

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(poSoftpatchSelectDialog, wxDialog);

poSoftpatchSelectDialog::poSoftpatchSelectDialog() = default;

poSoftpatchSelectDialog::poSoftpatchSelectDialog(wxWindow* parent, const wxString& title)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "dialogBox")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    struct Row
    {
        wxSpinCtrl** m_Control;
        const char* m_Label;
        int m_Id;
        int m_Minimum;
        int m_Start;
    };
    // Each row holds the member to fill, the label, the control id, the minimum and the start
    // value. The maximum is 512 for every row, and Skip alone may be 0.
    const Row rows[] = {
        {&m_Channels, "Channels:", 6000, 1, 1}, {&m_Skip, "Skip:", 6001, 0, 0},
        {&m_Repeat, "Repeat:", 6002, 1, 1},     {&m_Begin, "Begin:", 6003, 1, 1},
        {&m_End, "End:", 6004, 1, 512},
    };
    for (const Row& row : rows)
    {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(m_Panel, wxID_ANY, wxGetTranslation(row.m_Label)), 1,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
        *row.m_Control =
            new wxSpinCtrl(m_Panel, row.m_Id, wxString::Format("%d", row.m_Start), wxDefaultPosition,
                           wxDefaultSize, wxSP_ARROW_KEYS, row.m_Minimum, 512, row.m_Start);
        line->Add(*row.m_Control, 0, wxALL, 5);
        column->Add(line, 0, wxEXPAND);
    }
    AddCancelOkRow(column);
    m_Panel->SetSizer(column);
    FitDialog();
    // Must follow FitDialog, which would otherwise replace the added 20 pixels with the fitted
    // height.
    SetSize(GetSize().GetWidth(), GetSize().GetHeight() + 20);
}
