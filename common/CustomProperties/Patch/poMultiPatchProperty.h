#pragma once

#include "Library/PropertyGridBaseClasses/luMultiProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchRegistrar.h"

#include <wx/arrstr.h>

#include <vector>

class luObjectWithProperties;
class poUniverse;
class wxPGProperty;
class wxXmlNode;

// The undo copy of a whole patch: one snapshot per part.
struct poPatchCopy : public luValueCopy
{
    std::vector<poPatchSnapshot> m_Parts;
};

// The patch of one fixture: the names and footprints of its parts and one
// patch item per part. It applies a patch text of several parts ("1.1,
// 1.17"), answers what the rest of the program asks about the fixture's
// patch, provides the undo copy, reads and writes the fixture's "Patch"
// element and shows its rows in the property grid.
//
// Parts are addressed by their index. A fixture may have several parts of
// one name: their grid rows are numbered ("Intensity", "Intensity 2"), and
// in the show file, where every part element is named after its part, the
// k-th element of a name (in the order written) belongs to the k-th part of
// that name. GUI thread.
class poMultiPatchProperty : public luMultiProperty
{
public:
    static constexpr const char* Separator = " | ";

    poMultiPatchProperty();
    ~poMultiPatchProperty() override;

    // Sets the parts: every part becomes a new unpatched item; a single
    // part is named "All"; missing footprints are 1.
    void Init(luObjectWithProperties* owner, const wxArrayString& names, const std::vector<int>& footprints,
              unsigned flags);
    // Patch texts separated by ',', one per part in order (texts past the
    // last part are not read). Applied whole or not at all: when one part
    // refuses its text, every part keeps the patch it had, and *refusal
    // (when given) says which part refused and why.
    bool SetPatchFromText(const wxString& text, const poMultiPatchProperty* reference, wxPGProperty* row,
                          wxString* refusal = nullptr);

    // --- Questions (part indexes from 0) ---
    // -2 past the parts, -1 without an address.
    int GetPartAddress(int index) const;
    // -1 past the footprints.
    int GetPartFootprint(int index) const;
    int GetTotalFootprint() const;
    wxString GetPartText(int index) const;
    // Without a universe the footprints; with one, per part its footprint
    // when patched to the universe, else 0.
    std::vector<int> GetPartFootprints(const poUniverse* universe) const;
    // The parts patched to the universe with an address.
    std::vector<int> GetPartIndexes(const poUniverse* universe) const;
    poPatchProperty* GetPartItem(int index) const;
    // The existing universe of a part patched to a universe; none otherwise.
    poUniverse* GetPartUniverse(int index) const;
    // The highest channel (1-based) the parts patched to the universe
    // take; 0 when none is.
    int GetPatchEnd(const poUniverse* universe) const;
    size_t GetPartCount() const { return m_Items.size(); }
    const wxArrayString& GetPartNames() const { return m_PartNames; }
    const std::vector<poPatchProperty*>& GetItems() const { return m_Items; }

    // The patch of a show object that owns one (poPatchOwner); null
    // otherwise.
    static poMultiPatchProperty* FromObject(luObjectWithProperties* object);
    // Lets universes ask the fixtures' patches for their next free
    // address.
    static void InstallUniverseHooks();

    // --- Parts by their fields ---
    // Every item's fields, in part order.
    std::vector<poPatchSnapshot> TakeParts() const;
    // Puts the parts' patches back by index: each item takes the patch
    // (mode, universe number and type, node, port, address) of the part at
    // its place, and stays the part it is (name, footprint, index).
    // Items past the list keep theirs; registrations follow.
    void RestoreParts(const std::vector<poPatchSnapshot>& parts);
    // The parts of a "Patch" element as the show file holds it under its
    // category element, in part order; empty when there is none.
    static std::vector<poPatchSnapshot> ReadParts(const wxXmlNode* categoryElement);

    // --- Grid ---
    // The patch itself for its own row, the item of a part row or of one
    // of its detail rows; none otherwise.
    luProperty* FindItemForGridProperty(wxPGProperty* row) const;

    // --- Changes of the items (poPatchRegistrar) ---
    void BeginChange() { m_Registrar.Begin(); }
    void EndChange();
    poPatchRegistrar& GetRegistrar() { return m_Registrar; }

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* row, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void FreeValue(void* copy) override;
    void SetVariant(const wxVariant&, int = 0) override {}
    // Any row of the patch's tree compares the whole tree, so a grid
    // showing many fixtures hands it the patch row only.
    void UpdateGridProperty(wxPGProperty* row) override;
    bool ComparesChildRows() const override { return true; }
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(); }
    void CopyFrom(const luProperty* other) override;

private:
    void DeleteItems();
    void BuildChildNames();
    // Refreshes the shown values of the owner in its grid, when the grid
    // shows it.
    void RefreshOwnerRows();

    std::vector<int> m_PartFootprints;
    wxArrayString m_PartNames;
    std::vector<poPatchProperty*> m_Items;
    poPatchRegistrar m_Registrar;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poMultiPatchProperty);
};
