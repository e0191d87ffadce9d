#pragma once

#include <wx/string.h>

class luPool;
class poVRKNode;
class wxWindow;

// "Set Password": every selected maker's node that is online authenticates
// with the old password and stores the new one. The two passwords are asked
// once per command (the question comes again at the next node while both
// are empty; Cancel leaves that node alone). A password the node cannot
// hold (more than 8 bytes, or a character outside Windows-1252, the nodes'
// code page) ends the command before anything is sent. The program's
// password follows only when a node took the new one (LogOutcome and the
// settings dialog's TakePassword, which the main frame installs as the
// nodes' password hook).
// GUI thread.
class poSetPassword
{
public:
    static constexpr size_t kMaximumBytes = 8;

    // The number of nodes asked to change their password.
    static int Run(wxWindow* parent, luPool* pool);
    // The message that refuses the text as the old or new password; empty
    // when a node can hold it.
    static wxString CheckPassword(const wxString& password, bool isNew);
    // The log says whether the node took the new password.
    static void LogOutcome(poVRKNode* node, bool accepted);
};
