/*
 * Paints a picture file stretched over a turned box, with an icon standing in when there is no
 * picture to show. DrawObject asks GetPicture, which compares the file name and base folder with
 * those of its last reading and goes to the shared store in poImagePictures only when they differ.
 * Size and rotation live in the properties of the rotated-box base, which also does the hit
 * testing and dragging; the constructor names them and sets their defaults before it sizes the
 * box.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"

#include "Platform/luRegularFile.h"
#include "common/PoltraObjects/Drawing/poImagePictures.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/propgrid/props.h>
#include <wx/stdpaths.h>

#include <string>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectImage, poDrawObject);

luDEFINE_HOOK(poDrawObjectImage, s_ShowFolder);

namespace
{
// A grey frame crossed from corner to corner.
wxBitmap DrawnNoImageIcon()
{
    wxBitmap icon(64, 64, 24);
    wxMemoryDC dc(icon);
    dc.SetBackground(wxBrush(wxColour(60, 60, 60)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(150, 150, 150), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, 62, 62);
    dc.DrawLine(2, 2, 62, 62);
    dc.DrawLine(2, 61, 62, 1);
    // The bitmap has to leave the DC before it is returned, since wxWidgets does not allow a
    // selected bitmap to be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return icon;
}
} // namespace

poDrawObjectImage::poDrawObjectImage()
{
    m_Type.SetValue("Image");
    m_Name.SetValue(_("New Image"));
    m_Width.Init(this, "Width", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 200);
    AddProperty(&m_Width);
    m_Length.Init(this, "Length", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, 200);
    AddProperty(&m_Length);
    m_Rotation.Init(this, "Rotation", wxPG_LABEL, 0, 0);
    AddProperty(&m_Rotation);
    m_File.Init(this, "File", wxPG_LABEL, 0, wxEmptyString);
    m_File.SetUseRelativePath(true);
    // Asked once, at construction; while no hook is installed the base folder is empty.
    m_File.SetBaseFolder(s_ShowFolder ? s_ShowFolder() : wxString());
    AddProperty(&m_File);
    UpdateSize();
}

poDrawObject* poDrawObjectImage::CreateNew()
{
    return new poDrawObjectImage;
}

void poDrawObjectImage::SetFile(const wxString& path)
{
    wxStringProperty item("File", "File", path);
    m_File.SetValueFromGrid(&item, nullptr);
}

const wxBitmap& poDrawObjectImage::GetNoImageIcon()
{
    static wxBitmap icon;
    if (!icon.IsOk())
    {
        const wxString beside =
            wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "NoImageIcon.bmp";
        std::string bytes;
        if (luRegularFile::Read(beside, kMaxFileBytes, &bytes) == luRegularFile::READ_OK)
            icon = poImagePictures::Decode(bytes);
        // Reached both when the file could not be read and when Decode returned an invalid bitmap.
        if (!icon.IsOk())
            icon = DrawnNoImageIcon();
    }
    return icon;
}

const wxBitmap& poDrawObjectImage::GetPicture()
{
    const wxString path = m_File.GetValue();
    // The NUL keeps the two parts apart: folder "/a/" with "b/c" and folder "/a/b/" with "c" would
    // otherwise give the same key.
    const wxString key = m_File.GetBaseFolder() + wxUniChar(0) + path;
    if (m_PictureRead && key == m_PictureKey)
        return m_Picture;
    // The key is stored before the outcome is known, so a failed reading counts too and is not
    // repeated on every paint.
    m_PictureKey = key;
    m_PictureRead = true;
    // One decoded bitmap per file, whichever images show it.
    bool missing = true;
    m_Picture = poImagePictures::Get(path, &missing);
    if (missing)
        m_Picture = GetNoImageIcon();
    return m_Picture;
}

void poDrawObjectImage::DrawObject(wxGraphicsContext* gc, float)
{
    if (IsSelected())
        gc->SetPen(wxPen(SelectedColour(), 2, wxPENSTYLE_SOLID));
    else
        gc->SetPen(wxPen(wxColour(0, 0, 0, 0), 1, wxPENSTYLE_SOLID));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    const double b = GetBorder();
    const double width = m_Width.GetValue(), length = m_Length.GetValue();
    gc->PushState();
    // Moves the origin to the centre of the box, so that the rotation turns about it and the
    // picture starts at minus half its size: a 200 × 100 box moves by 100 - b and 50 - b.
    gc->Translate(width / 2 - b, length / 2 - b);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 6.2831853);
    const wxBitmap& picture = GetPicture();
    if (picture.IsOk())
        gc->DrawBitmap(picture, -width / 2, -length / 2, width, length);
    if (IsSelected())
        DrawRotatedBoxMarks(gc, width, length);
    gc->PopState();
}
