/*
 * Gives a switch its merge ports as the node's port table and starts its read or verify exchange.
 * AddMergePorts creates the ports, then CreatePortTable collects them again through the property
 * names of their category.
 */
#include "common/PoltraObjects/poVRKSwitchBase.h"

#include "common/CustomProperties/poOutputPortProperty.h"

using namespace poNodeProtocol;

wxIMPLEMENT_ABSTRACT_CLASS(poVRKSwitchBase, poVRKNode);

// Set the generation before this call: each port is initialised with the value GetGeneration
// returns here.
void poVRKSwitchBase::AddMergePorts()
{
    m_MergeCategory.Init(this, "Merge");
    AddProperty(&m_MergeCategory);
    for (int i = 0; i < kMergePorts; ++i)
    {
        poOutputPortProperty* port = new poOutputPortProperty;
        port->Init(this, wxString::Format("Merge %d", i + 1), wxPG_LABEL, GetGeneration(),
                   luPROPERTY_NOTIFY_OWNER, true);
        port->SetRdmMode(-1);
        m_OwnedPorts.push_back(port);
        AddProperty(port);
    }
    CreatePortTable();
}

void poVRKSwitchBase::CreatePortTable()
{
    m_Ports.clear();
    for (const wxString& name : GetPropertyNames("Merge"))
    {
        if (poBasePortProperty* port = dynamic_cast<poBasePortProperty*>(FindProperty(name)))
            m_Ports.push_back(port);
    }
}

void poVRKSwitchBase::SendSwitchRead(int kind)
{
    // The exchange state is set before the request goes out, so that an answer meets the right
    // kind and step.
    m_PendingKind = kind;
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
    uint8_t message[kHeaderSize] = {};
    PutU16(message + 6, NODE_OP_READ_SWITCH);
    SendRequest(message, sizeof(message));
}

bool poVRKSwitchBase::ShouldRetryOnTimeout() const
{
    // A read waiting in poSTEP_PORTS at index 0 is not repeated; at index 1 it is.
    return !(m_Step == poSTEP_PORTS && m_PortIndex == 0 &&
             (m_PendingKind == poEXCHANGE_READ || m_PendingKind == poEXCHANGE_VERIFY));
}

void poVRKSwitchBase::OnPortData(const uint8_t* answer, size_t length, uint32_t)
{
    // The merge ports' monitors record no sender.
    poVRKNode::OnPortData(answer, length, 0);
}
