/*
 * Keeps an object's list of properties and answers lookups, saving, loading and selection from it.
 * Properties are filed by AddProperty in display order, a category entry ahead of its members, and
 * saving relies on that order. Beside the list stands an index of key atoms, which lookups scan
 * instead of the properties themselves; it must follow each change to the list or to a key.
 * Changes and selections go out as events through Send, which also records the modified state, and
 * a live grid is told when the object is selected, deselected or destroyed.
 */
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"

#include <wx/listctrl.h>
#include <wx/xml/xml.h>

wxDEFINE_EVENT(luEVT_PROPERTY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_SELECTED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_DESELECTED, wxCommandEvent);
wxDEFINE_EVENT(luEVT_OBJECT_UPDATED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(luObjectWithProperties, luObjectWithReference);

luObjectWithProperties::luObjectWithProperties(luPropertyGrid* grid)
    : m_Properties(&m_PropertyStorage), m_PropertyGrid(grid)
{
}

luObjectWithProperties::~luObjectWithProperties()
{
    if (m_UndoController)
        m_UndoController->Purge(this);
    // A grid that still shows the object must not keep its pointer.
    if (luPropertyGrid::IsAlive(m_PropertyGrid))
        m_PropertyGrid->RemoveDestroyedObject(this);
    // The list holds pointers to members of derived classes, which are already destroyed when this
    // base destructor runs, so it is emptied without deleting or reading an entry.
    m_Properties->clear();
    m_KeyCount = 0;
}

void luObjectWithProperties::CopyFrom(luObjectWithProperties* source)
{
    if (!source || source == this)
        return;
    // The object's own list leads: a property the source lacks keeps its value and flags, and one
    // only the source has is ignored. Simple values travel as text, so the two properties need not
    // have the same type.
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
    // The parent takes ownership of the element here, so nothing has to be deleted later.
    parent->AddChild(element);
    SavePropertiesToXml(element);
    SaveExtraToXml(element);
    // Every property type and every extra content ends up in this element:
    // one pass here keeps characters XML cannot carry (a control character
    // pasted into a name) out of the file, whichever type wrote them.
    luXmlSafeText::CleanTree(element);
}

void luObjectWithProperties::SavePropertiesToXml(wxXmlNode* element, bool (*skip)(const luProperty*))
{
    // The element of the category met last. Properties follow their category in the list, so this
    // is the right place for each one that has a category; one added before the first category
    // goes straight into the object's element. A category gets its element even when all its
    // properties are skipped.
    wxXmlNode* current = element;
    for (luProperty* property : *m_Properties)
    {
        if (property->IsCategory())
        {
            current = new wxXmlNode(wxXML_ELEMENT_NODE, property->GetXmlName());
            element->AddChild(current);
            continue;
        }
        if (property->HasFlag(luPROPERTY_NOT_SAVED) || (skip && skip(property)))
            continue;
        property->SaveToXml(property->GetCategory().empty() ? element : current);
    }
}

void luObjectWithProperties::SaveExtraToXml(wxXmlNode*) {}

void luObjectWithProperties::LoadFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    for (luProperty* property : *m_Properties)
    {
        if (property->IsCategory() || property->HasFlag(luPROPERTY_NOT_SAVED) || IdentifiesClass(property))
            continue;
        property->LoadFromXml(objectElement);
    }
    // Runs last, so that an override finds the properties already loaded.
    LoadExtraFromXml(objectElement);
}

void luObjectWithProperties::LoadExtraFromXml(wxXmlNode*) {}

const char* const luObjectWithProperties::ObjectTypeKey = "GenericDescription";

bool luObjectWithProperties::IdentifiesClass(const luProperty* property)
{
    return property && property->HasFlag(luPROPERTY_READONLY) && property->GetNameRef() == ObjectTypeKey;
}

// Adds one entry at the end of the index. Entries 0 to 15 stay in the object; the 17th first
// copies those 16 to the vector, which then holds the whole index in one block, 17 entries long.
// From then on KeyIndexUnchecked returns the vector, and the inline entries are no longer read.
void luObjectWithProperties::AppendKey(luProperty* property) const
{
    const KeyEntry entry{property->GetKeyAtom(), property, property->HasChildren()};
    if (m_KeyCount < InlineKeys)
        m_InlineKeys[m_KeyCount] = entry;
    else
    {
        if (m_KeyCount == InlineKeys)
            m_MoreKeys.assign(m_InlineKeys, m_InlineKeys + InlineKeys);
        m_MoreKeys.push_back(entry);
    }
    ++m_KeyCount;
}

void luObjectWithProperties::RebuildKeyIndex() const
{
    // The count goes back to 0 first, because AppendKey uses it both as the write position and to
    // decide when to move to the vector.
    m_KeyCount = 0;
    m_MoreKeys.clear();
    for (luProperty* property : *m_Properties)
        AppendKey(property);
}

const luObjectWithProperties::KeyEntry* luObjectWithProperties::KeyIndex() const
{
    // The list is handed out by GetProperties; a caller that added or
    // removed entries gets the index rebuilt.
    if (m_KeyCount != m_Properties->size())
        RebuildKeyIndex();
    return KeyIndexUnchecked();
}

// Lookups compare the stored atom and not the property's current key, so without this refresh the
// property would still be found under its old key and not under the new one.
void luObjectWithProperties::OnPropertyRenamed(luProperty* property)
{
    const KeyEntry* index = KeyIndex();
    for (size_t i = 0; i < m_KeyCount; ++i)
    {
        if (index[i].m_Property == property)
            const_cast<KeyEntry*>(index)[i].m_Atom = property->GetKeyAtom();
    }
}

void luObjectWithProperties::PrefetchForLookup() const
{
    const char* start = reinterpret_cast<const char*>(this);
    for (size_t offset = 0; offset < 3 * 64; offset += 64)
        __builtin_prefetch(start + offset);
}

void luObjectWithProperties::PrefetchValue(const wxString* atom) const
{
    // Being only a hint, this gives up when the index is out of step with the list instead of
    // paying for a rebuild. The same holds for PrefetchProperty, which should run earlier, since
    // this call already reads the property.
    if (!atom || m_KeyCount != m_Properties->size())
        return;
    const KeyEntry* index = KeyIndexUnchecked();
    for (size_t i = 0; i < m_KeyCount; ++i)
    {
        if (index[i].m_Atom == atom)
        {
            index[i].m_Property->PrefetchValue();
            return;
        }
    }
}

void luObjectWithProperties::PrefetchProperty(const wxString* atom) const
{
    if (!atom || m_KeyCount != m_Properties->size())
        return;
    const KeyEntry* index = KeyIndexUnchecked();
    for (size_t i = 0; i < m_KeyCount; ++i)
    {
        if (index[i].m_Atom == atom)
        {
            const char* start = reinterpret_cast<const char*>(index[i].m_Property);
            __builtin_prefetch(start);
            __builtin_prefetch(start + 64);
            __builtin_prefetch(start + 128);
            __builtin_prefetch(start + 192);
            return;
        }
    }
}

luProperty* luObjectWithProperties::FindExact(const wxString& key) const
{
    return FindExact(key, luKeyAtoms::Find(key));
}

// Compares pointers only: equal keys share one atom, so no text is read. A null atom means that no
// property has the key. Unlike FindProperty, this does not match the children of composites.
luProperty* luObjectWithProperties::FindExact(const wxString&, const wxString* atom) const
{
    if (!atom)
        return nullptr;
    const KeyEntry* index = KeyIndex();
    for (size_t i = 0; i < m_KeyCount; ++i)
    {
        if (index[i].m_Atom == atom)
            return index[i].m_Property;
    }
    return nullptr;
}

wxString luObjectWithProperties::GetDisplayString(const wxString& key) const
{
    // A child key is cut at its first dot, so "Position.x" gives the display text of the whole
    // "Position" property.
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
    // Set before the event and the grid call, so that handlers already see the new state, and a
    // nested call with the same state returns at the test above. The notify argument silences only
    // the event; the grid is updated either way.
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
    // The source and the modified flag are stored before the event goes out, so that a handler can
    // ask GetChangeSource who made the change.
    if (type == luEVT_PROPERTY_CHANGED)
        SetModified(clientData, true);
    luObjectWithReference::Send(type, clientData, value, text);
}

// A category entry sets the category for the properties added after it, so the order of calls
// decides their keys: after the category "Network", the label "Port" is named from "NetworkPort".
// The list does not take ownership, so the property must live as long as it is listed.
void luObjectWithProperties::AddProperty(luProperty* property)
{
    if (!property)
        return;
    if (property->IsCategory())
        m_CurrentCategory = luProperty::BlanksToUnderscores(property->GetLabel());
    else
        property->SetName(m_CurrentCategory + property->GetLabel());
    property->SetCategory(m_CurrentCategory);
    // Brings the index in line with the list before the list changes, so that a single AppendKey
    // below is enough to keep both the same length.
    KeyIndex();
    const wxString& key = property->GetNameRef();
    bool replaced = false;
    for (size_t i = 0; i < m_Properties->size(); ++i)
    {
        if ((*m_Properties)[i]->GetNameRef() == key)
        {
            // A property with the same key gives way to the new one, which goes to the end and not
            // to the old place. The old one is unlisted, not deleted.
            m_Properties->erase(m_Properties->begin() + static_cast<std::ptrdiff_t>(i));
            replaced = true;
            break;
        }
    }
    m_Properties->push_back(property);
    // After a replacement the list is as long as before, so KeyIndex would not notice the change,
    // and the entries behind the removed one have moved up.
    if (replaced)
        RebuildKeyIndex();
    else
        AppendKey(property);
}

luProperty* luObjectWithProperties::FindProperty(const wxString& key) const
{
    return FindProperty(key, luKeyAtoms::Find(key));
}

// Finds a property by its own key, or the composite that has the key as a child; the composite
// itself is returned, not the child. A null atom does not end the search, since a child key need
// not have an atom. The first match in list order wins.
luProperty* luObjectWithProperties::FindProperty(const wxString& key, const wxString* atom) const
{
    const KeyEntry* index = KeyIndex();
    // Only a key with a '.' can name the child of a composite; looked at
    // once a composite is met.
    int childKey = -1;
    for (size_t i = 0; i < m_KeyCount; ++i)
    {
        if (atom && index[i].m_Atom == atom)
            return index[i].m_Property;
        if (index[i].m_Composite)
        {
            if (childKey < 0)
                childKey = key.find('.') != wxString::npos ? 1 : 0;
            if (childKey == 1 && index[i].m_Property->HasChildName(key))
                return index[i].m_Property;
        }
    }
    return nullptr;
}

// Labels can repeat in different categories, as only the key includes the category; the first in
// list order is returned, and category entries count too.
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
    // Without a list the caller gets the object's own, and changes to it change the object; with
    // one it gets a copy of the pointers.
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

void luObjectWithProperties::SaveObjectsToXml(wxXmlNode* parent, const luObjectWithPropertiesPool* objects)
{
    if (!parent || !objects)
        return;
    for (luObjectWithProperties* object : *objects)
        object->SaveToXml(parent);
}

void luObjectWithProperties::SaveSortedObjectsToXml(wxXmlNode* parent, const luObjectWithPropertiesPool* objects,
                                                    const wxString& sortKeys, bool fast)
{
    if (!parent || !objects || objects->IsEmpty())
        return;
    luSortedPool sorted(sortKeys, 2147483647);
    for (luObjectWithProperties* object : *objects)
        sorted.Add(object, true, false, fast);
    // The sorted list belongs to the local pool, so it has to be written before this function
    // returns; the order of the given list stays as it was.
    SaveObjectsToXml(parent, sorted.GetList());
}
