/*
 * Registers the integer composite with wxWidgets; its behaviour comes from the
 * luMultiNumberProperty template.
 */
#include "Library/PropertyGridBaseClasses/luMultiIntProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(luMultiIntProperty, luObject);
