#pragma once

// The windows behind a node's questions: the password question is a
// poStringDialog with hidden typing, the difference dialog a
// poProgramNodeDialog. Install puts them behind the node hooks (the main
// frame does so when it stands), Uninstall takes them away. GUI thread.
class poNodeQuestionWindows
{
public:
    static void Install();
    static void Uninstall();
};
