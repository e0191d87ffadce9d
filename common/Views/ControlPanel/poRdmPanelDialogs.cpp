#include "common/Views/ControlPanel/poRdmPanelDialogs.h"

poRdmPanelDialogs& poRdmPanelDialogs::Get()
{
    static poRdmPanelDialogs dialogs;
    return dialogs;
}
