#include "common/Socket/Remote/poFileUploader.h"

poFileUploader::poFileUploader(wxWindow* frame, int id) : m_Frame(frame), m_Id(id) {}

bool poFileUploader::SynchronizeShowFile()
{
    return false;
}

bool poFileUploader::SynchronizeFixtureLibrary()
{
    return false;
}
