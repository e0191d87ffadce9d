/*
 * Asks for a drawing's type, then its colour or, for an image, its file, then its name, and builds
 * the matching draw object. CreatePage makes the object before the name page, because that page
 * edits the object's own name property. Colour, file and position stay in the wizard until
 * BuildDrawObject applies them and hands the object to the caller, so it has to be called while
 * the wizard still exists.
 */
#include "common/Wizards/poDrawObjectWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Wizard/luWizardPageFileSelect.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"

#include <wx/intl.h>

poDrawObjectWizard::poDrawObjectWizard(wxWindow* parent, double x, double y)
    : luWizard(parent, _("Add Draw Object"), wxBitmap(GetWizardXpm())), m_X(x), m_Y(y)
{
    SetPageSize(wxSize(400, -1));
}

poDrawObjectWizard::~poDrawObjectWizard()
{
    // Null once BuildDrawObject has handed the object over, so only an object that was not
    // collected is deleted here.
    delete m_Object;
}

// The radio page stores the choice in m_ObjectType, which CreateDrawObject compares with the
// enumerators, so the order here must match their values.
wxArrayString poDrawObjectWizard::TypeChoices()
{
    wxArrayString choices;
    for (const char* text : {"Line", "Rectangle", "Rounded Rectangle", "Circel", "Text", "Image", "Connection"})
        choices.Add(wxGetTranslation(text));
    return choices;
}

// The order must match the rows of the table in ColorOf.
wxArrayString poDrawObjectWizard::ColorChoices()
{
    wxArrayString choices;
    for (const char* text : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Black", "Grey", "White"})
        choices.Add(wxGetTranslation(text));
    return choices;
}

// Turns a position in ColorChoices into an opaque colour: 1 gives orange (255, 127, 0). An index
// outside 0 to 8 falls back to row 7, grey.
wxColour poDrawObjectWizard::ColorOf(int index)
{
    static const unsigned char colours[9][3] = {{255, 0, 0},   {255, 127, 0}, {255, 255, 0},
                                                {0, 255, 0},   {0, 0, 255},   {127, 0, 127},
                                                {0, 0, 0},     {150, 150, 150}, {255, 255, 255}};
    if (index < 0 || index > 8)
        index = 7;
    return wxColour(colours[index][0], colours[index][1], colours[index][2], 255);
}

// Makes a new object of the chosen type and points the two colour properties into it. Both
// pointers are cleared first, so a type without a colour or fill colour leaves null there, and
// neither still refers to the object before.
void poDrawObjectWizard::CreateDrawObject()
{
    // The earlier object is set aside, not deleted here: a name page made for it holds a pointer
    // to its name property.
    if (m_Object)
        m_Replaced.emplace_back(m_Object);
    m_Object = nullptr;
    m_ColorProperty = nullptr;
    m_FillColorProperty = nullptr;
    switch (m_ObjectType)
    {
    case Rectangle:
    case RoundedRectangle:
    {
        poDrawObjectRectangle* rectangle = new poDrawObjectRectangle;
        if (m_ObjectType == RoundedRectangle)
            rectangle->m_RoundingRadius.SetValue(10);
        m_ColorProperty = &rectangle->m_Color;
        m_FillColorProperty = &rectangle->m_FillColor;
        m_Object = rectangle;
        break;
    }
    case Circel:
    {
        poDrawObjectCircel* circle = new poDrawObjectCircel;
        m_ColorProperty = &circle->m_Color;
        m_FillColorProperty = &circle->m_FillColor;
        m_Object = circle;
        break;
    }
    case Text:
    {
        poDrawObjectText* text = new poDrawObjectText;
        m_ColorProperty = &text->m_Color;
        m_Object = text;
        break;
    }
    // An image sets neither colour property, which is why its route has a file page in place of
    // the colour page.
    case Image: m_Object = new poDrawObjectImage; break;
    case Connection:
    {
        poDrawObjectConnection* connection = new poDrawObjectConnection;
        m_ColorProperty = &connection->m_Color;
        m_Object = connection;
        break;
    }
    // The line, first in the list, is made here, as is any value without a case of its own.
    default:
    {
        poDrawObjectLine* line = new poDrawObjectLine;
        m_ColorProperty = &line->m_Color;
        m_Object = line;
        break;
    }
    }
}

luWizardPage* poDrawObjectWizard::CreatePage(int afterId, luWizardPage* previous)
{
    if (afterId == StartId)
    {
        m_ObjectType = 0;
        return new luWizardPageRadio(this, TypePageId, previous, &m_ObjectType, _("Object Type"), TypeChoices(),
                                     _("Object Type"));
    }
    if (afterId == TypePageId)
    {
        CreateDrawObject();
        if (m_ObjectType == Image)
            return new luWizardPageFileSelect(this, FilePageId, previous, _("BMP File"), "BMP File(*.bmp)|*.bmp",
                                              &m_FileName, _("BMP File"));
        return new luWizardPageRadio(this, ColorPageId, previous, &m_ColorIndex, _("Object Color"), ColorChoices(),
                                     _("Object Color"));
    }
    if (afterId == ColorPageId || afterId == FilePageId)
    {
        // Runs again after the colour or file page, so the name page starts from the default name
        // of a new object, and m_Object cannot be null below.
        CreateDrawObject();
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Name"), m_Object->GetName(),
                                        &m_Object->GetNameProperty(), _("Name"));
    }
    return nullptr;
}

// Finishes the object and passes ownership to the caller. Returns null when no object was made yet
// or when it was already handed over.
poDrawObject* poDrawObjectWizard::BuildDrawObject()
{
    poDrawObject* drawing = m_Object;
    if (!drawing)
        return nullptr;
    const wxColour colour = ColorOf(m_ColorIndex);
    drawing->SetPosition(static_cast<float>(m_X), static_cast<float>(m_Y), false);
    if (m_ColorProperty)
        m_ColorProperty->SetValue(colour);
    // Rectangles and circles get the same colour for outline and fill.
    if (m_FillColorProperty)
        m_FillColorProperty->SetValue(colour);
    if (poDrawObjectImage* image = dynamic_cast<poDrawObjectImage*>(drawing))
        image->SetFile(m_FileName);
    if (poDrawObjectConnection* connection = dynamic_cast<poDrawObjectConnection*>(drawing))
        connection->ConnectSelection();
    // From here the destructor must not delete the object, and the colour pointers would refer
    // into something the wizard no longer owns.
    m_Object = nullptr;
    m_ColorProperty = nullptr;
    m_FillColorProperty = nullptr;
    return drawing;
}
