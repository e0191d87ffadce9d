#pragma once

#include "Library/Canvas/luCanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

// A bold text (its "Name") turned about its centre. Its box is the text's
// measured extent, known after the first paint.
class poDrawObjectText : public poDrawObject
{
public:
    poDrawObjectText();
    ~poDrawObjectText() override = default;

    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    // Also brings the rotation into 0..359.
    void UpdateSize() override;
    void OnPropertyChanged(const wxString& key) override;
    poDrawObject* CreateNew() override;
    void GetVisibleBounds(double* left, double* top, double* right, double* bottom) override;
    // The extent saved with the text gives its box until the next paint.
    void LoadFromXml(wxXmlNode* objectElement) override;
    // A copy of another text measures as that text does.
    void CopyFrom(luObjectWithProperties* source) override;

    void SetExtent(double width, double height)
    {
        m_ExtentWidth = width;
        m_ExtentHeight = height;
    }

    luColorProperty m_Color;
    luUIntProperty m_FontSize;
    luUIntProperty m_FontWeight;
    luIntProperty m_Rotation;
    luCanvasPositionProperty m_Size;

private:
    double m_ExtentWidth = 0;
    double m_ExtentHeight = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectText);
};
