#pragma once

#include "Library/Dialogs/luDialogManager.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "common/PoltraObjects/poNetworkItem.h"
#include "common/Socket/poNodeProtocol.h"
#include "common/Socket/poNodeRequestEngine.h"

#include <cstdint>
#include <functional>
#include <vector>

class poBasePortProperty;
class poNodeSender;

// Exchange kinds of a node (m_PendingKind).
enum poNodeExchange
{
    poEXCHANGE_NONE = 0,
    poEXCHANGE_READ = 1,
    poEXCHANGE_VERIFY = 2,
    poEXCHANGE_PROGRAM = 3,
    poEXCHANGE_PASSWORD = 4,
    poEXCHANGE_CONNECTION_TEST = 5,
};

// Steps inside an exchange (m_Step).
enum
{
    poSTEP_NODE_INFO = 0,
    poSTEP_PORTS = 1,
    poSTEP_LOGIN = 11,
};

// Window ids of the node's modeless dialogs.
enum
{
    poNODE_DIALOG_PASSWORD = 0,
    poNODE_DIALOG_DIFFERENCE = 1,
    poNODE_DIALOG_NOTICE = 2,
};

// One of the maker's nodes: a network item that speaks the node protocol.
// It adds the node's own settings (firmware text, lock, backlight,
// generation), its ports (properties of the category "Port"), a request
// engine and the exchanges that bring the device and the show together:
// read, verify (with the difference dialog), program (after a log-in),
// password change and the connection test. One request is outstanding at a
// time; each answer moves the exchange on by one request. RDM requests
// travel beside an exchange's request and never replace it.
//
// Requests go to the node sender installed with SetNodeSender (the
// node-protocol socket); time comes only from OnTick. GUI thread only.
class poVRKNode : public poNetworkItem
{
public:
    static constexpr int kEchoCount = 500;
    static constexpr int kEchoWait = 1000;

    poVRKNode();
    ~poVRKNode() override;

    // Where every node sends its requests (not owned; null sends nothing).
    static void SetNodeSender(poNodeSender* sender);
    static poNodeSender* GetNodeSender();
    // The clock of the connection test in milliseconds (tests replace it;
    // null restores the system's).
    static void SetClock(std::function<int64_t()> clock);

    // --- Network item ---
    bool SpeaksNodeProtocol() const override { return true; }
    void OnTick(int milliseconds) override;
    void UpdateStatus() override;
    void OnDetectedNew() override;
    void OnDetectedKnown() override;
    void OnLost() override;
    void OnBack() override;
    void OnPropertyChanged(const wxString& key) override;

    // --- Ports ---
    // Adds a port property of that kind (poPORT_KIND_...) after the "Port"
    // category and rebuilds the table; name is the port's fixed name
    // (wxPG_LABEL: the label).
    poBasePortProperty* AddPort(const wxString& label, int kind = 2, const wxString& name = wxPG_LABEL);
    // The ports of the category "Port" in order.
    void CreatePortTable();
    int GetPortCount() const { return static_cast<int>(m_Ports.size()); }
    poBasePortProperty* GetPort(int index) const;

    // --- Requests and answers ---
    // Frames and sends a request to the node's address; see the engine.
    bool SendRequest(uint8_t* message, size_t length, int timeout = poNodeRequestEngine::kTimeout);
    // Every node-protocol answer that the socket assigns to this node.
    virtual void HandleReply(const uint8_t* answer, size_t length, uint32_t sender);
    void SendIdentify();
    // RDM control (mode 0 off, 1 on, 3 full, 4 additional discovery) of one
    // port; nothing for a port outside the table, or for a mode other
    // than 0 while RDM is off program-wide.
    void SendRdmControl(int mode, int portIndex);
    void SendRdmDeviceListRequest(int portIndex);

    // --- Exchanges ---
    virtual void ReadConfiguration();
    virtual void VerifyConfiguration();
    virtual void ProgramConfiguration();
    virtual void ChangePassword(const wxString& oldPassword, const wxString& newPassword);
    void StartConnectionTest();

    // --- Node information ---
    virtual bool CompareNodeInfo(const uint8_t* answer, size_t length);
    virtual void ApplyNodeInfo(const uint8_t* answer, size_t length);
    // The node-information form the show holds.
    poNodeProtocol::NodeInfo BuildNodeInfo() const;

    // --- State (tests and views) ---
    int GetPendingKind() const { return m_PendingKind; }
    int GetStep() const { return m_Step; }
    int GetPortIndex() const { return m_PortIndex; }
    bool HasUnsentChanges() const { return m_UnsentChanges; }
    void SetUnsentChanges(bool changed) { m_UnsentChanges = changed; }
    bool IsRdmOn() const { return m_RdmOn; }
    int GetGeneration() const { return static_cast<int>(m_Generation.GetValue()); }
    void SetGeneration(int generation);
    wxString GetSoftwareVersion() const { return m_SoftwareVersion.GetValue(); }
    bool GetLock() const { return m_Lock.GetValue(); }
    void SetLock(bool locked) { m_Lock.SetValue(locked); }
    int GetBacklight() const { return m_Backlight.GetValue(); }
    void SetBacklight(int value) { m_Backlight.SetValue(value); }
    luBoolProperty& GetLockProperty() { return m_Lock; }
    luEnumProperty& GetBacklightProperty() { return m_Backlight; }
    const poNodeRequestEngine& GetEngine() const { return m_Engine; }
    luDialogManager& GetDialogs() { return m_Dialogs; }
    bool IsMismatchPending() const { return m_MismatchPending; }
    bool IsDismissed() const { return m_Dismissed; }
    int GetEchoSent() const { return m_EchoSent; }
    int GetEchoReceived() const { return m_EchoReceived; }
    // The text of the last notice (id 2) the node showed.
    const wxString& GetLastNotice() const { return m_LastNotice; }

protected:
    // Answer handlers by exchange.
    virtual void OnGenericReply(const uint8_t* answer, size_t length, uint32_t sender);
    virtual void OnReadReply(const uint8_t* answer, size_t length);
    virtual void OnVerifyReply(const uint8_t* answer, size_t length);
    virtual void OnProgramReply(const uint8_t* answer, size_t length);
    virtual void OnPasswordReply(const uint8_t* answer, size_t length);
    virtual void OnRdmReply(const uint8_t* answer, size_t length);
    virtual void OnConnectionTestReply(const uint8_t* answer, size_t length);

    // Message builders.
    void Authenticate(const wxString& password);
    virtual void SendWriteConfig();
    virtual void SendReadPort(int portIndex);
    virtual void SendReadSoftpatch(int portIndex, int block);
    virtual void SendPortConfig(int portIndex);
    virtual void SendSoftpatchBlock(int portIndex, int block);
    virtual bool ShouldRetryOnTimeout() const { return true; }

    // Endings.
    void FinishReading();
    void FinishVerify(bool equal, bool endedByTimeout);
    void FinishProgramming();
    void FinishPasswordChange();
    void FinishConnectionTest();
    // The repetitions of a request ran out: the exchange ends as failed.
    void AbandonExchange();

    // Dialogs.
    void AskPasswordAgain();
    void ShowMismatchDialog();
    void ProcessDialogs();
    void ShowNotice(const wxString& message, const wxString& caption);
    void ConnectionTestStep(int elapsed);

    // Read and verify walk the ports with the same rules; this gives the
    // next request, or false after the last port.
    bool NextReadRequest(bool softpatch, int answeredBlock);
    // A port-configuration or softpatch answer belongs to the request kept.
    bool AnswerMatchesKept(const uint8_t* answer, size_t length) const;

    luCategoryProperty m_NodeInfoCategory;
    luStringProperty m_SoftwareVersion;
    luBoolProperty m_Lock;
    luUIntProperty m_Generation;
    luEnumProperty m_Backlight;
    luCategoryProperty m_PortCategory;

    std::vector<poBasePortProperty*> m_OwnedPorts;
    std::vector<poBasePortProperty*> m_Ports;

    poNodeRequestEngine m_Engine;
    int m_PendingKind = poEXCHANGE_NONE;
    int m_Step = 0;
    int m_PortIndex = 0;
    int m_SoftpatchBlock = 0;
    wxString m_NewPassword;

    bool m_UnsentChanges = false;
    bool m_OrbalisCapable = false;
    bool m_MismatchPending = false;
    bool m_MismatchByTimeout = false;
    bool m_Dismissed = false;
    bool m_MismatchDialogOpen = false;
    bool m_VerifyDeferred = false;
    bool m_ReadDeferred = false;
    int m_EchoSent = 0;
    int m_EchoReceived = 0;
    int m_EchoWait = 0;
    int64_t m_EchoRttSum = 0;
    bool m_RdmOn = false;
    int m_RdmControlMode = 0;
    luDialogManager m_Dialogs;
    wxString m_LastNotice;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode);
};
