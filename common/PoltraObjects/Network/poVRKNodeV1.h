#pragma once

#include "common/PoltraObjects/Network/poVRKNode.h"

// The first generation of the maker's nodes: no lock, no backlight (the
// configuration carries 0 in both bytes), no password. Programming starts
// with the node configuration at once, without a log-in.
class poVRKNodeV1 : public poVRKNode
{
public:
    poVRKNodeV1();

    void ProgramConfiguration() override;
    // The node has no password: nothing is sent, nothing is shown.
    void ChangePassword(const wxString& oldPassword, const wxString& newPassword) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNodeV1);
};
