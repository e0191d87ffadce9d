#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class wxXmlNode;

// The child names of a composite with two children.
wxArrayString luChildNames(const wxString& first, const wxString& second);

// An object element whose category element holds the element of a
// composite with two children, as a show file has it. A null value leaves
// that child's attribute out.
std::unique_ptr<wxXmlNode> luCompositeElement(const wxString& object, const wxString& category,
                                              const wxString& composite, const wxString& firstName,
                                              const char* first, const wxString& secondName,
                                              const char* second);
