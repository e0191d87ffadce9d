#include "common/Views/poWaveSound.h"

#include "Library/object/luTrace.h"

#include <wx/filename.h>
#include <wx/log.h>

poWaveSound::poWaveSound(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return;
    // The toolkit would open a message box of its own for a broken file.
    wxLogNull quiet;
    m_Loaded = m_Sound.Create(path) && m_Sound.IsOk();
    if (!m_Loaded)
        luTrace("Sound not loaded..\n");
}

void poWaveSound::Play()
{
    // A machine without a sound device stays silent, without a box.
    wxLogNull quiet;
    if (m_Loaded)
        m_Sound.Play(wxSOUND_ASYNC);
}
