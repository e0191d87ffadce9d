#pragma once

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poOutputSettings.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

// The output-only DMX port of a node: the output settings in one grid row
// with child rows, the output layout of the port-configuration message,
// its short string ("-", "z", "s,<universe>", "p,<universe>,<universe>"
// ...) and its XML element (type "Output").
class poOutputPortProperty : public poBasePortProperty
{
public:
    poOutputPortProperty();
    ~poOutputPortProperty() override;

    // Resets every setting; name is the fixed (untranslated) name of the
    // port, from which its XML element is named.
    poOutputPortProperty* Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                               int generation, unsigned flags, bool viewOutput);
    void SetChildNames();

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    // The grid button: opens the softpatch or Dual Custom editor.
    bool OnEvent(luPropertyGrid* grid, wxWindow* control, wxEvent& event) override;
    wxString GetValueAsString() const override { return GetSummaryString(); }
    wxString GetSummaryString() const override;

    // --- Port ---
    bool MatchesPortConfig(const uint8_t* answer, size_t length) override;
    bool ReadPortConfig(const uint8_t* answer, size_t length) override;
    int WritePortConfig(int portIndex, uint8_t* message) const override;
    bool IsSoftpatch() const override { return m_Output.m_OutputMode == poOUTPUT_SOFTPATCH; }
    void ApplyUniverseLevels(const poUniverseOutputBlock& block) override;
    int* GetPrimaryChannels() override { return m_Output.m_PrimaryChannels; }
    int* GetSecondaryChannels() override { return m_Output.m_SecondaryChannels; }
    int* GetTertiaryChannels() override { return m_Output.m_TertiaryChannels; }
    int* GetMergeModes() override { return m_Output.m_MergeModes; }
    bool IsEnabled() const override { return m_Output.m_OutputMode != poOUTPUT_DISABLED; }
    wxString GetConfigString() const override { return m_Output.GetConfigString(m_Generation); }
    int GetUniverseRelation(int number, int type) const override;
    poUniverse* GetSourceUniverse(int index) const override;
    bool IsOutput() const override { return true; }
    void GetUniverses(std::vector<poPortUniverse>& universes) const override;

    // Sets mode and source universes from a short string; false when a
    // universe was refused (see GetLastRefusal; the port is then as it
    // was) or the string has no form.
    bool SetConfigString(const wxString& text);
    // Back to the defaults (name and generation stay; the RDM mode is the
    // program-wide setting's).
    void ResetSettings();

    poOutputSettings m_Output;
    // The open softpatch or Dual Custom editor, owned.
    wxWeakRef<wxDialog> m_Dialog;

protected:
    void RefreshChildren(wxPGProperty* portRow) const override;
    void SetFromChildRow(const wxString& child, wxPGProperty* row) override;

private:
    // False, with the reason kept, when a universe of the string would be
    // refused.
    bool AcceptsUniverseTokens(const wxArrayString& items);
    bool ApplyConfigString(const wxArrayString& items);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poOutputPortProperty);
};

// The undo copy of the output settings.
struct poOutputPortCopy : public poPortCopy
{
    poOutputSettings m_Output;
    int m_RdmMode = -1;
};
