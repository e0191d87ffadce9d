/*
 * Generates the member code behind the typed list of dialogs.
 */
#include "Library/Dialogs/luDialogList.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(luDialogList);
