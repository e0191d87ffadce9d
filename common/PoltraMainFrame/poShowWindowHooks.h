#pragma once

class poMainFrame;

// Fills the services through which fixtures, groups and the fixture
// library reach windows (poShowHooks, poFixtureLibrary::s_StorePaths): the
// string dialog for names, the add-fixture wizard in replace mode, the
// scene wizard, the import's pick dialogs, and the preferences that store
// library paths. The main
// frame installs them when it is built and removes them when it goes;
// tests install them without a frame (no paths are stored then).
class poShowWindowHooks
{
public:
    static void Install(poMainFrame* frame);
    static void Remove();
};
