#include "common/PoltraObjects/Drawing/poDrawObjectText.h"

#include <wx/font.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectText, poDrawObject);

poDrawObjectText::poDrawObjectText()
{
    m_Type.SetValue("Text");
    m_Name.SetValue(_("New Text"));
    // The text shown is the name; an edit resizes at once.
    m_Name.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_FontSize.Init(this, "Font Size", wxPG_LABEL, 0, 20);
    m_FontSize.SetRange(1, 200);
    AddProperty(&m_FontSize);
    // Kept in the file; the text is always bold.
    m_FontWeight.Init(this, "Font Weigth", wxPG_LABEL, luPROPERTY_HIDDEN, 2);
    m_FontWeight.SetRange(1, 30);
    AddProperty(&m_FontWeight);
    // Whole degrees, kept in 0..359 (see UpdateSize).
    m_Rotation.Init(this, "Rotation", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 0);
    AddProperty(&m_Rotation);
    m_Size.Init(this, "Size", false, luPROPERTY_HIDDEN | luPROPERTY_NO_UNDO);
    AddProperty(&m_Size);
    UpdateSize();
}

poDrawObject* poDrawObjectText::CreateNew()
{
    return new poDrawObjectText;
}

void poDrawObjectText::LoadFromXml(wxXmlNode* objectElement)
{
    poDrawObject::LoadFromXml(objectElement);
    m_ExtentWidth = m_Size.GetValue(0);
    m_ExtentHeight = m_Size.GetValue(1);
    UpdateSize();
}

void poDrawObjectText::CopyFrom(luObjectWithProperties* source)
{
    poDrawObject::CopyFrom(source);
    if (const poDrawObjectText* text = dynamic_cast<const poDrawObjectText*>(source))
    {
        m_ExtentWidth = text->m_ExtentWidth;
        m_ExtentHeight = text->m_ExtentHeight;
    }
    UpdateSize();
}

void poDrawObjectText::OnPropertyChanged(const wxString&)
{
    UpdateSize();
}

void poDrawObjectText::UpdateSize()
{
    // Any whole number can come from a file or the grid; below a full turn
    // it draws the same and a turn by 90 degrees cannot overflow.
    const int rotation = m_Rotation.GetValue();
    if (rotation < 0 || rotation >= 360)
        m_Rotation.SetValue((rotation % 360 + 360) % 360);
    SetSize(static_cast<float>(m_ExtentWidth), static_cast<float>(m_ExtentHeight), false);
    m_Size.SetValue(static_cast<float>(m_ExtentWidth), 0);
    m_Size.SetValue(static_cast<float>(m_ExtentHeight), 1);
}

void poDrawObjectText::GetVisibleBounds(double* left, double* top, double* right, double* bottom)
{
    GetRotatedBounds(GetWidth(), GetHeight(), m_Rotation.GetValue(), left, top, right, bottom);
}

bool poDrawObjectText::HitTest(double px, double py)
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    const int tolerance = static_cast<int>(m_FontSize.GetValue() / 2);
    const double hw = std::trunc(m_ExtentWidth / 2);
    const double r = m_Rotation.GetValue() / 57.29578;
    return IsNearSegment(px, py, tolerance, x - hw * std::cos(r), y - hw * std::sin(r), x + hw * std::cos(r),
                         y + hw * std::sin(r));
}

void poDrawObjectText::Rotate90()
{
    UpdateSize();
    m_Rotation.SetValue((m_Rotation.GetValue() + 90) % 360);
}

void poDrawObjectText::DrawObject(wxGraphicsContext* gc, float)
{
    const wxFont font(wxFontInfo(static_cast<double>(m_FontSize.GetValue())).Family(wxFONTFAMILY_SWISS).Bold());
    gc->SetFont(font, IsSelected() ? SelectedColour() : m_Color.GetValue());
    const wxString text = m_Name.GetValue();
    double width = 0, height = 0;
    gc->GetTextExtent(text, &width, &height);
    m_ExtentWidth = width;
    m_ExtentHeight = height;
    // The context was moved to the corner of the box as it stood before this
    // measure (the 6 x 6 minimum on a new text, the old extent after an
    // edit), so the box's centre, the position, lies half that box away.
    // Measured from the new box, the first paint of a new text would start
    // at the position instead of being centred on it, unlike every later
    // paint and a text read back from the file.
    const double paintedWidth = GetWidth();
    const double paintedHeight = GetHeight();
    UpdateSize();
    const double b = GetBorder();
    gc->PushState();
    gc->Translate(paintedWidth / 2 - b, paintedHeight / 2 - b);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 6.2831853);
    gc->DrawText(text, -width / 2, -height / 2);
    gc->PopState();
}
