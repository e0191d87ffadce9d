/*
 * Keeps a window arrangement as data and moves it between the frame manager, XML and the object
 * pool. Capture and Apply hand the work to the poLayoutHooks services, so no window code is needed
 * here. SaveExtraToXml writes panels and hidden tools last first and LoadExtraFromXml turns them
 * round, so the two must change together. Layouts of a show file go into g_Pool, where
 * FindByShortcut looks them up; those of the default-layout file go to the caller and stay out of
 * the pool.
 */
#include "common/PoltraObjects/Layout/poLayout.h"

#include "common/PoltraObjects/Layout/poLayoutHooks.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "Platform/luRegularFile.h"
#include "common/Program/poGlobals.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>

// Creating a layout by its class name uses the default constructor, so that one has to stay.
wxIMPLEMENT_DYNAMIC_CLASS(poLayout, luObjectWithProperties);

// The property query and both XML readers compare against this text, so with another value they
// would skip layouts stored under the present one.
const char* const poLayout::kType = "Layout";

namespace
{
// A default-layout file holds one arrangement; anything near this size is
// not one.
constexpr size_t kMaxLayoutFileBytes = 64u * 1024u * 1024u;

// The writer and the reader of the default-layout file share these three texts. The version is
// compared as exact text, so a new value makes the reader refuse files written with the old one.
const char* const kRoot = "Poltra";
const char* const kVersion = "4.0";
const char* const kCurrentLayout = "CurrentLayout";

// Each choice carries its own value, which is not its position: "None" is -1 at position 0, and
// "Ctrl + 3" is 3 at position 4.
wxPGChoices ShortcutChoices()
{
    wxPGChoices choices;
    choices.Add("None", poLayout::kNoShortcut);
    for (int digit = 0; digit <= 9; ++digit)
        choices.Add(wxString::Format("Ctrl + %d", digit), digit);
    return choices;
}

// Links the child after *last, or as the parent's first child when *last
// is null, without walking the parent's children.
void Append(wxXmlNode* parent, wxXmlNode* child, wxXmlNode** last)
{
    // *last has to be null or the parent's current last child; with an earlier child the new one
    // would land in the middle.
    if (*last)
        parent->InsertChildAfter(child, *last);
    else
        parent->InsertChild(child, parent->GetChildren());
    *last = child;
}

// Collects the XML parser's complaints instead of showing them: a broken
// default-layout file is skipped without a message box.
class QuietLog : public wxLog
{
public:
    // Takes over as log target for the object's lifetime; the destructor puts the former target
    // back, also on an early return.
    QuietLog() : m_Before(wxLog::SetActiveTarget(this)) {}
    ~QuietLog() override { wxLog::SetActiveTarget(m_Before); }
    wxString m_Text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        // Lower levels are more severe, so this keeps errors and warnings. Only the first text is
        // kept, and it becomes the reason that ReadCurrentLayoutFile reports.
        if (level <= wxLOG_Warning && m_Text.empty())
            m_Text = message;
    }

private:
    wxLog* m_Before;
};
} // namespace

poLayout::poLayout() : luObjectWithProperties(nullptr)
{
    BuildProperties(_("New Layout"));
}

poLayout::poLayout(const wxString& name) : luObjectWithProperties(nullptr)
{
    BuildProperties(name);
}

poLayout::poLayout(wxAuiManager* frameManager, const wxString& name)
    : luObjectWithProperties(nullptr), m_FrameManager(frameManager)
{
    // The properties have to be in place before Capture passes this layout to the service.
    BuildProperties(name);
    Capture();
}

poLayout::~poLayout() = default;

void poLayout::Capture()
{
    if (m_FrameManager && poLayoutHooks::s_Capture)
        poLayoutHooks::s_Capture(*this, *m_FrameManager);
}

bool poLayout::Apply(wxAuiManager* frameManager)
{
    // A perspective without panel records is not enough: the service is not called and the window
    // stays as it is.
    if (!frameManager || m_TabPanels.empty() || !poLayoutHooks::s_Apply)
        return false;
    return poLayoutHooks::s_Apply(*this, *frameManager);
}

void poLayout::Update()
{
    // Leaving before Clear keeps the records of a layout that has no manager to capture from.
    if (!m_FrameManager)
        return;
    // Capture appends, so without clearing first the old panel records would stay beside the new
    // ones.
    Clear();
    Capture();
}

void poLayout::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Append(poID_LAYOUT_LOAD, _("Load Layout"), _("Loads the selected layout"));
    menu->Append(poID_LAYOUT_UPDATE, _("Update Layout"), _("Updates the selected layout"));
}

void poLayout::OnContextMenuCommand(wxCommandEvent& command, wxWindow*)
{
    switch (command.GetId())
    {
    case poID_LAYOUT_LOAD:
        // Apply checks for a null manager itself, and its result is not needed here.
        Apply(m_FrameManager);
        break;
    case poID_LAYOUT_UPDATE:
        Update();
        break;
    default:
        break;
    }
}

// Run once by each constructor. The base gets pointers to member properties, so they belong to
// this one object; contents pass to another layout through CopyFrom.
void poLayout::BuildProperties(const wxString& name)
{
    SetPropertyGrid(g_PropertyGrid);
    SetUndoController(g_UndoController);
    SetXmlName(kType);
    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);
    // The labels are also the keys ("GenericShortcut") and the attribute
    // names of the file, so they stay untranslated here.
    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, name);
    AddProperty(&m_Name);
    // FindByShortcut picks layouts from the pool by this value, which is why it is read-only.
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, kType);
    AddProperty(&m_Description);
    m_Shortcut.Init(this, "Shortcut", ShortcutChoices(), wxPG_LABEL, luPROPERTY_LIST_COLUMN, 0);
    AddProperty(&m_Shortcut);
}

void poLayout::SetShortcut(int shortcut)
{
    m_Shortcut.SetValue(shortcut >= kNoShortcut && shortcut <= 9 ? shortcut : kNoShortcut);
}

void poLayout::CopyFrom(luObjectWithProperties* source)
{
    luObjectWithProperties::CopyFrom(source);
    const poLayout* other = dynamic_cast<const poLayout*>(source);
    // Copying a layout onto itself has to stop here, because the next step would clear the very
    // list it is about to read.
    if (!other || other == this)
        return;
    m_TabPanels.clear();
    for (const std::unique_ptr<poTabPanelInfo>& panel : other->m_TabPanels)
        AddTabPanel(*panel);
    m_Perspective = other->m_Perspective;
    m_HiddenTools = other->m_HiddenTools;
    // A layout that already has a manager keeps it; one without takes over the source's.
    if (!m_FrameManager)
        m_FrameManager = other->m_FrameManager;
}

luObjectWithProperties* poLayout::CreateEmpty()
{
    // The new layout has no frame manager until SetFrameManager or CopyFrom gives it one.
    return new poLayout;
}

void poLayout::AddTabPanel(const poTabPanelInfo& panel)
{
    m_TabPanels.push_back(std::unique_ptr<poTabPanelInfo>(new poTabPanelInfo(panel)));
}

void poLayout::Clear()
{
    m_TabPanels.clear();
    m_Perspective.clear();
    m_HiddenTools.clear();
}

void poLayout::SetHiddenTools(const std::vector<int>& tools)
{
    // The member is emptied before the argument is read, so the argument must not be this layout's
    // own list. For example 3, 9, 3, 0 gives 3, 0.
    m_HiddenTools.clear();
    for (int tool : tools)
    {
        if (tool < 0 || tool >= kBuiltInToolCount)
            continue;
        if (std::find(m_HiddenTools.begin(), m_HiddenTools.end(), tool) == m_HiddenTools.end())
            m_HiddenTools.push_back(tool);
    }
}

// ---------------------------------------------------------------------------
// XML

void poLayout::SaveExtraToXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    // The file keeps the order stored layouts have always had: the last
    // panel record first, then the perspective, then the hidden tools with
    // the last one first. Reading turns both lists round again.
    wxXmlNode* last = nullptr;
    // Finds the end once, so that the new elements follow whatever the element already holds.
    for (wxXmlNode* child = objectElement->GetChildren(); child; child = child->GetNext())
        last = child;
    // Panels A, B, C with hidden tools 1, 4 are written as C, B, A, the perspective, then 4, 1.
    for (auto panel = m_TabPanels.rbegin(); panel != m_TabPanels.rend(); ++panel)
    {
        wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, "TabbedPanel");
        (*panel)->SaveToXml(element);
        Append(objectElement, element, &last);
    }
    wxXmlNode* perspective = new wxXmlNode(wxXML_ELEMENT_NODE, "Perspective");
    perspective->AddAttribute("Info", m_Perspective);
    Append(objectElement, perspective, &last);
    if (m_HiddenTools.empty())
        return;
    wxXmlNode* toolbar = new wxXmlNode(wxXML_ELEMENT_NODE, "Toolbar");
    Append(objectElement, toolbar, &last);
    wxXmlNode* lastTool = nullptr;
    for (auto tool = m_HiddenTools.rbegin(); tool != m_HiddenTools.rend(); ++tool)
    {
        wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, "HiddenTool");
        element->AddAttribute("ToolNr", luValueText::FormatInt(*tool));
        Append(toolbar, element, &lastTool);
    }
}

void poLayout::LoadExtraFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    // Panels and tools stand in the file last first: each one read goes in
    // front of those read before it.
    std::vector<std::unique_ptr<poTabPanelInfo>> panels;
    // Tools are gathered apart from m_HiddenTools because SetHiddenTools empties that member
    // before filling it.
    std::vector<int> tools;
    for (const wxXmlNode* child = objectElement->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "TabbedPanel")
        {
            std::unique_ptr<poTabPanelInfo> panel(new poTabPanelInfo);
            panel->LoadFromXml(child);
            panels.push_back(std::move(panel));
        }
        else if (child->GetName() == "Perspective")
        {
            m_Perspective = child->GetAttribute("Info", "None..");
        }
        else if (child->GetName() == "Toolbar")
        {
            for (const wxXmlNode* tool = child->GetChildren(); tool; tool = tool->GetNext())
            {
                // A tool without a number reads as -1, which SetHiddenTools drops.
                if (tool->GetType() == wxXML_ELEMENT_NODE && tool->GetName() == "HiddenTool")
                    tools.push_back(
                        static_cast<int>(luValueText::ReadLeadingInt(tool->GetAttribute("ToolNr", "-1"))));
            }
        }
    }
    // Records read are added behind those the layout already holds; nothing is cleared first.
    for (auto panel = panels.rbegin(); panel != panels.rend(); ++panel)
        m_TabPanels.push_back(std::move(*panel));
    std::reverse(tools.begin(), tools.end());
    // Tools hidden before go in front, and SetHiddenTools then removes repeats: 2, 5 held and 5, 1
    // read give 2, 5, 1.
    tools.insert(tools.begin(), m_HiddenTools.begin(), m_HiddenTools.end());
    SetHiddenTools(tools);
}

// ---------------------------------------------------------------------------
// The pool's layouts

poLayout* poLayout::FindByShortcut(int shortcut)
{
    // Without this test, asking for -1 would return the first layout that has no shortcut.
    if (!g_Pool || shortcut == kNoShortcut)
        return nullptr;
    luObjectWithPropertiesPool layouts;
    // The key is the category followed by the label, so the query reads
    // "GenericDescription==Layout".
    g_Pool->QueryInto(&layouts, wxString("GenericDescription==") + kType);
    for (luObjectWithProperties* object : layouts)
    {
        // The query compares a property's text, not the class, so the type is checked here.
        poLayout* layout = dynamic_cast<poLayout*>(object);
        if (layout && layout->GetShortcut() == shortcut)
            return layout;
    }
    return nullptr;
}

void poLayout::FreeShortcutChoices(wxArrayString* labels, std::vector<int>* values)
{
    // Both lists grow together: entry i of one belongs to entry i of the other. With Ctrl+0 and
    // Ctrl+2 taken, the values are -1, 1, 3 and on to 9.
    labels->clear();
    values->clear();
    labels->Add(_("No shortcut"));
    values->push_back(kNoShortcut);
    for (int digit = 0; digit <= 9; ++digit)
    {
        if (FindByShortcut(digit))
            continue;
        labels->Add(wxString::Format("Ctrl + %d", digit));
        values->push_back(digit);
    }
}

int poLayout::LoadLayoutsFromXml(wxXmlNode* section)
{
    if (!section || !g_Pool)
        return 0;
    // Null when the service is not installed; the layouts are still read and added, but their own
    // load command then does nothing.
    wxAuiManager* frameManager = poLayoutHooks::s_MainFrameManager ? poLayoutHooks::s_MainFrameManager() : nullptr;
    int added = 0;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != kType)
            continue;
        poLayout* layout = new poLayout;
        layout->SetFrameManager(frameManager);
        layout->LoadFromXml(element);
        // The pool keeps the layout only when Add succeeds; a refused one is still ours to delete.
        if (g_Pool->Add(layout, false))
            ++added;
        else
            delete layout;
    }
    return added;
}

std::vector<std::unique_ptr<poLayout>> poLayout::ReadLayouts(const wxXmlNode* section)
{
    // A null section gives an empty list. These layouts have no frame manager, so the caller
    // passes one to Apply.
    std::vector<std::unique_ptr<poLayout>> layouts;
    for (wxXmlNode* element = section ? section->GetChildren() : nullptr; element;
         element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != kType)
            continue;
        std::unique_ptr<poLayout> layout(new poLayout);
        layout->LoadFromXml(element);
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

// ---------------------------------------------------------------------------
// The default-layout file

void poLayout::BuildCurrentLayoutFile(wxXmlDocument* document, const poLayout& current)
{
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute("version", kVersion);
    // The document owns the root from here on, and the section below attaches itself to the root
    // when constructed.
    document->SetRoot(root);
    wxXmlNode* section = new wxXmlNode(root, wxXML_ELEMENT_NODE, kCurrentLayout);
    poLayout copy("Current");
    // CopyFrom takes a non-const source, hence the cast. It also copies the name, so "Current" is
    // set again afterwards; working on a copy leaves the caller's layout with its own name.
    copy.CopyFrom(const_cast<poLayout*>(&current));
    copy.SetName("Current");
    copy.SaveToXml(section);
}

bool poLayout::ReadCurrentLayoutFile(const wxString& path, std::vector<std::unique_ptr<poLayout>>* layouts,
                                     wxString* reason)
{
    layouts->clear();
    std::string bytes;
    if (luRegularFile::Read(path, kMaxLayoutFileBytes, &bytes) != luRegularFile::READ_OK)
    {
        if (reason)
            *reason = "The file is missing, not a regular file or too large.";
        return false;
    }
    wxXmlDocument document;
    {
        // The block ends the quiet logging before the document is examined, and the reason has to
        // be taken while the log still exists.
        QuietLog quiet;
        // The stream reads straight from bytes without copying, so bytes has to outlive it.
        wxMemoryInputStream in(bytes.data(), bytes.size());
        if (bytes.empty() || !document.Load(in, "UTF-8") || !document.GetRoot())
        {
            if (reason)
                *reason = quiet.m_Text.empty() ? wxString("The file is not XML.") : quiet.m_Text;
            return false;
        }
    }
    return ReadCurrentLayoutDocument(document, layouts, reason);
}

bool poLayout::ReadCurrentLayoutDocument(const wxXmlDocument& document,
                                         std::vector<std::unique_ptr<poLayout>>* layouts, wxString* reason)
{
    layouts->clear();
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != kRoot)
    {
        if (reason)
            *reason = "The file is not a layout file.";
        return false;
    }
    if (root->GetAttribute("version", "") != kVersion)
    {
        if (reason)
            *reason = "The layout file has another version.";
        return false;
    }
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == kCurrentLayout)
        {
            *layouts = ReadLayouts(child);
            // The first such section decides. True says that it was found, even if it holds no
            // layout and the list is empty.
            return true;
        }
    }
    if (reason)
        *reason = "The layout file holds no current layout.";
    return false;
}
