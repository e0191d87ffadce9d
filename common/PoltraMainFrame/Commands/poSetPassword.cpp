/*
 * Asks the user for an old and a new password and sends them to the selected nodes that are
 * online. Run collects the nodes, shows the dialog and has CheckPassword test both entries before
 * a node is addressed with them. Its result counts the nodes asked, not those that agreed; whether
 * a node took the password is written to the log by LogOutcome.
 */
#include "common/PoltraMainFrame/Commands/poSetPassword.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Text/luWindows1252.h"
#include "common/Dialogs/poMultiStringDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

// Returns the message to show, or an empty string when the password is acceptable. Characters are
// tested before the length, so a password failing both tests is reported for its character. An
// empty password passes.
wxString poSetPassword::CheckPassword(const wxString& password, bool isNew)
{
    // One character is one byte in the nodes' code page; a character it
    // has not would reach the node as another one.
    for (wxString::const_iterator c = password.begin(); c != password.end(); ++c)
    {
        if (luWindows1252::ToByte((*c).GetValue()) < 0)
            return isNew ? _("New Password holds a character a node cannot store")
                         : _("Old Password holds a character a node cannot store");
    }
    if (password.length() > kMaximumBytes)
        return isNew ? _("New Password to long") : _("Old Password to long");
    return wxString();
}

int poSetPassword::Run(wxWindow* parent, luPool* pool)
{
    if (!pool)
        return 0;
    luObjectWithPropertiesPool selected;
    pool->QuerySelectedInto(&selected, wxEmptyString);
    wxString oldPassword;
    wxString newPassword;
    bool confirmed = false;
    int asked = 0;
    for (luObjectWithProperties* object : selected)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        if (!node || node->GetStatus() != poITEM_STATUS_ONLINE)
            continue;
        // Once either password is filled in, the dialog stays away and the entries serve the
        // remaining nodes: with three online nodes and both entries given at the first, it opens
        // once and Run returns 3.
        if (oldPassword.empty() && newPassword.empty())
        {
            wxArrayString labels;
            labels.Add(_("Old Password"));
            labels.Add(_("New Password"));
            poMultiStringDialog* dialog =
                new poMultiStringDialog(parent, wxID_ANY, _("Set Password  (max 8 characters)"), labels, true);
            const int answer = luPrompt::Get().ShowModal(dialog);
            // The values are copied out before the dialog is destroyed.
            const wxArrayString values = dialog->GetValues();
            dialog->Destroy();
            if (answer != wxID_OK || values.size() < 2)
                continue;
            for (int i = 0; i < 2; ++i)
            {
                const wxString refused = CheckPassword(values[i], i == 1);
                if (!refused.empty())
                {
                    luPrompt::Get().ShowMessage(parent, refused, "Message", wxOK | wxCENTRE);
                    // A refused entry ends the whole run, not just this node's turn.
                    return asked;
                }
            }
            oldPassword = values[0];
            newPassword = values[1];
            confirmed = true;
        }
        if (!confirmed)
            continue;
        node->ChangePassword(oldPassword, newPassword);
        ++asked;
    }
    return asked;
}

void poSetPassword::LogOutcome(poVRKNode* node, bool accepted)
{
    if (!g_Log || !node)
        return;
    g_Log->AddEntry(accepted ? _("The node took the new password") : _("The node refused the old password"), node,
                    !accepted);
}
