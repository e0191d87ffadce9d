#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

// A text property that holds a file path (the value is the full path). In
// relative mode it shows, saves and answers the path relative to its base
// folder, so a show can move together with its files.
class luFileProperty : public luStringProperty
{
public:
    luFileProperty();

    // Stores the path whole and leaves relative mode off; the relative form
    // stays empty until the path is next set.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, const wxString& path = wxEmptyString);

    // The relative form in relative mode, else the full path.
    wxString GetPath() const;
    wxString GetRelativePath() const { return m_RelativePath; }

    // Set by the owner; relative paths are taken against the base folder
    // (the working directory while there is none).
    void SetBaseFolder(const wxString& folder) { m_BaseFolder = folder; }
    wxString GetBaseFolder() const { return m_BaseFolder; }
    void SetUseRelativePath(bool use) { m_UseRelativePath = use; }
    bool GetUseRelativePath() const { return m_UseRelativePath; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return GetPath(); }

protected:
    // Recomputes m_RelativePath from the full path.
    void ComputeRelativePath();
    // The full path of a path text: a relative one is taken against the
    // base folder.
    wxString ResolvePath(const wxString& path) const;

    wxString m_RelativePath;
    wxString m_BaseFolder;
    bool m_UseRelativePath = false;

private:
    wxDECLARE_DYNAMIC_CLASS(luFileProperty);
};
