/*
 * Handles the network commands of the frame, passes received events on, and reports the result of
 * a network scan. Incoming events go to the frame's store of received data instead of being worked
 * on here. A scan runs over several calls: ScanNetwork remembers the answers known so far and
 * starts the updater, and OnTick, which has to be called repeatedly, notices the end and logs
 * which nodes answered since. The frame's helper objects are reached through pointers that are
 * tested before use.
 */
#include "common/PoltraMainFrame/Commands/poNetworkCommands.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/Dialogs/Network/posACNDetection.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraMainFrame/Commands/poReceivedData.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetRdmEvent.h"
#include "common/Socket/Dmx/poArtPollReplyEvent.h"
#include "common/Socket/Remote/poFileUploader.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

#include <set>
#include <vector>

poNetworkCommands::poNetworkCommands(poMainFrame& frame) : m_Frame(frame) {}

void poNetworkCommands::Bind()
{
    // The handlers are bound to this object by plain pointer, so it must live as long as the frame
    // can deliver these events.
    m_Frame.Bind(wxEVT_MENU, &poNetworkCommands::OnDetectSacnUniverses, this, poID_DETECT_SACN_UNIVERSES);
    m_Frame.Bind(wxEVT_MENU, &poNetworkCommands::OnUpdateNetworkItems, this, poID_UPDATE_NETWORK_ITEMS);
    m_Frame.Bind(wxEVT_MENU, &poNetworkCommands::OnSynchronizeShowFile, this, poID_SYNCHRONIZE_SHOW_FILE);
    m_Frame.Bind(wxEVT_MENU, &poNetworkCommands::OnSynchronizeFixtureLibrary, this,
                 poID_SYNCHRONIZE_FIXTURE_LIBRARY);
    // The same two commands as tool-bar buttons.
    m_Frame.Bind(wxEVT_BUTTON, &poNetworkCommands::OnUpdateNetworkItems, this, poID_UPDATE_NETWORK_ITEMS);
    m_Frame.Bind(wxEVT_BUTTON, &poNetworkCommands::OnDetectSacnUniverses, this, poID_DETECT_SACN_UNIVERSES);
    m_Frame.Bind(poEVT_REQUEST_UNIVERSE, &poNetworkCommands::OnRequestUniverse, this);
    m_Frame.Bind(poEVT_ARTPOLL_REPLY, &poNetworkCommands::OnArtPollReply, this);
    m_Frame.Bind(poEVT_ARTNET_RDM, &poNetworkCommands::OnArtNetRdm, this);
}

void poNetworkCommands::OnSynchronizeShowFile(wxCommandEvent&)
{
    if (m_Frame.m_FileUploader)
        m_Frame.m_FileUploader->SynchronizeShowFile();
}

void poNetworkCommands::OnSynchronizeFixtureLibrary(wxCommandEvent&)
{
    if (m_Frame.m_FileUploader)
        m_Frame.m_FileUploader->SynchronizeFixtureLibrary();
}

void poNetworkCommands::OnDetectSacnUniverses(wxCommandEvent&)
{
    if (m_Frame.m_SacnDetection)
        m_Frame.m_SacnDetection->ShowDetectionDialog();
}

void poNetworkCommands::OnUpdateNetworkItems(wxCommandEvent&)
{
    if (m_Frame.m_ReadOnlyShow)
    {
        // Silence would leave the user believing the nodes were programmed.
        if (g_Log)
            g_Log->AddEntry(_("The show is read-only: no network item was programmed"), nullptr, false);
        return;
    }
    poVRKNode::UpdateNetworkItems(g_Pool);
}

// Events posted one by one (by threads without an inbox) join the work
// that the receive threads handed over; while paused they are ignored.
void poNetworkCommands::OnRequestUniverse(poRequestUniverseEvent& event)
{
    if (g_CommunicationPaused || !g_Pool || !m_Frame.m_ReceivedData)
        return;
    m_Frame.m_ReceivedData->AddUniverseRequest(event.GetNumber(), event.GetUniverseType(), 0);
}

void poNetworkCommands::OnArtPollReply(poArtPollReplyEvent& event)
{
    if (g_CommunicationPaused || !m_Frame.m_ReceivedData)
        return;
    // The operation code is supplied here, so that a reply posted as an event enters the store as
    // a packet like the others.
    m_Frame.m_ReceivedData->AddPacket(poArtNetPacket::kOpPollReply, event.GetSender(), event.GetReply().data(),
                                      event.GetReply().size());
}

void poNetworkCommands::OnArtNetRdm(poArtNetRdmEvent& event)
{
    if (g_CommunicationPaused || !m_Frame.m_ReceivedData)
        return;
    const std::vector<uint8_t>& packet = event.GetPacket();
    // Unlike the poll reply above, this event carries its own operation code, which is passed on
    // unchanged.
    m_Frame.m_ReceivedData->AddPacket(event.GetOpCode(), event.GetSender(), packet.data(), packet.size());
}

void poNetworkCommands::CheckNetworkInterfaces()
{
    // The settings dialog is asked to update its interfaces even when there is no pool; the rest
    // runs only if it returns true and a pool exists.
    if (!m_Frame.m_SettingsDialog || !m_Frame.m_SettingsDialog->UpdateNetworkInterfaces() || !g_Pool)
        return;
    if (m_Frame.m_AcnSocket)
        m_Frame.m_AcnSocket->LocalInterfacesChanged();
    // A set keeps each universe number once and in ascending order: universes 5, 1 and 5 lead to a
    // single join of 1 and 5.
    std::set<int> numbers;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        // Network items are told of the update one by one, while universes are only collected here
        // and joined together after the walk.
        if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(object))
            item->Send(luEVT_OBJECT_UPDATED, nullptr, 0, wxEmptyString);
        else if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
            numbers.insert(static_cast<int>(universe->GetUniverseId()));
    }
    if (!numbers.empty() && m_Frame.m_SacnDetection)
        m_Frame.m_SacnDetection->JoinUniverses(std::vector<int>(numbers.begin(), numbers.end()), false);
}

void poNetworkCommands::ScanNetwork()
{
    poUpdateSocket& updater = m_Frame.m_UpdateSocket;
    // A busy updater is left alone. Returning here also keeps the remembered answers and the
    // running flag of an earlier scan untouched.
    if (updater.IsBusy())
    {
        if (g_Log)
            g_Log->AddEntry(
                wxString::Format(_("Scan Network did not start: the firmware updater is busy (%s)"),
                                 updater.GetStatusText()),
                nullptr, true);
        return;
    }
    // This must be taken before the scan starts. Otherwise early answers would already be in it,
    // and OnTick would leave those nodes out of its report.
    m_AnswersBeforeScan = updater.GetScanAnswers();
    updater.StartScan(10);
    m_ScanRunning = true;
    // The text only names the targets for the log; the scan itself has already been started above.
    wxString targets = luIpv4Address::ToText(poUpdateSocket::kWideBroadcast);
    for (uint32_t broadcast : m_Frame.GetInterfaceBroadcasts())
        targets += ", " + luIpv4Address::ToText(broadcast);
    if (g_Log)
        g_Log->AddEntry(wxString::Format(_("Scan Network asks %s for nodes"), targets), nullptr, false);
}

void poNetworkCommands::OnTick()
{
    // Returns at once unless a scan started by ScanNetwork has just left the scanning state, so
    // calling this often costs little.
    if (!m_ScanRunning || m_Frame.m_UpdateSocket.GetState() == poUpdateSocket::UPDATE_SCANNING)
        return;
    // Cleared first, so that each scan is reported once and later ticks do nothing.
    m_ScanRunning = false;
    wxString found;
    int count = 0;
    for (const auto& answers : m_Frame.m_UpdateSocket.GetScanAnswers())
    {
        const auto before = m_AnswersBeforeScan.find(answers.first);
        // The updater's answers may include earlier ones, so a node counts only if its value has
        // grown. With 2 before, 2 now is skipped and 3 now is counted; an address not seen before
        // always counts.
        if (before != m_AnswersBeforeScan.end() && before->second >= answers.second)
            continue;
        ++count;
        const poVRKNode* node = poUpdateSocket::FindNodeByIp(answers.first);
        const wxString address = luIpv4Address::ToText(answers.first);
        // A node known by its address is shown by name with the address in brackets, any other by
        // the address alone. The comma goes in only from the second entry on.
        found += (found.empty() ? "" : ", ") + (node ? node->GetName() + " (" + address + ")" : address);
    }
    // The remembered answers are dropped even when there is no log to write to.
    m_AnswersBeforeScan.clear();
    if (!g_Log)
        return;
    if (count == 0)
        g_Log->AddEntry(_("Scan Network found no node"), nullptr, false);
    else
        g_Log->AddEntry(wxString::Format(wxPLURAL("Scan Network found %d node: %s",
                                                  "Scan Network found %d nodes: %s", count),
                                         count, found),
                        nullptr, false);
}
