#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

class wxCheckBox;

// "Select Items": which sections of another show file an import reads. One
// check box per section the show file offers for import
// (poShowFile::ImportChoices), all ticked at the start.
class poSelectSectionsDialog : public wxDialog
{
public:
    explicit poSelectSectionsDialog(wxWindow* parent);

    // Whether the section element of that name is to be read.
    bool IsChosen(const wxString& section) const;
    // The names of the sections ticked, in the order of the boxes.
    std::vector<wxString> GetChosenSections() const;
    wxCheckBox* GetCheckBox(size_t index) const { return m_Boxes[index]; }

private:
    std::vector<wxCheckBox*> m_Boxes;
    // The section element name of each box.
    std::vector<wxString> m_Sections;
};
