#pragma once

#include <wx/dialog.h>
#include <wx/list.h>

// The modeless dialogs kept by one owner, in the order they were added. The
// list never deletes the dialogs it holds.
WX_DECLARE_LIST(wxDialog, luDialogList);
