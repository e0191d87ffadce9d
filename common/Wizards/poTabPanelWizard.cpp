/*
 * Gives the wizard its title and prepares its two text properties; the tab name starts as a
 * translated "New tab", while the default filter keeps what Init gives it.
 */
#include "common/Wizards/poTabPanelWizard.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/intl.h>

poTabPanelWizard::poTabPanelWizard(wxWindow* parent)
    : luWizard(parent, _("Create new tab"), wxBitmap(GetWizardXpm()))
{
    m_TabName.Init(nullptr, "Tab Name");
    m_TabName.AssignValue(_("New tab"));
    m_DefaultFilter.Init(nullptr, "Default filter");
}

poTabPanelWizard::~poTabPanelWizard() = default;

luWizardPage* poTabPanelWizard::CreatePage(int, luWizardPage*)
{
    return nullptr;
}

wxWindow* poTabPanelWizard::CreateView(wxWindow*)
{
    return nullptr;
}
