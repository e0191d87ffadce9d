#pragma once

#include <wx/bitmap.h>

// The images of the tool bar's built-in tools.
enum poToolIcon
{
    poTOOL_ICON_UPDATE_NETWORK_ITEMS,
    poTOOL_ICON_DETECT_SACN,
    poTOOL_ICON_HIGHLIGHT,
    poTOOL_ICON_ENABLE_RDM,
    poTOOL_ICON_RDM_DISCOVERY,
    poTOOL_ICON_RDM_ADDITIONAL_DISCOVERY,
    poTOOL_ICON_CAPTURE_SCENE,
    poTOOL_ICON_ADD_TOOL,
    poTOOL_ICON_COUNT
};

// Draws the built-in tools' images in code: white line drawings on a
// transparent ground, which read on every colour a button takes. GUI
// thread.
class poToolIcons
{
public:
    static constexpr int kSize = 24;

    // A kSize x kSize bitmap with an alpha channel; an unknown icon gives
    // an empty (transparent) one.
    static wxBitmap Create(poToolIcon icon);

    // The images a user tool may show, by its "Bitmap" index: 0 none (a
    // transparent square), then "Lamp On", "Lamp Off", "Reset", "Release",
    // "Default", "Lock", "Smoke On", "Smoke Off"; an index out of range
    // gives image 0. With a background the drawing stands on it (for
    // lists with a light ground).
    static constexpr int UserImageCount = 9;
    static wxBitmap CreateUserImage(unsigned index, int size = kSize,
                                    const wxColour& background = wxNullColour);
};
