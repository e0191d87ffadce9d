#pragma once

#include "common/CustomProperties/Port/poSwitchBasePortProperty.h"

// One port of the maker's eight-port managed switch: mode (-1 Disabled,
// 0 Normal, 1 Loop, 2 Filter, 3 Monitor), the Art-Net filter (on or off,
// with the list of Art-Net universes it lets through), the blocking of
// MA-Net traffic and an alias.
//
// The port writes, reads and compares its 16-byte record at 26 + 16 * i in
// the 1438-byte switch configuration message and its bit in the filter
// table at 154. GUI thread.
class poSwitchPortProperty : public poSwitchBasePortProperty
{
public:
    static constexpr size_t kRecordOffset = 26;
    static constexpr size_t kFilterTableOffset = 154;
    // A message holds every record and the whole filter table.
    static constexpr size_t kMinimumLength = kFilterTableOffset + 256;

    poSwitchPortProperty();
    ~poSwitchPortProperty() override;

    // Normal, no alias, filter and MA-Net block off; the universe list is
    // kept. name is the port's fixed name (wxPG_LABEL: the label).
    poSwitchPortProperty* Init(luObjectWithProperties* owner, const wxString& label,
                               const wxString& name = wxPG_LABEL, unsigned flags = 0);

    // --- Switch configuration message (at least kMinimumLength bytes) ---
    void WriteSwitchConfig(uint8_t* message, int portIndex) const;
    void ReadSwitchConfig(const uint8_t* reply, int portIndex);
    bool MatchesSwitchConfig(const uint8_t* reply, int portIndex) const;

    // "n", "f", "l", "m" (anything else disables), "f,m" (MA-Net blocked),
    // "f,a" (Art-Net filter on, nothing passes).
    bool SetConfigString(const wxString& text) override;

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void RefreshChildren(wxPGProperty* portRow) const override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    wxString GetValueAsString() const override;

    int m_ArtNetFilter = 0;
    int m_MaNetBlock = 0;

protected:
    void SetFromChildRow(const wxString& child, wxPGProperty* row) override;

private:
    void SetChildNames();

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poSwitchPortProperty);
};

// The undo copy of a managed switch port.
struct poSwitchPortValue : public poSwitchBasePortValue
{
    int m_ArtNetFilter = 0;
    int m_MaNetBlock = 0;
};
