#pragma once

#include <wx/string.h>

class wxXmlNode;

// What an XML 1.0 document can carry. A name typed or pasted by the user
// may hold a control character or a NUL; written as it is, it makes the
// whole file unreadable. The writers drop such characters and keep the
// rest of the text.
class luXmlSafeText
{
public:
    // #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]
    static bool IsAllowed(wxUniChar c);
    // The text without the characters XML cannot carry; the same text when
    // it holds none.
    static wxString Clean(const wxString& text);
    // Cleans every attribute value and every text or CDATA content of the
    // element and of all elements below it. Returns true when anything had
    // to be dropped.
    static bool CleanTree(wxXmlNode* element);
};
