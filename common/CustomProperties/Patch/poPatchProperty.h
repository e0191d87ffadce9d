#pragma once

#include "Library/PropertyGridBaseClasses/luMultiProperty.h"
#include "common/CustomProperties/Patch/poPatchRegistrar.h"

#include <wx/string.h>

class luObjectWithProperties;
class poMultiPatchProperty;
class wxPGProperty;
class wxXmlNode;

// Patch modes of a part.
enum
{
    poPATCH_UNPATCHED = -1,
    poPATCH_UNIVERSE = 0,
    poPATCH_NODE = 1,
};

// Every field of a patch item, as the undo copy keeps it.
struct poPatchSnapshot
{
    int m_PatchMode = poPATCH_UNPATCHED;
    int m_Universe = -1;
    int m_UniverseType = 0;
    int m_NodeId = -1;
    int m_Port = -1;
    int m_Address = -1;
    int m_Footprint = 0;
    wxString m_PartName;
    int m_PartIndex = 0;
};

// The patch of one part of a fixture: unpatched, patched to a DMX universe
// at a start address, or patched straight to a port (A to H) of one of the
// maker's nodes at a start address.
//
// The item reads patch texts ("Stage.17", "1.10/20", "5.B.1", "-"),
// validates the start address against the part's footprint (an address is
// 1 to 512, and with OnlyAllowValidPatch the whole part lies inside the
// universe), orders items for sorting, writes its element of the show file
// and shows its rows in the property grid. It never looks into its owner
// (the fixture): it only registers the owner with universes, through the
// registrar of the multi-part patch that holds it, so that the fixture is
// registered with a universe exactly while one of its parts is patched
// there. An item outside a multi-part patch keeps those registrations to
// itself alone. GUI thread.
class poPatchProperty : public luMultiProperty
{
public:
    poPatchProperty();
    poPatchProperty(luObjectWithProperties* owner, const wxString& label, int footprint, unsigned flags);
    ~poPatchProperty() override;

    // --- Patch texts ---
    // One patch text; the reference is the patch of the fixture before in
    // a run of new fixtures, whose same part this one follows. With a grid
    // row (the item's part row) the rows are refreshed on success. A text
    // is applied whole or not at all: refused, the part keeps its patch
    // and GetRefusal says why.
    bool SetFromText(const wxString& text, const poMultiPatchProperty* reference, wxPGProperty* row);
    // Why the last patch text or address was refused, for the user.
    const wxString& GetRefusal() const { return m_Refusal; }
    // The message that tells the user a typed patch was not applied.
    static wxString RefusalMessage(const wxString& text, const wxString& reason);
    // "address" or "address/alignment".
    bool SetAddressFromText(const wxString& text, const poMultiPatchProperty* reference);
    void SetUniverse(int number, int type);
    // False (and the universe kept) for a text that names no universe.
    bool SetUniverseFromText(const wxString& text);

    // --- Fields ---
    int GetPatchMode() const { return m_PatchMode; }
    void SetPatchMode(int mode);
    int GetUniverse() const { return m_Universe; }
    int GetUniverseType() const { return m_UniverseType; }
    int GetNodeId() const { return m_NodeId; }
    int GetPort() const { return m_Port; }
    int GetAddress() const { return m_Address; }
    int GetFootprint() const { return m_Footprint; }
    const wxString& GetPartName() const { return m_PartName; }
    int GetPartIndex() const { return m_PartIndex; }
    void SetPartIndex(int index) { m_PartIndex = index; }
    // Patched to that universe (mode 0, same type and number).
    bool IsOnUniverse(int number, int type) const;

    // The multi-part patch that holds the item and the name of its row
    // (the part name, numbered when the fixture has more parts of the name).
    void SetPatch(poMultiPatchProperty* patch) { m_Patch = patch; }
    const wxString& GetRowName() const { return m_RowName; }
    void SetRowName(const wxString& name) { m_RowName = name; }

    poPatchSnapshot TakeSnapshot() const;
    // The patch fields of a part element of the show file into *fields
    // (mode, universe number and type, node, port, address); the others
    // stay as they are.
    static void ReadFields(const wxXmlNode* element, poPatchSnapshot* fields);
    // Puts every field back; registrations follow, and the universes whose
    // parts changed hear of it.
    void RestoreSnapshot(const poPatchSnapshot& snapshot);

    // The element name of a part in the show file: the XML-safe part name,
    // made a valid element name where the part name would not give one.
    wxString GetElementName() const;

    // --- Grid rows ---
    // The part row and its five detail rows under the patch row.
    void AddRowsToGrid(wxPGProperty* patchRow);
    void UpdateRows(wxPGProperty* partRow);
    static void SetUniverseRow(wxPGProperty* row, int number, int type);
    void UpdateUniverseRow(wxPGProperty* row) const;
    void UpdateNodeRow(wxPGProperty* row) const;
    void UpdateAddressRow(wxPGProperty* partRow) const;
    // The value of a "Universe" choice: one value for each universe.
    static int UniverseChoiceValue(int number, int type);

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* parent) override;
    bool LoadXmlAttribute(wxXmlNode* element) override;
    // An edit of the part row or of one of its detail rows; the reference
    // is a multi-part patch or none.
    bool SetValueFromGrid(wxPGProperty* row, luProperty* reference) override;
    void* CloneValue() override { return nullptr; }
    void RestoreValue(void*) override {}
    void FreeValue(void*) override {}
    // 0 patch mode, 1 universe number, 2 node ID, 3 port, 4 address,
    // 5 universe type.
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* partRow) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override;
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(); }
    void CopyFrom(const luProperty* other) override;

private:
    // A change of the item: registrations and notices follow at the end of
    // the outermost one (poPatchRegistrar).
    class Change
    {
    public:
        explicit Change(poPatchProperty* item);
        ~Change();

    private:
        poPatchProperty* m_Item;
    };

    poPatchRegistrar& Registrar();
    void EndChange();
    // Tells the item's universe that its parts changed, while the item is
    // patched to one.
    void NoteOwnUniverse();
    void Assign(const poPatchSnapshot& snapshot);
    bool SetFromItems(const wxArrayString& items, const poMultiPatchProperty* reference);
    bool SetNextFreeAddress(const wxString& item, const poMultiPatchProperty* reference);
    bool SetNodeFromItems(const wxString& node, const wxString& port, const wxString& address,
                          const poMultiPatchProperty* reference);
    bool SetFromDetailRow(const wxString& detail, wxPGProperty* row, const poMultiPatchProperty* reference);
    bool FitsAddress(double address) const;
    // Notes why a text is refused; false.
    bool Refuse(const wxString& reason);
    // The reason for an address that does not fit the part.
    bool RefuseAddress(double address);
    wxString GetAddressText() const;
    void ShowDetailRows(wxPGProperty* partRow) const;
    static wxPGProperty* FindDetailRow(wxPGProperty* partRow, const wxString& name);

    int m_PatchMode = poPATCH_UNPATCHED;
    int m_Universe = -1;
    int m_UniverseType = 0;
    int m_NodeId = -1;
    int m_Port = -1;
    int m_Address = -1;
    int m_Footprint = 0;
    wxString m_PartName;
    int m_PartIndex = 0;
    wxString m_RowName;
    wxString m_Refusal;
    poMultiPatchProperty* m_Patch = nullptr;
    // Used while the item belongs to no multi-part patch.
    poPatchRegistrar m_Registrar;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poPatchProperty);
};
