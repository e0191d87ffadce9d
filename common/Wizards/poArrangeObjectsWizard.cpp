/*
 * Collects, page by page, the choices for arranging a selection and leaves them in the public
 * members. CreatePage gets the id of the page before and returns the next one, and each page is
 * handed a pointer to the member that holds its choice. The arrange type decides the route after
 * the snap page: an array asks for width and then alignment, a line for alignment alone, a circle
 * for direction alone.
 */
#include "common/Wizards/poArrangeObjectsWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"

#include <wx/intl.h>

namespace
{
wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString list;
    for (const char* text : texts)
        list.Add(wxGetTranslation(text));
    return list;
}
} // namespace

poArrangeObjectsWizard::poArrangeObjectsWizard(wxWindow* parent)
    : luWizard(parent, _("Arrange"), wxBitmap(GetWizardXpm()))
{
    SetTitle(_("Arrange Selected Objects"));
    SetPageSize(wxSize(400, -1));
}

luWizardPage* poArrangeObjectsWizard::CreatePage(int afterId, luWizardPage* previous)
{
    switch (afterId)
    {
    case StartId:
        m_ArrangeType = 0;
        return new luWizardPageRadio(this, TypePageId, previous, &m_ArrangeType, _("Arrange Types"),
                                     Texts({"Array", "Line", "Circel"}), _("Arrange Types"));
    case TypePageId:
        // A set of bits in list order: 1 ticks only the first entry, 3 would tick both.
        m_SnapOptions = 1;
        return new luWizardPageCheckListBox(this, SnapPageId, previous, &m_SnapOptions, _("Snap to grid options"),
                                            Texts({"Snap Selectors to Grid", "Snap Objects to Grid"}),
                                            _("Snap to grid options"));
    case SnapPageId:
        // Both are reset before the branch, so a route that skips their pages still ends with
        // defaults: a line leaves with width 10 and direction 0.
        m_ArrayWidth = 10;
        m_Direction = 0;
        if (m_ArrangeType == 0)
            return new luWizardPageSpinCtrl(this, WidthPageId, previous, &m_ArrayWidth, _("Array Width"), 1, 40,
                                            _("Array Width"));
        if (m_ArrangeType == 2)
            return new luWizardPageRadio(this, DirectionPageId, previous, &m_Direction, _("Direction"),
                                         Texts({"Clock Wise", "Counter Clock Wise"}), _("Direction"));
        // Only type 1, the line, is left here.
        m_AlignMode = 1;
        return new luWizardPageRadio(this, AlignPageId, previous, &m_AlignMode, _("Align mode"),
                                     Texts({"Distribute", "Align"}), _("Align mode"));
    case WidthPageId:
        m_AlignMode = 1;
        return new luWizardPageRadio(this, AlignPageId, previous, &m_AlignMode, _("Align mode"),
                                     Texts({"Distribute", "Align"}), _("Align mode"));
    // Nothing follows the direction or align page.
    default: return nullptr;
    }
}
