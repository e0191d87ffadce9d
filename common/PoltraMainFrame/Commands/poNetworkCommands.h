#pragma once

#include <cstdint>
#include <map>

class poArtNetRdmEvent;
class poArtPollReplyEvent;
class poMainFrame;
class poRequestUniverseEvent;
class wxCommandEvent;

// The main frame's network commands and the network events that reach it:
// detecting sACN universes, programming the changed nodes, synchronising
// with another computer, universes requested by the receive threads, the
// Art-Net poll replies and RDM packets, and following the host's interfaces.
class poNetworkCommands
{
public:
    explicit poNetworkCommands(poMainFrame& frame);

    // Binds the commands (menu items and tool buttons) and the events on
    // the frame.
    void Bind();

    // Reads the host's interfaces; when they or the broadcast targets
    // changed, the network items are shown again and the sACN groups of
    // the show's universes joined again.
    void CheckNetworkInterfaces();

    // "Scan Network": ten query passes of the firmware updater, said in
    // the log with the addresses asked; a busy updater starts nothing and
    // the log says why.
    void ScanNetwork();
    // The main timer's tick: once the scan ended, the log names the nodes
    // that answered it, or says that none did.
    void OnTick();

private:
    void OnDetectSacnUniverses(wxCommandEvent& event);
    // Programs every node with unsent changes (nothing for a read-only show).
    void OnUpdateNetworkItems(wxCommandEvent& event);
    void OnSynchronizeShowFile(wxCommandEvent& event);
    void OnSynchronizeFixtureLibrary(wxCommandEvent& event);
    void OnRequestUniverse(poRequestUniverseEvent& event);
    void OnArtPollReply(poArtPollReplyEvent& event);
    void OnArtNetRdm(poArtNetRdmEvent& event);

    poMainFrame& m_Frame;
    bool m_ScanRunning = false;
    // The updater's answer counts when the scan started.
    std::map<uint32_t, unsigned> m_AnswersBeforeScan;
};
