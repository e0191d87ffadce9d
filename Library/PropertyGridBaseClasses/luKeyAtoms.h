#pragma once

#include <wx/string.h>

// Property keys interned once: each distinct key text has one canonical
// string, so two keys are equal exactly when their atoms are the same
// pointer. Lookups compare atoms instead of texts.
class luKeyAtoms
{
public:
    // The atom of the key, made on first use. Never null.
    static const wxString* Intern(const wxString& key);
    // The atom of the key, or null when no property ever had that key.
    static const wxString* Find(const wxString& key);
};
