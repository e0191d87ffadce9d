#pragma once

#include "common/Views/poAlertSound.h"

#include <wx/sound.h>
#include <wx/string.h>

// An alert sound read once from a wave file and played asynchronously by
// the platform's sound facility.
class poWaveSound : public poAlertSound
{
public:
    // A missing file gives a silent sound without a word; a file that is
    // there but cannot be read says so on the console.
    explicit poWaveSound(const wxString& path);

    bool IsLoaded() const override { return m_Loaded; }
    void Play() override;

private:
    wxSound m_Sound;
    bool m_Loaded = false;
};
