#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class luObjectWithProperties;
class poNetworkItem;
class poVRKNode;
class wxDialog;
class wxWindow;

// What the maker's nodes ask of their neighbours: the main frame (the
// "Update Network Items" tool, the update socket, partial files, the tab
// panels), the network-item factory, wizard and templates, and the RDM
// devices behind the ports. Each neighbour installs its service when it
// stands; a service that is not installed does nothing (and finds
// nothing). GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poNodeHooks
{
public:
    // --- Main frame ---
    // An online node with unsent changes: "Update Network Items" is offered.
    static luHook<void()> s_MarkNetworkItemsModified;
    // The node menu's "Update Firmware", "Set IP Address" and "Partially
    // Save", which work on the selected items.
    static luHook<void()> s_UpdateFirmware;
    static luHook<void()> s_SetIpAddress;
    static luHook<void()> s_SavePartialFile;
    // "View Port": a port view of the node's port, added as a tab of the
    // panel that holds the window the menu came from.
    static luHook<void(poVRKNode* node, int portIndex, wxWindow* window)> s_OpenPortView;

    // --- The node's questions (windows of the main frame's installing) ---
    // The password question ("Wrong Password", hidden typing) and the
    // difference dialog, made modeless with the parent and window id given;
    // the node keeps them with its dialogs and takes them back answered.
    // Without them a node asks nothing: a refused log-in ends as a failed
    // verification and a difference is only traced.
    static luHook<wxDialog*(wxWindow* parent, int id, const wxString& title, const wxString& message)>
        s_CreatePasswordQuestion;
    static luHook<wxDialog*(wxWindow* parent, int id, const wxString& title, const wxString& message)>
        s_CreateDifferenceQuestion;
    // What an answered question holds: the text typed into the password
    // question; the difference dialog's answer (poNODE_ANSWER_...).
    static luHook<wxString(const wxDialog* question)> s_GetTypedText;
    static luHook<int(const wxDialog* question)> s_GetDifferenceAnswer;
    // The window that parents the node's questions and notices: the main
    // frame. GetDialogParent gives it, or null while it is not installed.
    static luHook<wxWindow*()> s_DialogParent;
    static wxWindow* GetDialogParent();

    // --- Factory, wizard and templates ---
    // A new network item of the item type; null when there is no such type.
    static luHook<poNetworkItem*(const wxString& itemType)> s_CreateNetworkItemByType;
    // The node settings of one node written into another, as a node
    // template carries them.
    static luHook<void(poVRKNode* from, poVRKNode* to)> s_CopyTemplate;
    static luHook<void(poVRKNode* node)> s_SaveTemplate;
    static luHook<void(poVRKNode* node)> s_LoadTemplate;
    // The network-item wizard in replace mode, titled as given: the new
    // node, or null when it was cancelled. The caller owns the node.
    static luHook<poVRKNode*(wxWindow* parent, const wxString& title)> s_RunReplaceWizard;

    // --- RDM devices and live levels of a port ---
    // A device of the node outlives it: its link to the node is cleared.
    static luHook<void(luObjectWithProperties* device)> s_DetachRdmDevice;

    // --- Password changes ---
    // A node took the new password (already the program's password) or
    // refused the old one.
    static luHook<void(poVRKNode* node, bool accepted)> s_PasswordChanged;

    // Removes every service (tests).
    static void Reset();
};
