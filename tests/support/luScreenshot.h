#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

// What a shown window looks like, drawn by the toolkit into an image of its
// own rather than read back from the screen: on the test display a screen
// read can return an old copy of the screen once any earlier test has read
// it, and windows of parallel tests may cover the one wanted.
//
// Every picture waits for the toolkit: it is taken at the end of the first
// frame in which the toolkit laid the widget out and drew it after it was
// mapped, never of a window whose size is not settled yet (a loaded
// machine may map a window long before it draws it).
wxImage luGrabWindow(wxWindow* window);
// The same for a toolkit widget (a GtkWidget) that has no window of the
// framework around it (the toolkit's own message box), at its allocated
// size.
wxImage luGrabWidget(void* widget);
// Grabs the window and saves it as PNG; false when nothing could be grabbed
// or saved.
bool luSaveWindowScreenshot(wxWindow* window, const wxString& path);
// The number of distinct colours in the image (0 when it is empty).
size_t luCountColours(const wxImage& image);
// True when every pixel of the image has the same colour (or it is empty).
bool luImageIsBlank(const wxImage& image);

// The picture of one widget taken when the toolkit has drawn it, without
// waiting: Start asks for a frame, the toolkit's frame clock takes the
// picture at the end of a frame that drew the widget, IsDone says whether
// that happened. For code that must not run an event loop of its own (a
// timer inside a modal box's loop). GUI thread.
class luDrawnCapture
{
public:
    // The size of the picture when the frame ends; the allocated size of
    // the widget when none is given.
    typedef std::function<wxSize()> SizeSource;

    luDrawnCapture() = default;
    ~luDrawnCapture();
    luDrawnCapture(const luDrawnCapture&) = delete;
    luDrawnCapture& operator=(const luDrawnCapture&) = delete;

    // Watches the widget once it is mapped; false (nothing watched) while
    // it is not.
    bool Start(void* widget, const SizeSource& size = SizeSource());
    bool IsStarted() const { return m_Widget != nullptr || m_Done; }
    bool IsDone() const { return m_Done; }
    const wxImage& GetImage() const { return m_Image; }

    // The frame clock's and the widget's signals.
    void OnDraw();
    void OnAfterPaint();

private:
    void Stop();

    void* m_Widget = nullptr;
    void* m_Clock = nullptr;
    unsigned long m_DrawHandler = 0;
    unsigned long m_PaintHandler = 0;
    SizeSource m_Size;
    bool m_Drawn = false;
    bool m_Done = false;
    wxImage m_Image;
};
