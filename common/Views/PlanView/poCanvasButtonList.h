#pragma once

#include <wx/object.h>
#include <wx/string.h>

class wxGraphicsContext;

// One button of a poCanvasButtonList. An icon of 0 or more reserves 16
// pixels before the label; a negative width ends the array.
struct poCanvasButton
{
    int m_Icon = -1;
    int m_Width = -1;
    wxString m_Label;
    bool m_Shown = true;
};

// A strip of text buttons drawn on a canvas, 16 pixels high and 3 apart,
// each as wide as its label area (plus 16 with an icon); hidden buttons
// take no room but keep their index. Owns the array handed to it.
class poCanvasButtonList : public wxObject
{
public:
    explicit poCanvasButtonList(poCanvasButton* buttons = nullptr);
    ~poCanvasButtonList() override;

    poCanvasButtonList(const poCanvasButtonList&) = delete;
    poCanvasButtonList& operator=(const poCanvasButtonList&) = delete;

    void Draw(double x, double y, wxGraphicsContext* gc);
    // Draws one button at (x, y) with the current pen and brush; its width,
    // 0 for a hidden one.
    double DrawButton(double x, double y, const poCanvasButton& button, wxGraphicsContext* gc);
    // The index of the shown button under the pixel; -1 for none.
    int HitTest(int px, int py) const;

    poCanvasButton* GetButtons() { return m_Buttons; }

private:
    static double WidthOf(const poCanvasButton& button);

    poCanvasButton* m_Buttons;
    double m_X = 0;
    double m_Y = 0;
};
