#include "common/Socket/Remote/poFileDownloadClient.h"

poFileDownloadClient::poFileDownloadClient(wxWindow* frame, uint16_t serverPort)
    : m_Frame(frame), m_ServerPort(serverPort)
{
}

poFileDownloadClient::~poFileDownloadClient() = default;

void poFileDownloadClient::OnAnnouncement(uint32_t) {}

void poFileDownloadClient::Tick(int) {}

bool poFileDownloadClient::SynchronizeFixtureLibrary()
{
    return false;
}

bool poFileDownloadClient::SynchronizeShowFile()
{
    return false;
}

int poFileDownloadClient::GetState() const
{
    return 0;
}

void poFileDownloadClient::ShutDown() {}
