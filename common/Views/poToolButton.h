#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/stattext.h>
#include <wx/string.h>

class poToolObject;

// One button of the tool bar: a built-in command (its id, a number under
// which layouts store it as hidden, no tool) or a user tool (id and number
// -1). The windows belong to the current grid and are none before the
// first build and after each teardown.
struct poToolButton
{
    int m_Id = -1;
    wxBitmapButton* m_Button = nullptr;
    wxStaticText* m_Text = nullptr;
    wxColour m_EnabledColour;
    wxColour m_DisabledColour;
    wxBitmap m_Bitmap;
    wxString m_Label;
    bool m_Enabled = true;
    bool m_Shown = true;
    int m_Number = -1;
    poToolObject* m_Tool = nullptr;
};
