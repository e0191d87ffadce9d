#pragma once

#include "Library/object/luObjectQueue.h"
#include "common/PoltraObjects/Network/poArtNetRdmDevice.h"
#include "common/RDM/poRdmDeviceTable.h"
#include "common/RDM/poRdmTransportQueue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class luObjectWithProperties;
class poArtNetPacket;
class poNetworkItem;

// The RDM devices behind another maker's Art-Net gateway, for the network
// item that stands for the gateway: the devices its ArtTodData listed (in
// discovery order, each with the port-address that listed it), their
// sub-devices, found by UID without a walk (poRdmDeviceTable), and the
// transport that sends their requests as ArtRdm, one in flight. The program
// is the controller here: each request goes from g_RdmControllerUid with
// the next transaction number, by which its answer is known. The owner item
// gives the address the packets go to. GUI thread only.
class poArtNetRdmTable
{
public:
    explicit poArtNetRdmTable(poNetworkItem& owner);
    ~poArtNetRdmTable() { Release(); }
    poArtNetRdmTable(const poArtNetRdmTable&) = delete;
    poArtNetRdmTable& operator=(const poArtNetRdmTable&) = delete;

    // The devices stay in the show, but none reaches back to the owner any
    // more, and the table forgets them (the owner is going).
    void Release();
    // A parsed ArtTodData of the gateway: a device for each UID not known
    // yet, and the known ones (with their sub-devices) live on. The new
    // devices join the show pool within one bulk change. Returns how many
    // were made.
    int TakeTable(const poArtNetPacket& table, int portAddress);
    // An RDM message (from its sub-start code, length bytes, at least up to
    // the sub-device field) of an ArtRdm: it goes to the device with its
    // source UID and sub-device; the device awaited takes only the answer
    // with the transaction number of the request in flight. False when it
    // was dropped.
    bool TakeReply(const uint8_t* message, size_t length);
    // One tick of the transport.
    void Process(int elapsed);

    void AddSubDevice(poArtNetRdmDevice* device);
    // The port-address whose ArtTodData listed the device at index; -1.
    int GetPortAddress(size_t index) const;
    bool IsWaiting() const { return m_Transport.IsWaiting(); }
    // The index of the device with that 6-byte UID (wire order); -1 none.
    int FindUid(const uint8_t* uid) const;
    // Takes the devices whose lifetime ran out off the list and the queue;
    // they are not deleted here, but no longer point to the owner.
    void PurgeLost();
    // A device that goes away leaves the list and the request queue.
    void Remove(poArtNetRdmDevice* device);
    // A device with a request to send waits in the queue.
    bool Queue(poArtNetRdmDevice* device) { return m_Transport.Push(device); }
    size_t GetCount() const { return m_Devices.GetRootCount(); }
    size_t GetSubDeviceCount() const { return m_Devices.GetSubCount(); }
    // The show objects of every listed device.
    void CollectObjects(std::vector<luObjectWithProperties*>* devices) const;
    poArtNetRdmDevice* GetDevice(size_t index) const;
    int GetManufacturerId(size_t index) const;
    int64_t GetDeviceId(size_t index) const;
    const luObjectQueue& GetQueue() const { return m_Transport.GetQueue(); }

private:
    // The message as an ArtRdm to the port-address whose table listed the
    // device (a sub-device's root).
    void Send(const uint8_t* message, size_t length, poArtNetRdmDevice* device);

    poNetworkItem& m_Owner;
    poRdmDeviceTable<poArtNetRdmDevice> m_Devices;
    poRdmTransportQueue<poArtNetRdmDevice> m_Transport;
    // The transaction number of the next request.
    uint8_t m_Transaction = 1;
};
