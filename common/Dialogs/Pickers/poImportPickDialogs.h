#pragma once

// The pick dialogs of an import ("Pick Fixtures", "Pick Universes"), shown
// modally through the prompt interface, as the pickers every import run
// asks. The import itself needs no window; the windows that start imports
// (the import dialogs, the main frame) install these.
class poImportPickDialogs
{
public:
    // Installs both dialogs as the import's pickers.
    static void Install();
};
