#pragma once

// The RDM commands that work on every device of the show pool at once
// (the device's context menu and the main frame's RDM menu call them).
// GUI thread only.
class poRdmDeviceCommands
{
public:
    // Every node discovers its RDM devices again (full or additional);
    // with flush the pool's RDM devices and the model records go first.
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
