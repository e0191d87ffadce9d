/*
 * Registers the class with wxWidgets' run-time type information, including creation by name.
 */
#include "Library/object/luObject.h"

wxIMPLEMENT_DYNAMIC_CLASS(luObject, wxObject);
