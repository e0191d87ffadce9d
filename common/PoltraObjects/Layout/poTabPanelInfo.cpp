/*
 * Copies the record of one tab panel and carries it to and from a layout's XML. Saving writes the
 * panel's fields as attributes of one element and the tabs as children of a second; loading walks
 * the same two elements and hands each tab's node to poTabInfo. The record owns its tabs, so
 * copying makes new tab records instead of sharing pointers, and the copy constructor goes through
 * the assignment operator, which adds each tab with AddTab.
 */
#include "common/PoltraObjects/Layout/poTabPanelInfo.h"

#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/xml/xml.h>

namespace
{
int ReadInt(const wxXmlNode* element, const char* name, const char* missing)
{
    // The default is text because it goes through the same parser as a stored value; it applies
    // when the attribute is absent, not when it is empty.
    return static_cast<int>(luValueText::ReadLeadingInt(element->GetAttribute(name, missing)));
}
} // namespace

poTabPanelInfo::poTabPanelInfo(const poTabPanelInfo& other)
{
    *this = other;
}

poTabPanelInfo& poTabPanelInfo::operator=(const poTabPanelInfo& other)
{
    // Without this test, assigning a record to itself would clear Tabs and then copy from the
    // emptied list.
    if (this == &other)
        return *this;
    Name = other.Name;
    SelectedTab = other.SelectedTab;
    Floating = other.Floating;
    DisplayNr = other.DisplayNr;
    PositionX = other.PositionX;
    PositionY = other.PositionY;
    SizeX = other.SizeX;
    SizeY = other.SizeY;
    Maximized = other.Maximized;
    Tabs.clear();
    for (const std::unique_ptr<poTabInfo>& tab : other.Tabs)
        AddTab(*tab);
    return *this;
}

void poTabPanelInfo::AddTab(const poTabInfo& tab)
{
    Tabs.push_back(std::unique_ptr<poTabInfo>(new poTabInfo(tab)));
}

void poTabPanelInfo::SaveToXml(wxXmlNode* element) const
{
    if (!element)
        return;
    // Nodes added here belong to the element, which deletes them; a second call on the same
    // element would append a second pair.
    wxXmlNode* aui = new wxXmlNode(wxXML_ELEMENT_NODE, "AuiInfo");
    aui->AddAttribute("Name", Name);
    aui->AddAttribute("SelectedTab", luValueText::FormatInt(SelectedTab));
    aui->AddAttribute("Floating", Floating ? "1" : "0");
    aui->AddAttribute("DisplayNr", luValueText::FormatInt(DisplayNr));
    aui->AddAttribute("PositionX", luValueText::FormatInt(PositionX));
    aui->AddAttribute("PositionY", luValueText::FormatInt(PositionY));
    aui->AddAttribute("SizeX", luValueText::FormatInt(SizeX));
    aui->AddAttribute("SizeY", luValueText::FormatInt(SizeY));
    // An extra attribute, only when set: a layout of a window that was not
    // maximised is written as before, and readers that do not know it skip it.
    if (Maximized)
        aui->AddAttribute("Maximized", "1");
    element->AddChild(aui);
    wxXmlNode* tabs = new wxXmlNode(wxXML_ELEMENT_NODE, "Tabs");
    element->AddChild(tabs);
    // Linked one after the other; AddChild would walk the list each time.
    wxXmlNode* last = nullptr;
    for (const std::unique_ptr<poTabInfo>& tab : Tabs)
    {
        wxXmlNode* info = new wxXmlNode(wxXML_ELEMENT_NODE, "TabInfo");
        tab->SaveToXml(info);
        if (last)
            tabs->InsertChildAfter(info, last);
        else
            tabs->AddChild(info);
        last = info;
    }
}

void poTabPanelInfo::LoadFromXml(const wxXmlNode* element)
{
    if (!element)
        return;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "AuiInfo")
        {
            Name = child->GetAttribute("Name");
            SelectedTab = ReadInt(child, "SelectedTab", "0");
            Floating = ReadInt(child, "Floating", "0") != 0;
            // These defaults are not the member initialisers: an "AuiInfo" without SizeY gives 500
            // and without DisplayNr gives -1, while a missing "AuiInfo" leaves a new record at 400
            // and 0.
            DisplayNr = ReadInt(child, "DisplayNr", "-1");
            PositionX = ReadInt(child, "PositionX", "-1");
            PositionY = ReadInt(child, "PositionY", "-1");
            SizeX = ReadInt(child, "SizeX", "500");
            SizeY = ReadInt(child, "SizeY", "500");
            Maximized = ReadInt(child, "Maximized", "0") != 0;
        }
        else if (child->GetName() == "Tabs")
        {
            for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext())
            {
                // Comments and text between the elements are no tabs.
                if (node->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                std::unique_ptr<poTabInfo> tab(new poTabInfo);
                tab->LoadFromXml(node);
                // Tabs are appended, not replaced, so the record has to be new: tabs it already
                // held would stay in front.
                Tabs.push_back(std::move(tab));
            }
        }
    }
}
