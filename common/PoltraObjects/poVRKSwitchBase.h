#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "common/PoltraObjects/poVRKNode.h"

// What the maker's switches share beside the node: four DMX merge ports
// ("Merge" category) as the node's port table, the switch read request
// that starts a read or a verify, the time-out rule of the first merge
// port (older firmware has none: the exchange ends without repeating it),
// and live levels that record no sender.
class poVRKSwitchBase : public poVRKNode
{
public:
    static constexpr int kMergePorts = 4;

    poVRKSwitchBase() = default;

    void CreatePortTable() override;

protected:
    // Adds the "Merge" category and the merge ports of the switch's
    // generation, then tables them.
    void AddMergePorts();
    // Starts a read or verify (kind) with NODE_OP_READ_SWITCH.
    void SendSwitchRead(int kind);
    bool ShouldRetryOnTimeout() const override;
    void OnPortData(const uint8_t* answer, size_t length, uint32_t sender) override;

    luCategoryProperty m_MergeCategory;

private:
    wxDECLARE_ABSTRACT_CLASS(poVRKSwitchBase);
};
