#pragma once

#include <wx/colour.h>
#include <wx/font.h>

class wxGraphicsContext;
class wxImageList;
class wxWindow;

// The program's one look: dark grey panes with light grey text, light grey
// dialog panels with dark grey text, a blue for selections and a bold
// sans-serif font. Every call hands out a fresh value. GUI thread.

// (40, 40, 40): backgrounds of panes, canvases, lists and the tool bar.
wxColour GetDarkGreyColour();
// (10, 125, 191): outlines of selected objects.
wxColour GetSelectionBlueColour();
// (150, 150, 150): text on dark backgrounds, grid lines, dialog panels.
wxColour GetLightGreyColour();

// Swiss family, bold, the given point size; -1 gives 8 points.
wxFont GetBoldFont(int size = -1);

// A label of the plan view cut to its room in the context's current font:
// a text wider than room keeps floor(keep / width x length - 1) of its
// characters, followed by "..".
wxString CutTextToFit(wxGraphicsContext* gc, const wxString& text, double room, double keep);

// The built-in images as XPM data, owned by the program and never freed;
// each has a transparent colour ("None").
// 32 x 32: the window icon and the emblem of small dialogs.
const char* const* GetIconXpm();
// 218 x 218: the side image of the wizards.
const char* const* GetWizardXpm();
// 64 x 64: the image of questions and notices.
const char* const* GetMessageXpm();

// Appends a 16 x 16 status lamp of the colour (a round light with a light
// grey rim on a transparent ground) to an image list.
void AddLampImage(wxImageList* images, const wxColour& colour);

void SetDarkBackground(wxWindow* window);
void SetLightForeground(wxWindow* window);
