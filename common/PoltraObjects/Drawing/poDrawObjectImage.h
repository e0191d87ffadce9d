#pragma once

#include "Library/Hooks/luHook.h"
#include "Library/PropertyGridBaseClasses/luFileProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRotatedBox.h"
#include "common/PoltraObjects/Drawing/poImagePictures.h"

#include <wx/bitmap.h>

// A BMP picture stretched to width × length and turned like a rectangle,
// with the rectangle's handles. Its file is kept relative to the folder of
// the show it was made in, so a show moves together with its pictures.
//
// The picture is read once for each file name (and base folder), only from
// a regular file of at most kMaxFileBytes, and decoded once for all images
// that show that file (poImagePictures); a missing, empty, oversized or
// special file (a FIFO, a device), or a BMP whose header claims a picture
// larger than a plan picture may be, shows the no-image icon instead, and a
// regular file that is no BMP, or whose header promises more than it holds,
// shows nothing but the selection marks.
class poDrawObjectImage : public poDrawObjectRotatedBox
{
public:
    static constexpr size_t kMaxFileBytes = poImagePictures::kMaxFileBytes;

    poDrawObjectImage();
    ~poDrawObjectImage() override = default;

    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    poDrawObject* CreateNew() override;

    // Sets "File" as an edit in the property grid does: the full path is
    // kept and shown relative to the base folder.
    void SetFile(const wxString& path);
    // The picture that the paint shows, read when the file changed: the
    // file's bitmap, the no-image icon, or an invalid bitmap (nothing).
    const wxBitmap& GetPicture();
    // The icon for an image without a picture: "NoImageIcon.bmp" from the
    // program's folder, else one drawn by the program.
    static const wxBitmap& GetNoImageIcon();

    // The folder of the current show file with a trailing separator, empty
    // without one; installed by the main frame.
    static luHook<wxString()> s_ShowFolder;

    luFileProperty m_File;

private:
    wxString m_PictureKey;
    bool m_PictureRead = false;
    wxBitmap m_Picture;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectImage);
};
