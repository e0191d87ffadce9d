#pragma once

#include <cstddef>
#include <cstdint>

class poVRKNode;

// The RDM requests of a node: control messages and device-table refreshes
// walk the node's RDM-capable output ports one answer at a time, and the
// answers go to the ports. The requests travel beside the node's exchange
// and never replace its request. The node owns it and drives it from its
// tick and its answers. GUI thread only.
class poVRKNodeRdmSequence
{
public:
    // Milliseconds between two refreshes of the ports' RDM device tables,
    // and after a control answer until the tables are asked for.
    static constexpr int kRefreshInterval = 15000;
    static constexpr int kRefreshAfterControl = 500;
    // A port waits this long after the node refused an RDM request.
    static constexpr int kHoldOff = 100;
    // The cursor: no sequence runs, or a single-port control runs.
    static constexpr int kNoPort = -1;
    static constexpr int kSinglePort = -2;

    explicit poVRKNodeRdmSequence(poVRKNode& node) : m_Node(node) {}
    poVRKNodeRdmSequence(const poVRKNodeRdmSequence&) = delete;
    poVRKNodeRdmSequence& operator=(const poVRKNodeRdmSequence&) = delete;

    // RDM control (mode 0 off, 1 on, 3 full, 4 additional discovery) of one
    // port; nothing for a port outside the table, or for a mode other
    // than 0 while RDM is off program-wide.
    void SendControl(int mode, int portIndex);
    void SendDeviceListRequest(int portIndex);
    // An RDM answer the engine matched to an RDM request.
    void OnReply(const uint8_t* answer, size_t length);

    // The next port after the index whose RDM mode is on and that is an
    // output; -1 when none (-2 stays -2: a single-port request).
    int FindNextPort(int after) const;
    // A control message of the mode to every RDM port in turn, from the
    // first; false when the address is not on one of the host's networks.
    bool StartControlWalk(int mode);
    // Full (flush) or additional discovery on every RDM port; false when
    // nothing went out (RDM off, the node not online, no RDM port).
    bool StartDiscovery(bool flush);
    // One port only, no continuation.
    void SendPortControl(int mode, int portIndex);
    // Asks the first port with RDM control for its device table; the
    // answers walk on.
    void RefreshDevices();
    // After an exchange: RDM on again, port by port, when the node offers
    // it (and, unless told otherwise, RDM is not disabled program-wide).
    void SwitchOnAgain(bool followRdmMode);
    // The device tables are refreshed every kRefreshInterval.
    void OnTick(int milliseconds);

    void End() { m_PortCursor = kNoPort; }
    int GetPortCursor() const { return m_PortCursor; }
    int GetControlMode() const { return m_ControlMode; }
    int GetRefreshTime() const { return m_RefreshTime; }

private:
    poVRKNode& m_Node;
    int m_ControlMode = 0;
    int m_PortCursor = kNoPort;
    int m_RefreshTime = 0;
};
