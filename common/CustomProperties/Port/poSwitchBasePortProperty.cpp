/*
 * Carries the mode and Art-Net filter list of a switch port into and out of its undo copy, each
 * time after the base port's data, and hands the button event to the filter dialog.
 */
#include "common/CustomProperties/Port/poSwitchBasePortProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Port/poPortWindowHooks.h"

#include <wx/string.h>

bool poSwitchBasePortProperty::OnEvent(luPropertyGrid* grid, wxWindow*, wxEvent&)
{
    return poPortWindowHooks::EditArtNetFilter(this, grid, m_ArtNetUniverses);
}

void poSwitchBasePortProperty::CloneSwitchValues(poSwitchBasePortValue& copy) const
{
    ClonePortValues(copy);
    copy.m_Mode = m_Mode;
    copy.m_ArtNetUniverses = m_ArtNetUniverses;
}

void poSwitchBasePortProperty::RestoreSwitchValues(const poSwitchBasePortValue& copy)
{
    RestorePortValues(copy);
    m_Mode = copy.m_Mode;
    m_ArtNetUniverses = copy.m_ArtNetUniverses;
}

bool poSwitchBasePortProperty::IsLetter(const wxString& token, char letter)
{
    // Pass the letter in lower case: 'n' accepts "n" and "N", but not "no".
    return token.length() == 1 && (token[0] == letter || token[0] == wxToupper(letter));
}
