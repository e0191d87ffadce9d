#pragma once

#include "Canvas/luCanvasObjectWithProperties.h"
#include "PropertyGridBaseClasses/luBoolProperty.h"
#include "PropertyGridBaseClasses/luCategoryProperty.h"
#include "PropertyGridBaseClasses/luColorProperty.h"
#include "PropertyGridBaseClasses/luEditEnumProperty.h"
#include "PropertyGridBaseClasses/luEnumProperty.h"
#include "PropertyGridBaseClasses/luFileProperty.h"
#include "PropertyGridBaseClasses/luFloatProperty.h"
#include "PropertyGridBaseClasses/luIntProperty.h"
#include "PropertyGridBaseClasses/luMultiFloatProperty.h"
#include "PropertyGridBaseClasses/luMultiIntProperty.h"
#include "PropertyGridBaseClasses/luStringProperty.h"
#include "PropertyGridBaseClasses/luUIntProperty.h"

// A canvas object holding one property of every type, in two categories.
class luEveryTypeObject : public luCanvasObjectWithProperties
{
public:
    explicit luEveryTypeObject(luPropertyGrid* grid = nullptr);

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
