#include "common/PoltraObjects/Network/poNodeTemplate.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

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

// Two nodes of one model, made once (a node with its ports costs more than
// most templates), and the template that carries every saved setting of a
// new one, which puts a node back as it was made.
template <typename Node> class NodePair
{
public:
    NodePair()
    {
        poNodeTemplate::WriteTemplate(&m_Node, &m_Defaults, true);
    }

    // Applies the document to the node; what the node then saves must apply
    // to the other node and save the same text again. A refused document
    // leaves the node as it was; a taken one is undone afterwards.
    void RoundTrip(wxXmlDocument& document, bool merge)
    {
        if (!poNodeTemplate::ReadTemplate(&m_Node, &document, merge))
            return;
        const wxString first = TemplateText(&m_Node);

        wxXmlDocument reopened;
        wxStringInputStream in(first);
        poFuzzCheck(reopened.Load(in), "node template: a saved template does not open again");
        poFuzzCheck(poNodeTemplate::ReadTemplate(&m_Copy, &reopened, false),
                    "node template: a saved template is refused");
        poFuzzCheck(TemplateText(&m_Copy) == first, "node template: save, load, save changed the text");

        poNodeTemplate::ReadTemplate(&m_Node, &m_Defaults, true);
        poNodeTemplate::ReadTemplate(&m_Copy, &m_Defaults, true);
    }

private:
    Node m_Node;
    Node m_Copy;
    wxXmlDocument m_Defaults;
};

struct Nodes
{
    NodePair<poVRKNode8> m_TenPorts;
    NodePair<poQuillonNode2> m_TwoPorts;
};
} // namespace

// A template file as the user may pick one: applied to a node of ten ports
// and to one of two, in the user's and in the merge form.
int poFuzzNodeTemplate(const uint8_t* data, size_t size)
{
    luScriptedPrompt prompt;
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(data, size);
    if (!document.Load(in))
        return 0;
    // Never deleted, so that nothing of them outlives the framework at exit.
    static Nodes* const nodes = new Nodes;
    nodes->m_TenPorts.RoundTrip(document, false);
    nodes->m_TwoPorts.RoundTrip(document, true);
    return 0;
}
