#include "common/CustomProperties/Port/poPortWindowHooks.h"

std::function<bool(wxWeakRef<wxDialog>&, wxWindow*, poBasePortProperty*, poOutputSettings&, int)>
    poPortWindowHooks::s_OpenSoftpatch;
std::function<void(wxWeakRef<wxDialog>&)> poPortWindowHooks::s_CloseSoftpatch;
std::function<void(wxWeakRef<wxDialog>&)> poPortWindowHooks::s_RefreshSoftpatch;
std::function<bool(luProperty*, wxWindow*, std::vector<poPortUniverse>&)> poPortWindowHooks::s_EditArtNetFilter;

void poPortWindowHooks::CloseSoftpatch(wxWeakRef<wxDialog>& holder)
{
    if (s_CloseSoftpatch)
    {
        s_CloseSoftpatch(holder);
        return;
    }
    if (wxDialog* dialog = holder.get())
        dialog->Destroy();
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
