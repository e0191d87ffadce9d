/*
 * Keeps the port code free of dialogs by passing each window request to an installed hook, testing
 * the hook first so that an empty one is not called.
 */
#include "common/CustomProperties/Port/poPortWindowHooks.h"

luDEFINE_HOOK(poPortWindowHooks, s_OpenSoftpatch);
luDEFINE_HOOK(poPortWindowHooks, s_CloseSoftpatch);
luDEFINE_HOOK(poPortWindowHooks, s_RefreshSoftpatch);
luDEFINE_HOOK(poPortWindowHooks, s_EditArtNetFilter);

void poPortWindowHooks::CloseSoftpatch(wxWeakRef<wxDialog>& holder)
{
    if (s_CloseSoftpatch)
    {
        // The hook takes over completely: the fallback below is skipped, so clearing the holder is
        // left to it.
        s_CloseSoftpatch(holder);
        return;
    }
    if (wxDialog* dialog = holder.get())
        dialog->Destroy();
    // Destroy() on a top-level window only queues the deletion, so the weak reference would still
    // give the dying dialog until idle time.
    holder = nullptr;
}

void poPortWindowHooks::RefreshSoftpatch(wxWeakRef<wxDialog>& holder)
{
    if (s_RefreshSoftpatch)
        s_RefreshSoftpatch(holder);
}

bool poPortWindowHooks::OpenSoftpatch(wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                                      poOutputSettings& settings, int generation)
{
    return s_OpenSoftpatch && s_OpenSoftpatch(holder, parent, port, settings, generation);
}

bool poPortWindowHooks::EditArtNetFilter(luProperty* port, wxWindow* parent, std::vector<poPortUniverse>& universes)
{
    return s_EditArtNetFilter && s_EditArtNetFilter(port, parent, universes);
}
