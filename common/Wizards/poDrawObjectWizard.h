#pragma once

#include "Library/Wizard/luWizard.h"

#include <wx/colour.h>

#include <memory>
#include <vector>

class luColorProperty;
class poDrawObject;

// The wizard "Add Draw Object": the kind of drawing, its colour (or, for an
// image, its BMP file) and its name. It makes the drawing afresh whenever
// its later pages are made again, and hands the last one over in
// BuildDrawObject; nothing reaches the show before the caller adds it.
class poDrawObjectWizard : public luWizard
{
public:
    enum
    {
        TypePageId = 6001,
        ColorPageId = 6002,
        NamePageId = 6003,
        FilePageId = 6004,
    };
    enum
    {
        Line = 0,
        Rectangle,
        RoundedRectangle,
        Circel,
        Text,
        Image,
        Connection,
    };

    poDrawObjectWizard(wxWindow* parent, double x, double y);
    ~poDrawObjectWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;
    // Makes a new default drawing of the chosen kind.
    void CreateDrawObject();
    // Applies the choices to the drawing and hands it over (the caller owns
    // it); null when none was made.
    poDrawObject* BuildDrawObject();

    static wxArrayString TypeChoices();
    static wxArrayString ColorChoices();
    static wxColour ColorOf(int index);

    int m_ObjectType = 0;
    int m_ColorIndex = 7;
    wxString m_FileName;
    double m_X;
    double m_Y;
    poDrawObject* GetDrawObject() const { return m_Object; }

private:
    poDrawObject* m_Object = nullptr;
    luColorProperty* m_ColorProperty = nullptr;
    luColorProperty* m_FillColorProperty = nullptr;
    // Drawings made for pages that were replaced; a replaced page may
    // still be alive (hidden), so its drawing goes with the wizard.
    std::vector<std::unique_ptr<poDrawObject>> m_Replaced;
};
