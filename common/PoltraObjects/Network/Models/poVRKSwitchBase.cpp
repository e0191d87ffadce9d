/*
 * Runs the read and verify conversation with a switch and draws its plan-view body. A request of
 * bare header size fetches the switch configuration, and its answer goes to the derived class's
 * hooks while the exchange is at the node-info step. Once the derived class moves the step on to
 * the ports, later answers go to the node's read-back handling instead. The link states kept here
 * are filled by the derived classes and feed both the marks and the redraw stamp.
 */
#include "common/PoltraObjects/Network/Models/poVRKSwitchBase.h"

#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Network/poSwitchDrawing.h"

using namespace poNodeProtocol;

wxIMPLEMENT_ABSTRACT_CLASS(poVRKSwitchBase, poVRKNodeV2);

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
    // Starts from an empty table, so a second call rebuilds it instead of listing ports twice.
    // Names that do not lead to a port property are skipped, which keeps null pointers out of the
    // table.
    m_Ports.clear();
    for (const wxString& name : GetPropertyNames("Merge"))
    {
        if (poBasePortProperty* port = dynamic_cast<poBasePortProperty*>(FindProperty(name)))
            m_Ports.push_back(port);
    }
}

uint8_t poVRKSwitchBase::GetLinkState(int index) const
{
    return index >= 0 && index < kSwitchPorts ? m_LinkStates[index] : 0;
}

uint16_t poVRKSwitchBase::GetLittle(const uint8_t* at)
{
    // The low byte comes first: 0x2C, 0x01 gives 0x012C, which is 300.
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// ---------------------------------------------------------------------------
// Exchanges

void poVRKSwitchBase::ReadConfiguration()
{
    if (!DeferReadBack(poEXCHANGE_READ))
        SendSwitchRead(poEXCHANGE_READ);
}

void poVRKSwitchBase::VerifyConfiguration()
{
    if (!DeferReadBack(poEXCHANGE_VERIFY))
        SendSwitchRead(poEXCHANGE_VERIFY);
}

void poVRKSwitchBase::SendSwitchRead(int kind)
{
    // The kind is set before the request goes out, because the answer and time-out handling both
    // depend on it.
    m_Exchange.Begin(kind);
    uint8_t message[kHeaderSize] = {};
    PutU16(message + 6, NODE_OP_READ_SWITCH);
    SendRequest(message, sizeof(message));
}

void poVRKSwitchBase::SendSwitchWrite(uint8_t* message, size_t size)
{
    m_Exchange.BeginWrite();
    SendRequest(message, size);
}

void poVRKSwitchBase::OnReadReply(const uint8_t* answer, size_t length)
{
    if (GetStep() != poSTEP_NODE_INFO)
    {
        OnReadBackReply(answer, length, false);
        return;
    }
    OnSwitchConfigRead(answer, length);
}

void poVRKSwitchBase::OnVerifyReply(const uint8_t* answer, size_t length)
{
    if (GetStep() != poSTEP_NODE_INFO)
    {
        OnReadBackReply(answer, length, true);
        return;
    }
    // An answer too short to compare is not one (the request is repeated).
    if (length < GetConfigMinimum())
        return;
    // A difference ends the verify here, before a merge port is asked for.
    if (!MatchesSwitchConfig(answer, length))
    {
        FinishVerify(false, false);
        return;
    }
    OnSwitchConfigVerified();
}

bool poVRKSwitchBase::ShouldRetryOnTimeout() const
{
    // Only port index 0 of a read or verify gives up. Indexes 1 to 3, the node-info step and
    // writes still repeat their request.
    return !(GetStep() == poSTEP_PORTS && GetPortIndex() == 0 &&
             (GetPendingKind() == poEXCHANGE_READ || GetPendingKind() == poEXCHANGE_VERIFY));
}

void poVRKSwitchBase::OnPortData(const uint8_t* answer, size_t length, uint32_t)
{
    // The merge ports' monitors record no sender.
    poVRKNode::OnPortData(answer, length, 0);
}

// ---------------------------------------------------------------------------
// Plan view

void poVRKSwitchBase::DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra)
{
    // A null context also takes this way, so the drawing below can use gc unchecked.
    if (!gc || scale >= kLampScale)
    {
        poNetworkItem::DrawObjectDetails(gc, scale, extra);
        return;
    }
    wxColour marks[kSwitchPorts];
    for (int k = 0; k < kSwitchPorts; ++k)
        marks[k] = GetLinkColour(k);
    poSwitchDrawing::DrawBody(gc, m_Status, m_Color.GetValue(), marks, kSwitchPorts);
    if (scale < kNameScale)
        DrawName(gc);
}

uint64_t poVRKSwitchBase::GetDrawnState(float scale, int extra) const
{
    const uint64_t stamp = poVRKNodeV2::GetDrawnState(scale, extra);
    if (scale >= kLampScale)
        return stamp;
    // Below kLampScale the marks are drawn, so a changed link state must change the stamp. At
    // larger scales the marks are absent and the states are left out.
    return MixDrawnState(stamp, m_LinkStates, kSwitchPorts);
}
