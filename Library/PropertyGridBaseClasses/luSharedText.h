#pragma once

#include <wx/string.h>

// A text that many objects hold the same copy of: the names, XML names and
// categories of properties, which every object of a class repeats. One copy
// of each distinct text is kept for the program's life; a holder stores a
// pointer to it. Assigning a text looks its copy up (or makes it) under a
// lock, so assign at set-up, not in a loop; reading is free.
class luSharedText
{
public:
    luSharedText() = default;
    luSharedText(const wxString& text) { *this = text; }
    luSharedText& operator=(const wxString& text);

    const wxString& Get() const { return m_Text ? *m_Text : Empty(); }
    operator const wxString&() const { return Get(); }
    bool empty() const { return !m_Text || m_Text->empty(); }
    size_t length() const { return Get().length(); }

private:
    static const wxString& Empty();

    const wxString* m_Text = nullptr;
};
