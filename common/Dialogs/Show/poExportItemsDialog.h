#pragma once

#include <wx/dialog.h>

class wxCheckBox;

// "Select Items" of the CSV export: three check boxes, "Universes",
// "Network Items" and "Fixtures", all ticked at the start, with OK and
// Cancel. Shown modally.
class poExportItemsDialog : public wxDialog
{
public:
    explicit poExportItemsDialog(wxWindow* parent);

    // The ticked sections as poCsvExportSections bits.
    int GetSections() const;
    wxCheckBox* GetCheckBox(int index) const { return m_Boxes[index]; }

private:
    wxCheckBox* m_Boxes[3] = {};
};
