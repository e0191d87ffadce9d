#include "common/PoltraObjects/Network/poNodeTemplate.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
wxString TemplateText(poVRKNode* node)
{
    wxXmlDocument document;
    poNodeTemplate::WriteTemplate(node, &document, false);
    wxStringOutputStream out;
    poFuzzCheck(document.Save(out, 2), "node template: the template does not save");
    return out.GetString();
}

// Applies the document to a fresh node of the model; what that node then
// saves must apply to another fresh node and save the same text again.
template <typename Node> void RoundTrip(wxXmlDocument& document, bool merge)
{
    std::unique_ptr<Node> node(new Node);
    // A refused document leaves the node as it was made: nothing to save.
    if (!poNodeTemplate::ReadTemplate(node.get(), &document, merge))
        return;
    const wxString first = TemplateText(node.get());

    wxXmlDocument reopened;
    wxStringInputStream in(first);
    poFuzzCheck(reopened.Load(in), "node template: a saved template does not open again");
    std::unique_ptr<Node> copy(new Node);
    poFuzzCheck(poNodeTemplate::ReadTemplate(copy.get(), &reopened, false),
                "node template: a saved template is refused");
    poFuzzCheck(TemplateText(copy.get()) == first, "node template: save, load, save changed the text");
}
} // namespace

// A template file as the user may pick one: applied to a node of ten ports
// and to one of two, in the user's and in the merge form. (Fresh nodes per
// input: a node that read templates before may keep more than a template
// of its defaults puts back.)
int poFuzzNodeTemplate(const uint8_t* data, size_t size)
{
    luScriptedPrompt prompt;
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(data, size);
    if (!document.Load(in))
        return 0;
    // Anything but a node template is refused before a node is touched;
    // no node is made for it.
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != poNodeTemplate::kRootName)
        return 0;
    RoundTrip<poVRKNode8>(document, false);
    RoundTrip<poQuillonNode2>(document, true);
    return 0;
}
