#pragma once

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poOutputSettings.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

// Port types of the bidirectional port (m_Type).
enum
{
    poPORT_TYPE_DISABLED = 0,
    poPORT_TYPE_INPUT = 1,
    poPORT_TYPE_OUTPUT = 2,
    poPORT_TYPE_ORBALIS = 3,
};

// A DMX port that is disabled, an input, an output or an Orbalis port
// (with an area number). It holds the settings of every type at once; its
// type decides which the node gets and which rows the grid shows. Input
// mode here is 0 disabled, 1 normal, 2 backup, as on the wire. Short
// string: "-", "i,n,<universe>", "o,s,<universe>", "v, <area>".
class poBidirectionalPortProperty : public poBasePortProperty
{
public:
    static const char* const kChildNames[];

    poBidirectionalPortProperty();
    ~poBidirectionalPortProperty() override;

    poBidirectionalPortProperty* Init(luObjectWithProperties* owner, const wxString& label,
                                      const wxString& name, int generation, unsigned flags, bool viewOutput);

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    // The grid button: opens the softpatch or Dual Custom editor.
    bool OnEvent(luPropertyGrid* grid, wxWindow* control, wxEvent& event) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return wxString(); }

    // --- Port ---
    bool MatchesPortConfig(const uint8_t* answer, size_t length) override;
    bool ReadPortConfig(const uint8_t* answer, size_t length) override;
    int WritePortConfig(int portIndex, uint8_t* message) const override;
    bool IsSoftpatch() const override
    {
        return m_Type == poPORT_TYPE_OUTPUT && m_Output.m_OutputMode == poOUTPUT_SOFTPATCH;
    }
    bool CanViewOutput() const override { return m_ViewOutput && m_Type == poPORT_TYPE_OUTPUT; }
    void ApplyUniverseLevels(const poUniverseOutputBlock& block) override;
    int* GetPrimaryChannels() override { return m_Output.m_PrimaryChannels; }
    int* GetSecondaryChannels() override { return m_Output.m_SecondaryChannels; }
    int* GetTertiaryChannels() override { return m_Output.m_TertiaryChannels; }
    int* GetMergeModes() override { return m_Output.m_MergeModes; }
    bool IsEnabled() const override;
    wxString GetConfigString() const override;
    int GetUniverseRelation(int number, int type) const override;
    poUniverse* GetSourceUniverse(int index) const override;
    bool IsOutput() const override { return m_Type == poPORT_TYPE_OUTPUT; }
    void GetUniverses(std::vector<poPortUniverse>& universes) const override;

    // False when the string has no form or a universe was refused.
    bool SetConfigString(const wxString& text);
    void RefreshChildren(wxPGProperty* portRow) const override;

    int m_Type = poPORT_TYPE_DISABLED;
    int m_InputMode = 0;
    poPortUniverse m_InputUniverse;
    int m_Priority = 100;
    int m_GroupId = 0;
    poOutputSettings m_Output;
    // The open softpatch or Dual Custom editor, owned.
    wxWeakRef<wxDialog> m_Dialog;

protected:
    void SetFromChildRow(const wxString& child, wxPGProperty* row) override;

private:
    void ResetSettings();
    // The message's area word is 16 bits wide.
    static bool IsAreaOnTheWire(int area) { return area >= 0 && area <= 0xFFFF; }

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poBidirectionalPortProperty);
};

// The undo copy of a bidirectional port.
struct poBidirectionalPortCopy : public poPortCopy
{
    int m_Type = 0;
    int m_InputMode = 0;
    poPortUniverse m_InputUniverse;
    int m_Priority = 100;
    int m_GroupId = 0;
    poOutputSettings m_Output;
    int m_RdmMode = -1;
};
