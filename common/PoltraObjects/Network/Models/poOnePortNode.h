#pragma once

#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

// The wire forms of the one-port nodes, on either generation: the node
// knows its port as port 1 and is asked for its input and its output
// configuration apart (two answers, both for the one port). Reading and
// verifying never ask for softpatch blocks; programming writes them.
template <typename Generation> class poOnePortNode : public Generation
{
protected:
    static int PortOf(int) { return 0; }

    void OnReadReply(const uint8_t* answer, size_t length) override
    {
        this->OnSplitReadBackReply(answer, length, false, 2, &PortOf, true);
    }
    void OnVerifyReply(const uint8_t* answer, size_t length) override
    {
        this->OnSplitReadBackReply(answer, length, true, 2, &PortOf, true);
    }
    // Request 0 asks the input (type 1), request 1 the output (type 2).
    void SendReadPort(int request) override
    {
        if (request == 0 || request == 1)
            this->SendReadPortAs(1, request + 1);
    }
    void SendReadSoftpatch(int portIndex, int block) override
    {
        if (portIndex == 0)
            Generation::SendReadSoftpatch(1, block);
    }
    void SendPortConfig(int portIndex) override
    {
        if (portIndex == 0)
            this->SendPortConfigAs(0, 1);
    }
    void SendSoftpatchBlock(int portIndex, int block) override
    {
        if (portIndex == 0)
            this->SendSoftpatchBlockAs(0, 1, block);
    }
};
