#pragma once

#include "Library/object/luObjectWithReference.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class wxXmlNode;
class wxMenu;
class wxListItem;
class wxWindow;
class luPropertyGrid;
class luUndoController;

// The properties of an object in display order; the list does not own them
// (they are members of the object).
typedef std::vector<luProperty*> luPropertyList;

// A property of the object changed. Client data: the source of the change
// (the grid or the undo controller; null when the object's own code
// announces it).
wxDECLARE_EVENT(luEVT_PROPERTY_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(luEVT_OBJECT_SELECTED, wxCommandEvent);
wxDECLARE_EVENT(luEVT_OBJECT_DESELECTED, wxCommandEvent);
// Values shown for the object changed; views refresh its row.
wxDECLARE_EVENT(luEVT_OBJECT_UPDATED, wxCommandEvent);

// Selection flags, the third argument of SetSelected.
enum
{
    luSELECT_CTRL = 1,
    luSELECT_SHIFT = 2,
    luSELECT_ALT = 4,
    luSELECT_LEFT = 8,
    luSELECT_RIGHT = 16,
    luSELECT_MIDDLE = 32,
};

// The base of every model object of the show: typed properties grouped in
// categories, lookups by key, selection, change tracking and the XML form
// (one element per object, one child element per category, one attribute
// per property).
class luObjectWithProperties : public luObjectWithReference
{
public:
    explicit luObjectWithProperties(luPropertyGrid* grid = nullptr);
    ~luObjectWithProperties() override;

    virtual void CopyFrom(luObjectWithProperties* source);
    virtual luObjectWithProperties* CreateEmpty();
    // Appends the object's element as the last child of the parent.
    virtual void SaveToXml(wxXmlNode* parent);
    // Extra children; they stand after the category elements.
    virtual void SaveExtraToXml(wxXmlNode* objectElement);
    // Writes the category elements into the object's element and each saved
    // property for which skip (when given) is false into its category's.
    void SavePropertiesToXml(wxXmlNode* objectElement, bool (*skip)(const luProperty*) = nullptr);
    // Reads every saved property from the element, except those that say
    // which class the object is (IdentifiesClass): they keep the value the
    // constructor gave them.
    virtual void LoadFromXml(wxXmlNode* objectElement);
    virtual void LoadExtraFromXml(wxXmlNode* objectElement);
    virtual wxString GetDisplayString(const wxString& key) const;
    virtual void GetListItem(const wxString& key, wxListItem* item);
    virtual void SetSelected(bool selected, bool notify, int extra);
    virtual void AppendContextMenu(wxMenu* menu);
    virtual void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window);
    virtual void OnPropertyChanged(const wxString& key);
    virtual void OnTick(int milliseconds);
    // A hint that OnTick comes soon: an object whose tick reads memory
    // beyond its first line may ask for it here. Changes nothing.
    virtual void PrefetchForTick() const {}
    virtual void MoveInOrder(bool direction);
    virtual void OnActivate();

    void Send(wxEventType type, void* clientData = nullptr, int value = -1,
              const wxString& text = wxEmptyString) override;

    // The key of the object type ("Universe", "Fixture", "Network Item"...):
    // the pool's single-type lists and queries pick objects by it.
    static const char* const ObjectTypeKey;
    // True for a property whose value is fixed by the object's class: the
    // read-only object type. A file that says otherwise (edited by hand,
    // or an element read into an object of another class) must not turn a
    // universe into something the universe list does not hold. Other
    // read-only properties (a node's name, IP address, item type, an ID
    // locked once the node is online) are stored data and are still read.
    static bool IdentifiesClass(const luProperty* property);

    void AddProperty(luProperty* property);
    luProperty* FindProperty(const wxString& key) const;
    // The same lookup with the key's atom (luKeyAtoms::Find, null when no
    // property has the key) found once by a caller that asks many objects.
    luProperty* FindProperty(const wxString& key, const wxString* atom) const;
    luProperty* FindPropertyByLabel(const wxString& label) const;
    wxString GetValueString(const wxString& key) const;
    wxString GetValueStringByLabel(const wxString& label) const;
    wxArrayString GetPropertyNames(const wxString& category) const;
    luPropertyList* GetListColumnProperties(luPropertyList* list) const;
    luPropertyList* GetProperties(luPropertyList* list = nullptr);
    const luPropertyList& GetPropertyList() const { return *m_Properties; }

    void SetXmlName(const wxString& name);
    wxString GetXmlName() const { return m_ElementName; }

    // A property of this object got a new key.
    void OnPropertyRenamed(luProperty* property);

    void SetModified(void* source, bool modified);
    bool IsModified() const { return m_Modified; }
    void* GetChangeSource() const { return m_ChangeSource; }
    bool IsSelected() const { return m_Selected; }

    luPropertyGrid* GetPropertyGrid() const { return m_PropertyGrid; }
    void SetPropertyGrid(luPropertyGrid* grid) { m_PropertyGrid = grid; }
    luUndoController* GetUndoController() const { return m_UndoController; }
    void SetUndoController(luUndoController* controller) { m_UndoController = controller; }
    wxString GetCurrentCategory() const { return m_CurrentCategory; }

    // Brings the object's first lines, which a lookup reads, into the cache
    // ahead of a walk over many objects.
    void PrefetchForLookup() const;
    // Brings the property with that key (an atom of luKeyAtoms) into the
    // cache; nothing when the object has none.
    void PrefetchProperty(const wxString* atom) const;
    // Then the value of that property.
    void PrefetchValue(const wxString* atom) const;

    // Writes the objects in list order as children of the parent.
    static void SaveObjectsToXml(wxXmlNode* parent, const luObjectWithPropertiesPool* objects);
    // The same, ordered through a temporary sorted pool by the sort keys.
    static void SaveSortedObjectsToXml(wxXmlNode* parent, const luObjectWithPropertiesPool* objects,
                                       const wxString& sortKeys, bool fast);

protected:
    luProperty* FindExact(const wxString& key) const;

    luProperty* FindExact(const wxString& key, const wxString* atom) const;

    // The keys' atoms and properties in list order, kept inside the object
    // for the first properties: a lookup reads the object and then only the
    // property that matches, which matters when a query walks a big show.
    struct KeyEntry
    {
        const wxString* m_Atom;
        luProperty* m_Property;
        bool m_Composite;
    };
    static constexpr size_t InlineKeys = 16;
    const KeyEntry* KeyIndex() const;
    const KeyEntry* KeyIndexUnchecked() const
    {
        return m_KeyCount > InlineKeys ? m_MoreKeys.data() : m_InlineKeys;
    }
    size_t KeyCount() const { return m_KeyCount; }
    void RebuildKeyIndex() const;
    void AppendKey(luProperty* property) const;

    // First, so that they share the object's first cache lines.
    mutable size_t m_KeyCount = 0;
    luPropertyList* m_Properties;
    mutable KeyEntry m_InlineKeys[InlineKeys];
    mutable std::vector<KeyEntry> m_MoreKeys;

    // The list lives inside the object (m_Properties points at it), so that
    // lookups over many objects read no separate block for it.
    luPropertyList m_PropertyStorage;
    wxString m_CurrentCategory;
    wxString m_ElementName;
    bool m_Selected = false;
    bool m_Modified = false;
    void* m_ChangeSource = nullptr;
    luPropertyGrid* m_PropertyGrid;
    luUndoController* m_UndoController = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(luObjectWithProperties);
};
