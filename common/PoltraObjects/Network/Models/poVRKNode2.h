#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV1.h"

// The maker's two-port node of the first generation. It is asked for each
// port's input and output apart (port 1 input, port 2 input, port 1
// output, port 2 output), programs its two ports without softpatch blocks,
// and takes whole-node settings on Art-Net universes only.
class poVRKNode2 : public poVRKNodeV1
{
public:
    poVRKNode2();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

protected:
    void OnReadReply(const uint8_t* answer, size_t length) override;
    void OnVerifyReply(const uint8_t* answer, size_t length) override;
    void OnProgramReply(const uint8_t* answer, size_t length) override;
    void SendReadPort(int request) override;

private:
    static int PortOf(int request) { return request % 2; }

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode2);
};
