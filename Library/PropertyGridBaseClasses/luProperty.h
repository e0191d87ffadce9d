#pragma once

#include "Library/PropertyGridBaseClasses/luSharedText.h"
#include "Library/object/luObject.h"

#include <wx/arrstr.h>
#include <wx/propgrid/property.h>
#include <wx/string.h>
#include <wx/variant.h>

#include <cstdint>

class wxXmlNode;
class wxWindow;
class wxEvent;
class luObjectWithProperties;
class luPropertyGrid;

// Behaviour flags of a property, one word per property.
enum
{
    luPROPERTY_READONLY = 0x1,
    luPROPERTY_HIDDEN = 0x2,
    luPROPERTY_PASSWORD = 0x4,
    luPROPERTY_UNIQUE = 0x8,
    luPROPERTY_NOT_SAVED = 0x10,
    luPROPERTY_LIST_COLUMN = 0x40,
    luPROPERTY_CONFIRM = 0x100,
    luPROPERTY_NOTIFY_OWNER = 0x200,
    luPROPERTY_NO_UNDO = 0x400,
};

// A saved copy of a property's value (undo). Every CloneValue returns one,
// so a copy can be released even while its property is being destroyed.
class luValueCopy
{
public:
    virtual ~luValueCopy() = default;
};

template <typename T> class luValueCopyOf : public luValueCopy
{
public:
    explicit luValueCopyOf(const T& value) : m_Value(value) {}
    T m_Value;
};

// The abstract base of every typed property: one named value of an object
// with properties. A property never sends events; it only marks itself
// changed, and the grid, the undo controller or the owner announce it.
class luProperty : public luObject
{
public:
    explicit luProperty(luObjectWithProperties* owner = nullptr);
    ~luProperty() override;

    luProperty(const luProperty&) = delete;
    luProperty& operator=(const luProperty&) = delete;

    // A name equal to wxPG_LABEL makes the key equal to the label.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0);

    // The typed operations every property type fills in.
    virtual wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid);
    virtual void SaveToXml(wxXmlNode* categoryElement) = 0;
    virtual bool LoadFromXml(wxXmlNode* objectElement);
    virtual bool LoadXmlAttribute(wxXmlNode* element);
    // Returns true when the stored value is not what the item holds, so
    // that the grid rewrites the item.
    virtual bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) = 0;
    // A heap copy of the value (a luValueCopy), owned by the caller.
    virtual void* CloneValue();
    virtual void RestoreValue(void* copy);
    // Deletes a copy made by CloneValue.
    virtual void FreeValue(void* copy);
    virtual void SetVariant(const wxVariant& value, int index = 0) = 0;
    // Marks the item unspecified when the property's value differs from
    // what it shows (the grid shows several objects at once).
    virtual void UpdateGridProperty(wxPGProperty* item) = 0;
    // Whether UpdateGridProperty on the property's own row compares every
    // row below it as well, so that the grid need not visit them.
    virtual bool ComparesChildRows() const { return false; }
    virtual wxString GetValueAsString() const = 0;
    virtual wxString GetDisplayString() const { return GetValueAsString(); }
    virtual bool IsCategory() const { return false; }
    virtual int Compare(const luProperty* other) const = 0;
    virtual wxString GetConfirmText(wxPGProperty* item) const;
    // Why the value an item holds is not one the property takes as it
    // stands ("600 is outside 0 to 512"); empty when it is, or when the
    // property only makes it unique among its pool, which is no mistake.
    virtual wxString DescribeRefusal(const wxVariant& entered) const;
    virtual bool OnEvent(luPropertyGrid* grid, wxWindow* control, wxEvent& event);
    virtual int GetValueAsInt() const { return 0; }
    virtual wxVariant GetVariant() const = 0;
    virtual void SetExpanded(bool expanded);
    // Brings the value's own storage into the cache ahead of a walk over
    // many objects (types whose value lives outside the property).
    virtual void PrefetchValue() const {}
    // Composite properties answer for "key.child" and copy themselves
    // from another composite; plain ones do neither.
    virtual bool HasChildName(const wxString& key) const;
    virtual void CopyFrom(const luProperty* other);

    void SetXmlName(const wxString& label);
    // An XML-safe form of the name (blanks to '_', & ' " < > dropped);
    // an empty name gives the property's own XML name.
    wxString GetXmlName(const wxString& name = wxEmptyString) const;

    wxString GetName() const { return m_Name; }
    // The key is written only here and in Init, which keep its hash and the
    // owner's lookup index in step.
    void SetName(const wxString& name);
    // The interned key (luKeyAtoms): equal keys have the same atom.
    const wxString* GetKeyAtom() const { return m_KeyAtom; }
    wxString GetLabel() const { return m_Label; }
    void SetLabel(const wxString& label) { m_Label = label; }
    wxString GetCategory() const { return m_Category; }
    void SetCategory(const wxString& category) { m_Category = category; }
    const wxString& GetNameRef() const { return m_Name.Get(); }

    unsigned GetFlags() const { return m_Flags; }
    void SetFlags(unsigned flags) { m_Flags = flags; }
    bool HasFlag(unsigned flag) const { return (m_Flags & flag) != 0; }

    luObjectWithProperties* GetOwner() const { return m_Owner; }
    void SetOwner(luObjectWithProperties* owner) { m_Owner = owner; }
    bool HasChildren() const { return m_HasChildren; }

    int GetEditIndex() const { return m_EditIndex; }
    void SetEditIndex(int index) { m_EditIndex = index; }
    int GetEventCode() const { return m_EventCode; }
    bool IsChanged() const { return m_Changed; }
    void SetChanged(bool changed) { m_Changed = changed; }
    wxString GetConfirmTextSetting() const { return m_ConfirmText; }
    void SetConfirmText(const wxString& text) { m_ConfirmText = text; }

    // Splits at the separator, trimming each part; an empty text gives no
    // item, two separators in a row an empty item, a final one none.
    static wxArrayString SplitString(const wxString& text, wxChar separator);
    // The text blanks turned into '_'.
    static wxString BlanksToUnderscores(const wxString& text);

protected:
    // The texts are shared between the objects that repeat them: a show
    // holds thousands of objects whose properties have the same names,
    // labels and XML names.
    unsigned m_Flags = 0;
    bool m_HasChildren = false;
    bool m_Changed = true;
    int m_EditIndex = 0;
    int m_EventCode = -1;
    luSharedText m_Name; // read-only here: set it through SetName
    luSharedText m_Label;
    luObjectWithProperties* m_Owner;
    luSharedText m_Category;
    luSharedText m_XmlName;
    luSharedText m_ConfirmText;

private:
    const wxString* m_KeyAtom = nullptr;
};
