#pragma once

#include "Library/Wizard/luWizard.h"

#include <wx/string.h>

#include <vector>

class luPool;
class poNetworkItem;
class poVRKNode;

// The wizard "Add Network Item": adds a node to the show without the device
// on the network. The user picks the model, its node ID (or its IP address
// for models without an ID), a port macro with its first universe and the
// name; the wizard builds a template item as the answers come and hands it
// out, loaded from file, with the macro applied. In the short form
// (replace) it shows only the model page, for "Replace Node". GUI thread.
class poNetworkItemWizard : public luWizard
{
public:
    enum
    {
        TypePageId = 6001,
        NodeIdPageId = 6002,
        MacroPageId = 6003,
        FirstUniversePageId = 6004,
        IpAddressPageId = 6005,
        NamePageId = 6006,
    };
    // The models the model page offers are the codes 0 .. kOfferedModels-1.
    static constexpr int kOfferedModels = 6;

    poNetworkItemWizard(wxWindow* parent, bool replace);
    // Deletes the template item unless it was handed out.
    ~poNetworkItemWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // Replaces the template item by a new one of the model of the code (none
    // for a code of no model); with presetName an offered model gets its
    // preset name.
    void SetNodeType(int code, bool presetName);
    // The texts of the offered models, in the order of their codes.
    static wxArrayString GetModelTexts();
    // 1 + the highest ID (as a signed number) of the pool's network items;
    // 1 when there is none or no pool.
    static int GetNextFreeNodeId();
    // The universe a first-universe text means: the last universe of the
    // pool with that name exactly, else a number with an optional type
    // letter ("s12", "a1F", "n3", "7" of the default type). A text that
    // does not parse gives 0.
    static void ParseFirstUniverse(const wxString& text, int* number, int* type);

    // After OK: the template item with its ID, the port macro and the
    // status "Loaded form File". The caller owns it from then on; null
    // when there is no item.
    poNetworkItem* CreateNetworkItem();
    // After the wizard ended: with OK, the new item placed, selected and
    // added to the pool with notification (deleted when the pool refuses
    // it); null after Cancel or a refusal.
    poNetworkItem* AddNetworkItemToPool(luPool* pool);
    // The short form's answer: the template item after OK when it is a
    // node (the caller owns it), else null.
    poVRKNode* TakeReplacementNode();

    // Runs the short form titled as given; the new node or null.
    static poVRKNode* RunReplace(wxWindow* parent, const wxString& title);
    // Installs RunReplace as the nodes' replace service.
    static void Install();

    int GetTypeIndex() const { return m_TypeIndex; }
    int GetMacroIndex() const { return m_MacroIndex; }
    int GetNodeId() const { return m_NodeId; }
    const wxString& GetFirstUniverse() const { return m_FirstUniverse; }
    bool IsReplace() const { return m_Replace; }
    // The template item; null once handed out.
    poNetworkItem* GetItem() const { return m_Item; }

private:
    // An item that pages may still point at is kept until the wizard goes.
    void RetireItem();

    int m_TypeIndex;
    int m_MacroIndex = 0;
    wxString m_FirstUniverse;
    poNetworkItem* m_Item;
    int m_NodeId = 0;
    bool m_Replace;
    std::vector<poNetworkItem*> m_RetiredItems;
};
