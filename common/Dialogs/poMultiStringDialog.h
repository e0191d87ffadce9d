#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxTextCtrl;

// Asks for several texts, one labelled field per label (the old and the
// new password of a node, for instance). Shown modally and read after
// ShowModal returned wxID_OK. GUI thread.
class poMultiStringDialog : public wxDialog
{
public:
    // One empty field per label; password hides what is typed in all of them.
    poMultiStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxArrayString& labels,
                        bool password = false);
    ~poMultiStringDialog() override;

    // The text of every field, in the order of the labels.
    wxArrayString GetValues() const;
    const wxArrayString& GetLabels() const { return m_Labels; }
    wxTextCtrl* GetTextCtrl(size_t index) const { return index < m_Texts.size() ? m_Texts[index] : nullptr; }

private:
    wxArrayString m_Labels;
    std::vector<wxTextCtrl*> m_Texts;
};
