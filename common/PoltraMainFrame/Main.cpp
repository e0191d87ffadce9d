/*
 * Generates the program's entry point, which creates and runs the application object.
 */
#include "common/PoltraMainFrame/poPoltrav4App.h"

wxIMPLEMENT_APP(poPoltrav4App);
