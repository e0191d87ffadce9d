#pragma once

// A small canvas object for the tests: a "Plan view" category holding the
// position (and, when asked, a second composite of the same kind), and a
// drawing that records where the context's origin was when it was called.

#include "Library/Canvas/luCanvasObjectWithProperties.h"

#include <wx/graphics.h>
#include <wx/xml/xml.h>

// A category header, as the show's objects put before their properties.
class luTestCategoryProperty : public luProperty
{
public:
    bool IsCategory() const override { return true; }
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, luProperty*) override { return false; }
    void SetVariant(const wxVariant&, int) override {}
    void UpdateGridProperty(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const luProperty*) const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(); }
};

class luTestCanvasObject : public luCanvasObjectWithProperties
{
public:
    explicit luTestCanvasObject(bool withTarget = false, luPropertyGrid* grid = nullptr)
        : luCanvasObjectWithProperties(grid)
    {
        m_Category.Init(this, "Plan view");
        AddProperty(&m_Category);
        m_Position.Init(this, "Position", false, luPROPERTY_LIST_COLUMN);
        AddProperty(&m_Position);
        if (withTarget)
        {
            m_Target.Init(this, "Target", false, 0);
            AddProperty(&m_Target);
        }
        SetXmlName("DrawObject");
    }

    void DrawObject(wxGraphicsContext* gc, float scale) override
    {
        ++m_DrawCount;
        m_Scale = scale;
        RecordOrigin(gc);
    }

    void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra) override
    {
        ++m_DetailCount;
        m_Scale = scale;
        m_Extra = extra;
        RecordOrigin(gc);
    }

    void SetRawWidth(double width) { m_Width = width; }

    luTestCategoryProperty m_Category;
    luCanvasPositionProperty m_Target;
    int m_DrawCount = 0;
    int m_DetailCount = 0;
    float m_Scale = 0;
    int m_Extra = -1;
    double m_OriginX = -1;
    double m_OriginY = -1;

private:
    void RecordOrigin(wxGraphicsContext* gc)
    {
        double a = 0, b = 0, c = 0, d = 0;
        gc->GetTransform().Get(&a, &b, &c, &d, &m_OriginX, &m_OriginY);
    }
};
