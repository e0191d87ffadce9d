#pragma once

// Whether the program is handling the user's own input right now: a press,
// a release or a key from the keyboard or the pointer, as the toolkit
// dispatches it. Work done from a timer, a socket's watch or an idle pass
// is not, so code that must tell the user's own action (a click that moves
// the selection on) from received data (a node asking to be selected) asks
// here. GUI thread only.
class luUserInput
{
public:
    static bool IsBeingHandled();
};
