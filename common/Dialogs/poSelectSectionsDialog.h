#pragma once

#include <wx/dialog.h>

#include <vector>

class wxCheckBox;

// "Select Items": which sections of another show file an import reads. One
// check box per section, all ticked at the start.
class poSelectSectionsDialog : public wxDialog
{
public:
    struct Choice
    {
        const char* m_Label;
        const char* m_Section;
    };
    static const Choice kChoices[8];

    explicit poSelectSectionsDialog(wxWindow* parent);

    // Whether the section element of that name is to be read.
    bool IsChosen(const wxString& section) const;
    wxCheckBox* GetCheckBox(size_t index) const { return m_Boxes[index]; }

private:
    std::vector<wxCheckBox*> m_Boxes;
};
