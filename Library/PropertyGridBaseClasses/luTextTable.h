#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <mutex>
#include <unordered_set>

// One copy of each distinct text, at an address that stays valid while the
// table lives (elements of an unordered_set keep their address when it
// grows). Any thread; the owners keep their table to the end of the program.
class luTextTable
{
public:
    // The copy of the text, made on first use. Never null.
    const wxString* Intern(const wxString& text);
    // The copy of the text, or null when it was never interned.
    const wxString* Find(const wxString& text);

private:
    std::mutex m_Lock;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_Texts;
};
