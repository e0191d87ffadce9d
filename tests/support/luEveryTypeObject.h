/*
 * Declares a canvas object whose properties are public members, so that a test can read or change
 * one directly without looking it up by name. The constructor fills them in and registers them
 * with the base class.
 */
#pragma once

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luFileProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

// A canvas object holding one property of every type, in two categories.
class luEveryTypeObject : public luCanvasObjectWithProperties
{
public:
    // The grid is only passed on to the base class; by default it is null.
    explicit luEveryTypeObject(luPropertyGrid* grid = nullptr);

    // A category, as is m_PlanView below; the constructor adds each of them before the properties
    // that follow it here.
    luCategoryProperty m_Generic;
    luStringProperty m_Name;
    luIntProperty m_ID;
    luUIntProperty m_Universe;
    luFloatProperty m_Level;
    luBoolProperty m_Enabled;
    luEnumProperty m_Type;
    luEditEnumProperty m_Display;
    luFileProperty m_File;
    luCategoryProperty m_PlanView;
    luColorProperty m_Color;
    luMultiFloatProperty m_Scale;
    luMultiIntProperty m_Range;
};
