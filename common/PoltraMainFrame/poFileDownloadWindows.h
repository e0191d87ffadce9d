#pragma once

class wxWindow;

// The progress window of the file download client: a progress dialog
// without a parent, application-modal, without a cancel button, that hides
// itself at 100 and comes back for the next file. The main frame installs
// it when it is built and removes it when it goes.
class poFileDownloadWindows
{
public:
    static void Install();
    static void Remove();
};
