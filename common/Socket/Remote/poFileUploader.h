#pragma once

class wxWindow;

// The file server and client of the companion tool. For now it only holds
// its pause flag, which the main frame sets while communication is paused;
// it neither announces nor serves, and the two synchronisations ask
// nobody. GUI thread.
class poFileUploader
{
public:
    static constexpr int kAnnouncePort = 24583;
    static constexpr int kServerPort = 3009;

    poFileUploader(wxWindow* frame, int id);

    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    int GetId() const { return m_Id; }

    // Ask a file server on the network for its show file or its fixture
    // library; false while nothing was asked.
    bool SynchronizeShowFile();
    bool SynchronizeFixtureLibrary();

private:
    wxWindow* m_Frame;
    int m_Id;
    bool m_Paused = false;
};
