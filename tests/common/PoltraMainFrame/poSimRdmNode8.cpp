/*
 * Builds the pooled node step by step: identity and address, then the port macro, then pool
 * membership, and last the sender record and online status. Heard() can be called again later to
 * renew that record.
 */
#include "tests/common/PoltraMainFrame/poSimRdmNode8.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <gtest/gtest.h>

poSimRdmNode8* poSimRdmNode8::AddToPool(uint32_t address)
{
    poSimRdmNode8* node = new poSimRdmNode8;
    node->m_Address = address;
    node->SetName("Sim Node");
    node->GetIdProperty().SetValue(3);
    node->SetIpAddress(address);
    node->ApplyPortMacro(2, 1, poUNIVERSE_TYPE_ARTNET);
    // Checked before Add, while the node is still this function's to delete.
    if (!node->GetPort(0))
    {
        ADD_FAILURE() << "the port macro made no port A";
        delete node;
        return nullptr;
    }
    node->GetPort(0)->SetRdmMode(1);
    g_Pool->Add(node, true);
    node->Heard();
    node->SetStatus(poITEM_STATUS_ONLINE);
    return node;
}

void poSimRdmNode8::Heard()
{
    RecordSender(m_Address, "Sim Node", 0, 0);
}
