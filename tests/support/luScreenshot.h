#pragma once

#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

// What a shown window looks like, drawn by the toolkit into an image of its
// own rather than read back from the screen: on the test display a screen
// read can return an old copy of the screen once any earlier test has read
// it, and windows of parallel tests may cover the one wanted.
wxImage luGrabWindow(wxWindow* window);
// The same for a toolkit widget of that size that has no window of the
// framework around it (the toolkit's own message box).
wxImage luGrabWidget(void* widget, int width, int height);
// Grabs the window and saves it as PNG; false when nothing could be grabbed
// or saved.
bool luSaveWindowScreenshot(wxWindow* window, const wxString& path);
// The number of distinct colours in the image (0 when it is empty).
size_t luCountColours(const wxImage& image);
// True when every pixel of the image has the same colour (or it is empty).
bool luImageIsBlank(const wxImage& image);
