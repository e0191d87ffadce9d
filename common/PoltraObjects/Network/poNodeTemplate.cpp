#include "common/PoltraObjects/Network/poNodeTemplate.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"
#include "Platform/luAtomicFile.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace
{
const char* const kItemsName = "NetworkItems";
const char* const kItemName = "NetworkItem";
const char* const kGenericCategory = "Generic";
const char* const kPlanViewCategory = "Plan_view";
const char* const kNameKey = "GenericName";
const char* const kWildcard = "Node Template(*.ntx)|*.ntx";
const char* const kExtension = ".ntx";
const char* const kGenerationLabel = "Node Generation";

// Identity and place belong to the node, not to its settings.
bool IsIdentityCategory(const wxString& category)
{
    return category == kGenericCategory || category == kPlanViewCategory;
}

bool IsIdentityProperty(const luProperty* property)
{
    return IsIdentityCategory(property->GetCategory());
}

// The firmware generation is a fact of the device, not a setting: a
// template neither carries it nor gives it to another node, whose ports
// must keep speaking its own device's forms.
bool IsDeviceFact(const luProperty* property)
{
    return property->GetLabel() == kGenerationLabel;
}

bool IsNotTemplated(const luProperty* property)
{
    return IsIdentityProperty(property) || IsDeviceFact(property);
}

wxXmlNode* FindChildElement(wxXmlNode* parent, const wxString& name)
{
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    }
    return nullptr;
}

void ReadNodeElement(poVRKNode* node, wxXmlNode* element, bool merge)
{
    for (luProperty* property : node->GetPropertyList())
    {
        if (property->IsCategory() || property->HasFlag(luPROPERTY_NOT_SAVED) || IsDeviceFact(property))
            continue;
        if (merge && property->GetNameRef() == kNameKey)
        {
            if (wxXmlNode* generic = FindChildElement(element, kGenericCategory))
                property->SetVariant(wxVariant(generic->GetAttribute("Name")), 0);
        }
        const wxString category = property->GetCategory();
        if (!IsIdentityCategory(category) && FindChildElement(element, category))
            property->LoadFromXml(element);
    }
    node->LoadExtraFromXml(element);
}
} // namespace

void poNodeTemplate::WriteTemplate(poVRKNode* node, wxXmlDocument* document, bool merge)
{
    if (!node || !document)
        return;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
    root->AddAttribute("version", kVersion);
    wxXmlNode* items = new wxXmlNode(wxXML_ELEMENT_NODE, kItemsName);
    root->AddChild(items);
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, node->GetXmlName());
    items->AddChild(element);
    node->SaveExtraToXml(element);

    node->SavePropertiesToXml(element, merge ? &IsDeviceFact : &IsNotTemplated);
    // A value typed in the grid may hold characters that XML cannot carry.
    luXmlSafeText::CleanTree(element);
    document->SetRoot(root);
}

bool poNodeTemplate::ReadTemplate(poVRKNode* node, wxXmlDocument* document, bool merge)
{
    if (!node || !document)
        return false;
    // Whatever the document holds, the node compares itself with its
    // device again at the next answer.
    node->SetStatus(poITEM_STATUS_LOADED);
    wxXmlNode* root = document->GetRoot();
    // Anything but a node template is refused before a setting is touched:
    // the user picked the wrong file, and the node keeps what it had.
    if (!root || root->GetName() != kRootName || root->GetAttribute("version") != kVersion)
        return false;

    const int generation = node->GetGeneration();
    for (wxXmlNode* items = root->GetChildren(); items; items = items->GetNext())
    {
        if (items->GetType() != wxXML_ELEMENT_NODE || items->GetName() != kItemsName)
            continue;
        for (wxXmlNode* element = items->GetChildren(); element; element = element->GetNext())
        {
            if (element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == kItemName)
                ReadNodeElement(node, element, merge);
        }
    }
    // The ports speak the forms of the node's own generation, whatever
    // generation the ports of the template were saved with.
    node->SetGeneration(generation);
    node->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    return true;
}

void poNodeTemplate::CopyTemplate(poVRKNode* from, poVRKNode* to)
{
    if (!from || !to)
        return;
    wxXmlDocument document;
    WriteTemplate(from, &document, true);
    ReadTemplate(to, &document, true);
}

wxString poNodeTemplate::WithTemplateExtension(const wxString& path)
{
    return luSavePath::WithExtension(path, kExtension);
}

bool poNodeTemplate::SaveTemplateToFile(poVRKNode* node, wxWindow* parent)
{
    if (!node)
        return false;
    luSavePath::Request request;
    request.m_Parent = parent;
    request.m_Message = _("Save node template as");
    request.m_DefaultFile = "template.ntx";
    request.m_Wildcard = kWildcard;
    request.m_Extension = kExtension;
    request.m_FailureMessage = _("The node template could not be saved to\n%s");
    const wxString path = luSavePath::Ask(request);
    if (path.empty())
        return false;
    wxXmlDocument document;
    WriteTemplate(node, &document, false);
    return luSavePath::Write(request, path,
                             [&document](const wxString& to)
                             {
                                 // Written whole or not at all: a failure keeps the old
                                 // template as it was.
                                 wxLogNull quiet;
                                 wxMemoryOutputStream out;
                                 if (!document.Save(out, 2))
                                     return false;
                                 const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
                                 return luAtomicFile::Write(
                                     std::string(to.fn_str()),
                                     static_cast<const char*>(buffer->GetBufferStart()),
                                     buffer->GetIntPosition());
                             });
}

void poNodeTemplate::LoadTemplateFromFile(poVRKNode* node, wxWindow* parent)
{
    if (!node)
        return;
    const wxString path =
        luPrompt::Get().SelectFile(parent, _("Open node template"), wxEmptyString, wxEmptyString, kWildcard,
                                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    wxXmlDocument document;
    {
        // A file that is no XML changes nothing; the toolkit's own error box
        // would only repeat that.
        wxLogNull quiet;
        if (!document.Load(path, "UTF-8"))
            return;
    }
    ReadTemplate(node, &document, false);
}

void poNodeTemplate::Install(wxWindow* parent)
{
    poNodeHooks::s_CopyTemplate = &CopyTemplate;
    poNodeHooks::s_SaveTemplate = [parent](poVRKNode* node) { SaveTemplateToFile(node, parent); };
    poNodeHooks::s_LoadTemplate = [parent](poVRKNode* node) { LoadTemplateFromFile(node, parent); };
}
