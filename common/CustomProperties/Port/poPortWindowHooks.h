#pragma once

#include "Library/Hooks/luHook.h"

#include <vector>

#include <wx/dialog.h>
#include <wx/weakref.h>

class luProperty;
class poBasePortProperty;
class poOutputSettings;
struct poPortUniverse;
class wxWindow;

// The windows a port opens from its grid rows: the softpatch editor of an
// output port and the Art-Net filter of a switch port. The ports are model
// code and know no dialog; the dialogs install these services when the
// program (or a test) starts. A service that is not installed opens
// nothing and answers false. GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poPortWindowHooks
{
public:
    // Opens the editor the port's mode and generation call for, after the
    // one held in holder is destroyed; holder gets the new one. False when
    // the mode or generation has no editor.
    static luHook<bool(wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                       poOutputSettings& settings, int generation)>
        s_OpenSoftpatch;
    // Destroys the editor a port holds (the port is going).
    static luHook<void(wxWeakRef<wxDialog>& holder)> s_CloseSoftpatch;
    // Lets the editor a port holds show the port's values again.
    static luHook<void(wxWeakRef<wxDialog>& holder)> s_RefreshSoftpatch;
    // Edits a switch port's Art-Net filter list (one undo step).
    static luHook<bool(luProperty* port, wxWindow* parent, std::vector<poPortUniverse>& universes)>
        s_EditArtNetFilter;

    // The editor a port holds is destroyed; without a service nothing can
    // have been opened, but a window held anyway is still destroyed.
    static void CloseSoftpatch(wxWeakRef<wxDialog>& holder);
    static void RefreshSoftpatch(wxWeakRef<wxDialog>& holder);
    static bool OpenSoftpatch(wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                              poOutputSettings& settings, int generation);
    static bool EditArtNetFilter(luProperty* port, wxWindow* parent, std::vector<poPortUniverse>& universes);
};
