#pragma once

// The RDM commands that work on every device of the show pool at once
// (the device's context menu and the main frame's RDM menu call them).
// GUI thread only.
class poRdmDeviceCommands
{
public:
    // Every online node with RDM on discovers its RDM devices again (full
    // or additional), and, while RDM is on, every other maker's Art-Net
    // device is asked for its table of RDM devices; with flush the pool's
    // RDM devices and the model records go first. The log names each node
    // and device asked, or says that there was none.
    static void StartDiscovery(bool full, bool flush);
    // Devices whose lifetime ran out leave the network items' tables and
    // the pool, and are deleted.
    static void PurgeLostDevices();
    // Every device lets go of its fixture (unforced: SaveRDMMatch may keep
    // the fixture's stored UID).
    static void UnlinkAllFixtures();
    // The selected devices (all when none is selected) read their values
    // again; the model record of the first one that can is read anew.
    static void RefreshProperties();
};
