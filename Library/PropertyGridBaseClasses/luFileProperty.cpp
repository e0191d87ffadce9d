#include "Library/PropertyGridBaseClasses/luFileProperty.h"

#include "Library/object/luTrace.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/filename.h>
#include <wx/propgrid/advprops.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luFileProperty, luStringProperty);

namespace
{
// The folder relative paths are taken against, absolute; empty stands for
// the working directory.
wxString AbsoluteFolder(const wxString& folder)
{
    if (folder.empty())
        return wxString();
    wxFileName directory = wxFileName::DirName(folder);
    directory.MakeAbsolute();
    return directory.GetFullPath();
}
} // namespace

luFileProperty::luFileProperty()
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

void luFileProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                          unsigned flags, const wxString& path)
{
    luStringProperty::Init(owner, label, name, flags, path);
    m_UseRelativePath = false;
}

wxString luFileProperty::GetPath() const
{
    return m_UseRelativePath ? m_RelativePath : m_Value;
}

wxString luFileProperty::ResolvePath(const wxString& path) const
{
    // No file is no file, not the folder it would be relative to.
    if (path.empty())
        return wxString();
    wxFileName file(path);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, AbsoluteFolder(m_BaseFolder));
    return file.GetFullPath();
}

void luFileProperty::ComputeRelativePath()
{
    luTrace("%s [Before]\n", static_cast<const char*>(m_Value.utf8_str()));
    wxString relative;
    if (!m_Value.empty())
    {
        const wxString base = AbsoluteFolder(m_BaseFolder);
        wxFileName file(m_Value);
        if (!file.IsAbsolute())
            file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, base);
        file.MakeRelativeTo(base);
        relative = file.GetFullPath();
    }
    luTrace("%s [After]\n", static_cast<const char*>(relative.utf8_str()));
    m_RelativePath = relative;
}

wxPGProperty* luFileProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxFileProperty(m_Label, m_Name, GetPath());
    if (grid)
        grid->Append(item);
    return item;
}

void luFileProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, GetPath());
}

bool luFileProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (!item)
        return false;
    const wxString entered = luValueText::VariantToText(item->GetValue());
    // In relative mode the full path is kept: a typed relative path is
    // taken against the base folder.
    m_Value = m_UseRelativePath ? ResolvePath(entered) : entered;
    ComputeRelativePath();
    // A full path picked while the relative form is shown is shown relative.
    return GetPath() != entered;
}

void* luFileProperty::CloneValue()
{
    ComputeRelativePath();
    return new luValueCopyOf<wxString>(m_Value);
}

void luFileProperty::RestoreValue(void* copy)
{
    if (!copy)
        return;
    m_Value = static_cast<luValueCopyOf<wxString>*>(static_cast<luValueCopy*>(copy))->m_Value;
    ComputeRelativePath();
}

void luFileProperty::SetVariant(const wxVariant& value, int)
{
    const wxString text = luValueText::VariantToText(value);
    if (m_UseRelativePath)
    {
        // The relative form after loading is exactly the text saved.
        m_Value = ResolvePath(text);
        if (text != m_RelativePath)
            m_Changed = true;
        m_RelativePath = text;
        return;
    }
    if (text != m_Value)
        m_Changed = true;
    m_Value = text;
    ComputeRelativePath();
}

void luFileProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    // The item shows GetPath, so that is what it is compared with.
    const wxVariant value = item->GetValue();
    if (value.IsNull() || luValueText::VariantToText(value) != GetPath())
        item->SetValueToUnspecified();
}
