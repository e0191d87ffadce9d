#pragma once

class wxWindow;

// The progress window of the file download client: a progress dialog
// without a parent, application-modal, with a Cancel button, that hides
// itself at 100; the next file of a library gets a fresh one, modal and
// cancellable as the first. The main frame installs it when it is built
// and removes it when it goes.
class poFileDownloadWindows
{
public:
    static void Install();
    static void Remove();
};
