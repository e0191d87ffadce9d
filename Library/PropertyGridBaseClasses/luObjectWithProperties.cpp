#include "PropertyGridBaseClasses/luObjectWithProperties.h"

#include "PropertyGridBaseClasses/luPropertyGrid.h"
#include "PropertyGridBaseClasses/luSortedPool.h"
#include "PropertyGridBaseClasses/luUndoController.h"

#include <wx/listctrl.h>
#include <wx/xml/xml.h>

wxDEFINE_EVENT(luEVT_PROPERTY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_SELECTED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_DESELECTED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_UPDATED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(luObjectWithProperties, luObjectWithReference);

luObjectWithProperties::luObjectWithProperties(luPropertyGrid* grid)
    : m_Properties(new luPropertyList), m_PropertyGrid(grid)
{
}

luObjectWithProperties::~luObjectWithProperties()
{
    if (m_UndoController)
        m_UndoController->Purge(this);
    // A grid that still shows the object must not keep its pointer.
    if (luPropertyGrid::IsAlive(m_PropertyGrid))
        m_PropertyGrid->RemoveObject(this, true);
    delete m_Properties;
    m_Properties = nullptr;
}

void luObjectWithProperties::CopyFrom(luObjectWithProperties* source)
{
    if (!source || source == this)
        return;
    for (luProperty* own : *m_Properties)
    {
        luProperty* theirs = source->FindProperty(own->GetName());
        if (!theirs)
            continue;
        if (theirs->HasChildren())
            own->CopyFrom(theirs);
        else
            own->SetVariant(wxVariant(theirs->GetValueAsString()), 0);
        own->SetFlags(theirs->GetFlags());
    }
}

luObjectWithProperties* luObjectWithProperties::CreateEmpty()
{
    return new luObjectWithProperties(nullptr);
}

void luObjectWithProperties::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, m_ElementName);
    parent->AddChild(element);
    wxXmlNode* current = element;
    for (luProperty* property : *m_Properties)
    {
        if (property->IsCategory())
        {
            current = new wxXmlNode(wxXML_ELEMENT_NODE, property->GetXmlName());
            element->AddChild(current);
            continue;
        }
        if (property->HasFlag(luPROPERTY_NOT_SAVED))
            continue;
        property->SaveToXml(property->GetCategory().empty() ? element : current);
    }
    SaveExtraToXml(element);
}

void luObjectWithProperties::SaveExtraToXml(wxXmlNode*) {}

void luObjectWithProperties::LoadFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    for (luProperty* property : *m_Properties)
    {
        if (property->IsCategory() || property->HasFlag(luPROPERTY_NOT_SAVED))
            continue;
        property->LoadFromXml(objectElement);
    }
    LoadExtraFromXml(objectElement);
}

void luObjectWithProperties::LoadExtraFromXml(wxXmlNode*) {}

void luObjectWithProperties::RebuildKeyIndex() const
{
    m_KeyIndex.clear();
    m_KeyIndex.reserve(m_Properties->size());
    for (luProperty* property : *m_Properties)
        m_KeyIndex.push_back(KeyEntry{property->GetNameHash(), property->HasChildren()});
}

const std::vector<luObjectWithProperties::KeyEntry>& luObjectWithProperties::KeyIndex() const
{
    // The list is handed out by GetProperties; a caller that changed its
    // length gets the index rebuilt.
    if (m_KeyIndex.size() != m_Properties->size())
        RebuildKeyIndex();
    return m_KeyIndex;
}

void luObjectWithProperties::OnPropertyRenamed(luProperty* property)
{
    if (!m_Properties)
        return;
    const std::vector<KeyEntry>& index = KeyIndex();
    for (size_t i = 0; i < m_Properties->size(); ++i)
    {
        if ((*m_Properties)[i] == property)
            m_KeyIndex[i].m_Hash = property->GetNameHash();
    }
    (void)index;
}

luProperty* luObjectWithProperties::FindExact(const wxString& key) const
{
    const std::vector<KeyEntry>& index = KeyIndex();
    const uint32_t hash = luProperty::HashKey(key);
    for (size_t i = 0; i < index.size(); ++i)
    {
        if (index[i].m_Hash == hash && (*m_Properties)[i]->GetNameRef() == key)
            return (*m_Properties)[i];
    }
    return nullptr;
}

wxString luObjectWithProperties::GetDisplayString(const wxString& key) const
{
    const int dot = key.Find('.');
    luProperty* property = FindExact(dot == wxNOT_FOUND ? key : key.Left(dot));
    return property ? property->GetDisplayString() : wxString();
}

void luObjectWithProperties::GetListItem(const wxString& key, wxListItem* item)
{
    if (!item)
        return;
    item->SetText(GetDisplayString(key));
    item->SetMask(item->GetMask() | wxLIST_MASK_TEXT);
}

void luObjectWithProperties::SetSelected(bool selected, bool notify, int)
{
    if (m_Selected == selected)
        return;
    m_Selected = selected;
    if (selected)
    {
        if (notify)
            Send(luEVT_OBJECT_SELECTED, nullptr, -1, wxEmptyString);
        if (luPropertyGrid::IsAlive(m_PropertyGrid))
            m_PropertyGrid->AddObject(this);
    }
    else
    {
        if (notify)
            Send(luEVT_OBJECT_DESELECTED, nullptr, -1, wxEmptyString);
        if (luPropertyGrid::IsAlive(m_PropertyGrid))
            m_PropertyGrid->RemoveObject(this, true);
    }
}

void luObjectWithProperties::AppendContextMenu(wxMenu*) {}

void luObjectWithProperties::OnContextMenuCommand(wxCommandEvent&, wxWindow*) {}

void luObjectWithProperties::OnPropertyChanged(const wxString&) {}

void luObjectWithProperties::OnTick(int) {}

void luObjectWithProperties::MoveInOrder(bool) {}

void luObjectWithProperties::OnActivate() {}

void luObjectWithProperties::Send(wxEventType type, void* clientData, int value, const wxString& text)
{
    if (type == luEVT_PROPERTY_CHANGED)
        SetModified(clientData, true);
    luObjectWithReference::Send(type, clientData, value, text);
}

void luObjectWithProperties::AddProperty(luProperty* property)
{
    if (!property)
        return;
    if (property->IsCategory())
        m_CurrentCategory = luProperty::BlanksToUnderscores(property->GetLabel());
    else
        property->SetName(m_CurrentCategory + property->GetLabel());
    property->SetCategory(m_CurrentCategory);
    KeyIndex();
    const wxString& key = property->GetNameRef();
    for (size_t i = 0; i < m_Properties->size(); ++i)
    {
        if ((*m_Properties)[i]->GetNameRef() == key)
        {
            m_Properties->erase(m_Properties->begin() + static_cast<std::ptrdiff_t>(i));
            m_KeyIndex.erase(m_KeyIndex.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_Properties->push_back(property);
    m_KeyIndex.push_back(KeyEntry{property->GetNameHash(), property->HasChildren()});
}

luProperty* luObjectWithProperties::FindProperty(const wxString& key) const
{
    return FindProperty(key, luProperty::HashKey(key));
}

luProperty* luObjectWithProperties::FindProperty(const wxString& key, uint32_t hash) const
{
    const std::vector<KeyEntry>& index = KeyIndex();
    // Only a key with a '.' can name the child of a composite; looked at
    // once a composite is met.
    int childKey = -1;
    for (size_t i = 0; i < index.size(); ++i)
    {
        if (index[i].m_Hash == hash && (*m_Properties)[i]->GetNameRef() == key)
            return (*m_Properties)[i];
        if (index[i].m_Composite)
        {
            if (childKey < 0)
                childKey = key.find('.') != wxString::npos ? 1 : 0;
            if (childKey == 1 && (*m_Properties)[i]->HasChildName(key))
                return (*m_Properties)[i];
        }
    }
    return nullptr;
}

luProperty* luObjectWithProperties::FindPropertyByLabel(const wxString& label) const
{
    for (luProperty* property : *m_Properties)
    {
        if (property->GetLabel() == label)
            return property;
    }
    return nullptr;
}

wxString luObjectWithProperties::GetValueString(const wxString& key) const
{
    const int dot = key.Find('.');
    luProperty* property = FindExact(dot == wxNOT_FOUND ? key : key.Left(dot));
    return property ? property->GetValueAsString() : wxString();
}

wxString luObjectWithProperties::GetValueStringByLabel(const wxString& label) const
{
    luProperty* property = FindPropertyByLabel(label);
    return property ? property->GetValueAsString() : wxString();
}

wxArrayString luObjectWithProperties::GetPropertyNames(const wxString& category) const
{
    wxArrayString names;
    for (luProperty* property : *m_Properties)
    {
        if (!property->IsCategory() && property->GetCategory() == category)
            names.Add(property->GetName());
    }
    return names;
}

luPropertyList* luObjectWithProperties::GetListColumnProperties(luPropertyList* list) const
{
    if (!list)
        return nullptr;
    list->clear();
    for (luProperty* property : *m_Properties)
    {
        if (property->HasFlag(luPROPERTY_LIST_COLUMN))
            list->push_back(property);
    }
    return list;
}

luPropertyList* luObjectWithProperties::GetProperties(luPropertyList* list)
{
    if (!list)
        return m_Properties;
    list->clear();
    list->insert(list->end(), m_Properties->begin(), m_Properties->end());
    return list;
}

void luObjectWithProperties::SetXmlName(const wxString& name)
{
    m_ElementName = luProperty::BlanksToUnderscores(name);
}

void luObjectWithProperties::SetModified(void* source, bool modified)
{
    m_ChangeSource = source;
    m_Modified = modified;
}

void luObjectWithProperties::SaveObjectsToXml(wxXmlNode* parent, luObjectWithPropertiesPool* objects)
{
    if (!parent || !objects)
        return;
    for (luObjectWithProperties* object : *objects)
        object->SaveToXml(parent);
}

void luObjectWithProperties::SaveSortedObjectsToXml(wxXmlNode* parent, luObjectWithPropertiesPool* objects,
                                                    const wxString& sortKeys, bool fast)
{
    if (!parent || !objects || objects->IsEmpty())
        return;
    luSortedPool sorted(sortKeys, 2147483647);
    for (luObjectWithProperties* object : *objects)
        sorted.Add(object, true, false, fast);
    SaveObjectsToXml(parent, sorted.GetList());
}
