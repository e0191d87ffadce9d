#pragma once

#include "common/CustomProperties/Port/poBasePortProperty.h"

// The input-only DMX port of a node: takes DMX in and sends it into the
// network as one universe (normal or backup source) with an sACN priority.
// Its mode is kept one lower than on the wire: -1 disabled, 0 normal,
// 1 backup. Short string: "-", "n,<universe>", "b,<universe>".
class poInputPortProperty : public poBasePortProperty
{
public:
    poInputPortProperty();
    ~poInputPortProperty() override;

    poInputPortProperty* Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                              int generation, unsigned flags);

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;

    // --- Port ---
    bool MatchesPortConfig(const uint8_t* answer, size_t length) override;
    bool ReadPortConfig(const uint8_t* answer, size_t length) override;
    int WritePortConfig(int portIndex, uint8_t* message) const override;
    bool IsEnabled() const override { return m_InputMode != -1; }
    wxString GetConfigString() const override;
    int GetUniverseRelation(int number, int type) const override;
    void GetUniverses(std::vector<poPortUniverse>& universes) const override;

    // False when the string has no form or its universe was refused.
    bool SetConfigString(const wxString& text);

    int m_InputMode = -1;
    poPortUniverse m_InputUniverse;
    int m_Priority = 100;

    void RefreshChildren(wxPGProperty* portRow) const override;

protected:
    void SetFromChildRow(const wxString& child, wxPGProperty* row) override;
    void ShowConfigStringEntry(wxPGProperty* portRow) const override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poInputPortProperty);
};

// The undo copy of an input port.
struct poInputPortCopy : public poPortCopy
{
    int m_InputMode = -1;
    poPortUniverse m_InputUniverse;
    int m_Priority = 100;
};
