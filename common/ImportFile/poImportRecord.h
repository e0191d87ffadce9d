#pragma once

#include <wx/string.h>

// One fixture of a patch list as an import run reads it: the texts of its
// fields, its fixture key (what names its type) and the universe and
// address it is patched to, split from the list's texts.
struct poImportRecord
{
    wxString m_Id;
    wxString m_Manufacturer;
    wxString m_Type;
    wxString m_Mode;
    wxString m_Name;
    wxString m_Location;
    wxString m_Info;
    wxString m_Universe;
    wxString m_Address;
    // Manufacturer, "?" type, "?" mode (see poImportRun::MakeFixtureKey).
    wxString m_Key;
    // The row number the CSV grid shows, so that the user finds it again;
    // 0 where the list has no numbered rows (an XML file's tree).
    size_t m_Row = 0;
};
