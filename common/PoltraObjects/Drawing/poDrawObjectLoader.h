#pragma once

#include <wx/string.h>

class poDrawObject;
class wxXmlNode;

// Reads the show file's "DrawObjects" section into the show's pool, without
// notice: every "DrawObject" element whose "Generic" child names one of the
// six kinds ("Line", "Rectangle", "Circel", "Text", "Image", "Connection")
// becomes a drawing; other elements, other kinds ("Unknown" among them) and
// elements without children are passed over, and the rest is read. Returns
// the number of drawings added.
int LoadDrawObjects(wxXmlNode* section);

// A new default drawing of the kind named as in the file; null for any
// other name.
poDrawObject* CreateDrawObjectOfType(const wxString& type);
