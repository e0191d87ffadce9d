/*
 * Gives a numbered object its undo controller, grid and element name first, then adds its leading
 * properties in one fixed order.
 */
#include "common/PoltraObjects/Show/poShowObjectIdentity.h"

#include "common/Program/poGlobals.h"

void poShowObjectIdentity::Build(luObjectWithProperties* owner, const Kind& kind, const wxString& name)
{
    owner->SetUndoController(g_UndoController);
    owner->SetPropertyGrid(g_PropertyGrid);
    owner->SetXmlName(kind.m_Type);

    m_GenericCategory.Init(owner, "Generic");
    owner->AddProperty(&m_GenericCategory);
    m_Id.Init(owner, "ID", wxPG_LABEL, kIdFlags, 1);
    m_Id.SetRange(1, kind.m_MaxId);
    m_Id.SetPool(g_Pool);
    owner->AddProperty(&m_Id);
    // wxPG_LABEL made the label the name too; this sets the kind's own key and leaves the label.
    m_Id.SetName(kind.m_IdKey);
    m_Name.Init(owner, "Name", wxPG_LABEL, kind.m_NameFlags, name);
    owner->AddProperty(&m_Name);
    m_Description.Init(owner, "Description", wxPG_LABEL, luPROPERTY_READONLY, kind.m_Type);
    owner->AddProperty(&m_Description);
}
