#include "common/PoltraObjects/Universe/poUniverse.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luEveryTypeObject.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The object's element alone in a document, as text.
wxString SaveText(luObjectWithProperties& object)
{
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
    document.SetRoot(root);
    object.SaveToXml(root);
    wxStringOutputStream out;
    poFuzzCheck(document.Save(out), "object XML: the document does not save");
    return out.GetString();
}

wxXmlNode* FirstElement(wxXmlNode* parent)
{
    for (wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

// Reads the element into a new object of the type, saves it, opens what
// was saved into another new object and saves that: the two texts must be
// the same.
template <typename Object> void RoundTrip(wxXmlNode* element, const wxString* typedName)
{
    std::unique_ptr<Object> loaded(new Object);
    loaded->LoadFromXml(element);
    luProperty* name = typedName ? loaded->FindProperty("GenericName") : nullptr;
    if (name)
        name->SetVariant(wxVariant(*typedName));
    const wxString first = SaveText(*loaded);

    wxXmlDocument reopened;
    wxStringInputStream in(first);
    poFuzzCheck(reopened.Load(in), "object XML: a saved object does not open again");
    std::unique_ptr<Object> copy(new Object);
    copy->LoadFromXml(FirstElement(reopened.GetRoot()));
    poFuzzCheck(SaveText(*copy) == first, "object XML: save, open, save changed the text");
}
} // namespace

// An XML document whose root's first element is read as an object with a
// property of every type, and as a universe. Bytes after a zero byte (which
// no document holds) are a name typed in before the first save: a value
// from anywhere must save as XML that opens again.
int poFuzzObjectXml(const uint8_t* data, size_t size)
{
    size_t documentSize = 0;
    while (documentSize < size && data[documentSize] != 0)
        ++documentSize;
    std::unique_ptr<wxString> typedName;
    if (documentSize < size)
        typedName.reset(new wxString(poFuzzText(data + documentSize + 1, size - documentSize - 1)));

    luScriptedPrompt prompt;
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(data, documentSize);
    if (!document.Load(in))
        return 0;
    wxXmlNode* element = FirstElement(document.GetRoot());
    if (!element)
        return 0;
    RoundTrip<luEveryTypeObject>(element, typedName.get());
    RoundTrip<poUniverse>(element, typedName.get());
    return 0;
}
