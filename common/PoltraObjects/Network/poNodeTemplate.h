#pragma once

#include <wx/string.h>

class poVRKNode;
class wxWindow;
class wxXmlDocument;

// A node template (.ntx): the settings of one of the maker's nodes (its
// node information and its ports) without its identity on the network or
// its place on the plan view. The user saves one from a node and loads it
// into another; in the merge form the same writer and reader also carry
// every saved setting and the name of a node read from a partial show file
// over to the show's node. GUI thread only.
class poNodeTemplate
{
public:
    static constexpr const char* kRootName = "Poltra_Node_Template";
    static constexpr const char* kVersion = "1.0";

    // Makes the template of the node the document's root (an earlier root
    // is replaced). Without merge the "Generic" and "Plan_view" elements
    // stay empty.
    static void WriteTemplate(poVRKNode* node, wxXmlDocument* document, bool merge);
    // Applies a template to the node: every property whose category element
    // is present (except "Generic" and "Plan_view") reads itself; with
    // merge the name is taken as well. The node is first marked as loaded
    // from file, so that it compares itself with the device at its next
    // answer. A document that is not a node template is then refused and
    // no setting changes (false); otherwise its views are told. The
    // firmware generation ("Node Generation") belongs to the device: it is
    // neither written into a template nor taken from one.
    static bool ReadTemplate(poVRKNode* node, wxXmlDocument* document, bool merge);
    // The settings of one node written into another through the merge form.
    static void CopyTemplate(poVRKNode* from, poVRKNode* to);

    // The "Save Template" and "Load Template" commands: the file is asked
    // for through the prompt. Saving adds ".ntx", asks before an existing
    // file is replaced and reports a failed write (true: written). A file
    // that does not open, or is no node template, changes nothing.
    static bool SaveTemplateToFile(poVRKNode* node, wxWindow* parent);
    static void LoadTemplateFromFile(poVRKNode* node, wxWindow* parent);
    // The file the save command writes for the path the user chose: ".ntx"
    // appended unless the path ends with exactly that.
    static wxString WithTemplateExtension(const wxString& path);

    // Installs the node hooks for copying, saving and loading templates
    // (parent of the file dialogs: the main frame).
    static void Install(wxWindow* parent);
};
