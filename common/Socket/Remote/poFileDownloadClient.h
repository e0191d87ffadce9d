#pragma once

#include <cstdint>

class wxWindow;

// The download half of the file server: learns servers from their
// announcements and fetches a show file or a fixture library from one.
// GUI thread.
class poFileDownloadClient
{
public:
    explicit poFileDownloadClient(wxWindow* frame, uint16_t serverPort = 3009);
    ~poFileDownloadClient();

    // An announcement arrived from senderIp (IPv4, first octet in the high
    // byte). Own addresses and unreachable hosts are ignored here.
    void OnAnnouncement(uint32_t senderIp);
    // Called after the announcements of each tick, only while not paused.
    void Tick(int elapsedMs);

    bool SynchronizeFixtureLibrary();
    bool SynchronizeShowFile();

    int GetState() const;
    void ShutDown();

private:
    wxWindow* m_Frame;
    uint16_t m_ServerPort;
};
