#pragma once

#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/RDM/poRdmManSpecificLibrary.h"
#include "common/RDM/poRdmManSpecificLoader.h"
#include "tests/support/luTemporaryFolder.h"

#include <cstring>
#include <memory>
#include <vector>

// RDM devices behind a real node on loopback whose simulated responders
// (manufacturer 0x4C53 = 19539) declare manufacturer-specific PIDs, with a
// small PID library for that manufacturer and a profile path in a
// temporary folder. Shared by the profile handler's and the RDM dialogs'
// tests.
struct poRdmManSpecificHarness : poNetworkItemFixture, poRdmNodeHarness
{
    using R = luSimRdmResponder;
    using poRdmNodeHarness::Run;

    static constexpr uint64_t kFirst = 0x4C5300000001ull;
    static constexpr uint64_t kSecond = 0x4C5300000002ull;
    static constexpr uint64_t kThird = 0x4C5300000003ull;

    // The library: 0x8010 a labelled mode read without data and set by a
    // BOOL; 0x8011 a level read for a channel the GET carries, set as a
    // UINT16 and a UINT8; 0x8013 two UINT8 values.
    static constexpr const char* kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<ManufacturerPIDs version="1.0">
  <Manufacturer ID="19539" Name="Sim Maker">
    <PID Value="32784" Name="FAN_MODE">
      <GetRequest/>
      <GetResponse>
        <Field Type="UINT8" Name="MODE"><Label Value="0" Name="OFF"/><Label Value="1" Name="ON"/></Field>
      </GetResponse>
      <SetRequest><Field Type="BOOL" Name="ENABLED"/></SetRequest>
    </PID>
    <PID Value="32785" Name="CHANNEL_LEVEL">
      <GetRequest><Field Type="UINT8" Name="CHANNEL"><Range Min="1" Max="16"/></Field></GetRequest>
      <GetResponse><Field Type="UINT16" Name="LEVEL"/></GetResponse>
      <SetRequest><Field Type="UINT16" Name="LEVEL"/><Field Type="UINT8" Name="CHANNEL"/></SetRequest>
    </PID>
    <PID Value="32787" Name="PAIR">
      <GetRequest/>
      <GetResponse><Field Type="UINT8" Name="A"/><Field Type="UINT8" Name="B"/></GetResponse>
      <SetRequest><Field Type="UINT8" Name="A"/><Field Type="UINT8" Name="B"/></SetRequest>
    </PID>
  </Manufacturer>
</ManufacturerPIDs>
)";

    // A node whose RDM capability the test sets, as a node-information
    // answer would.
    struct RdmCapableNode : poVRKNode
    {
        void SwitchRdmOn() { ApplyRdmCapability(true); }
    };

    poRdmManSpecificHarness() : poRdmNodeHarness(m_Pool, new RdmCapableNode, 1), m_SavedPath(g_RdmFixtureProfilesLocation)
    {
        g_HighlightMode = false;
        static_cast<RdmCapableNode*>(m_Node)->SwitchRdmOn();
        poRdmLib::Get().SetManSpecificLibrary(std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary(
            [](int id, wxString* trace)
            { return poRdmManSpecificLoader::Parse(kLibrary, std::strlen(kLibrary), id, trace); })));
        g_RdmFixtureProfilesLocation = m_Folder.Path("profiles.rqv");
    }

    ~poRdmManSpecificHarness() override
    {
        // The devices and records go before the library their entries
        // point into.
        luProcessPendingEvents();
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
        poRdmLib::Get().ClearLibDevices();
        poRdmLib::Get().SetManSpecificLibrary(std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary));
        g_RdmFixtureProfilesLocation = m_SavedPath;
        g_HighlightMode = false;
    }

    static R::ManufacturerPid ManPid(uint16_t pid, uint8_t size, uint8_t type, uint8_t commandClass,
                                     const char* description, std::vector<uint8_t> value)
    {
        R::ManufacturerPid entry;
        entry.m_Pid = pid;
        entry.m_PdlSize = size;
        entry.m_DataType = type;
        entry.m_CommandClass = commandClass;
        entry.m_Minimum = 0;
        entry.m_Maximum = 65535;
        entry.m_Description = description;
        entry.m_Value = std::move(value);
        return entry;
    }

    // A fully equipped responder with the test's manufacturer-specific
    // PIDs: the three of the library, 0x8012 without library entry or
    // description, 0x8014 two unsigned words, 0x8015 a type beyond E1.20.
    R& AddRichResponder(uint64_t uid)
    {
        R& responder = AddResponder(uid);
        responder.EquipFully();
        responder.m_ManufacturerPids = {
            ManPid(0x8010, 1, 3, 3, "FAN_MODE", {0x01}),
            ManPid(0x8011, 3, 5, 3, "CHANNEL_LEVEL", {0x01, 0x02}),
            ManPid(0x8012, 1, 3, 3, "", {0x07}),
            ManPid(0x8013, 2, 3, 3, "PAIR", {0x05, 0x06}),
            ManPid(0x8014, 4, 5, 3, "DUAL_WORD", {0x01, 0x02, 0x03, 0x04}),
            ManPid(0x8015, 8, 0x80, 3, "SERIAL", {'A', 'B', 'C'}),
        };
        return responder;
    }

    void DiscoverAndLoad()
    {
        m_Node->StartRdmDiscovery(true);
        Run(poVRKNode::kRdmRefreshAfterControl + 100);
        RunUntilQuiet();
    }

    poRdmManSpecificPid* PidRecord(poRdmDevice* device, int pid)
    {
        poRdmLibDevice* model = device ? device->GetLibDevice() : nullptr;
        return model ? model->FindManSpecificPid(pid) : nullptr;
    }

    // The GET or SET requests of a PID a responder took, in order.
    static std::vector<R::Message> Taken(const R& responder, uint8_t commandClass, uint16_t pid)
    {
        return responder.Taken(commandClass, pid);
    }

    luTemporaryFolder m_Folder;
    wxString m_SavedPath;
};
