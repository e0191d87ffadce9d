#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV1.h"

// The maker's first-generation node with four inputs and four outputs
// (port indexes 0-3 and 4-7). The node numbers its inputs and its outputs
// each from 0; only the outputs have softpatch blocks. Whole-node settings
// take Art-Net universes only.
class poVRKNode4 : public poVRKNodeV1
{
public:
    poVRKNode4();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // An output switched to softpatch takes the place of its twin input,
    // which is disabled after the user was told.
    void OnPropertyChanged(const wxString& key) override;
    // Only the outputs take levels, numbered from 0 like the inputs.
    bool PrepareDmxMessage(int portIndex, uint8_t* message) override;

protected:
    void SendReadPort(int portIndex) override;
    void SendReadSoftpatch(int portIndex, int block) override;
    void SendPortConfig(int portIndex) override;
    void SendSoftpatchBlock(int portIndex, int block) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode4);
};
