/*
 * Turns saved elements back into drawings in the pool. The kind is read from the first child
 * element before an object exists; CreateDrawObjectOfType then makes a default one, which fills
 * itself from the whole element. Size and connections are restored from the loaded values, so both
 * steps come after LoadFromXml and before the pool receives the drawing.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectLoader.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"

#include <wx/xml/xml.h>

// The caller owns the new object. Names must match exactly, including case and the spelling
// "Circel".
poDrawObject* CreateDrawObjectOfType(const wxString& type)
{
    if (type == "Line")
        return new poDrawObjectLine;
    if (type == "Rectangle")
        return new poDrawObjectRectangle;
    if (type == "Circel")
        return new poDrawObjectCircel;
    if (type == "Text")
        return new poDrawObjectText;
    if (type == "Image")
        return new poDrawObjectImage;
    if (type == "Connection")
        return new poDrawObjectConnection;
    return nullptr;
}

int LoadDrawObjects(wxXmlNode* section)
{
    if (!section || !g_Pool)
        return 0;
    int added = 0;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "DrawObject")
            continue;
        wxXmlNode* generic = element->GetChildren();
        // Whitespace and comments can appear as nodes of their own ahead of the first child
        // element.
        while (generic && generic->GetType() != wxXML_ELEMENT_NODE)
            generic = generic->GetNext();
        if (!generic)
            continue;
        poDrawObject* drawing = CreateDrawObjectOfType(generic->GetAttribute("Type", wxEmptyString));
        if (!drawing)
            continue;
        drawing->LoadFromXml(element);
        drawing->UpdateSize();
        if (poDrawObjectConnection* connection = dynamic_cast<poDrawObjectConnection*>(drawing))
            connection->RestoreConnectedItems(connection->GetConnectedItems());
        if (!g_Pool->Add(drawing, false))
        {
            // A drawing that the pool refuses still belongs to this function.
            delete drawing;
            continue;
        }
        ++added;
    }
    return added;
}
