/*
 * Registers the float composite with wxWidgets; its behaviour comes from the luMultiNumberProperty
 * template.
 */
#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(luMultiFloatProperty, luObject);
