#pragma once

class wxColour;
class wxScrolledWindow;
class wxSizer;
class wxWindow;

// The scrolling content of a fixture panel's page, laid out at the page's
// width: its rows of buttons (luFlowSizer) take as many lines as that width
// needs and stay within the part of the content the page shows. The content
// is as wide as its widest control, so that it scrolls sideways only where
// a control cannot be narrower than the page (the toolkit never gets a
// button or slider below its least width), and as high as its rows at that
// width; its scroll bars show beside it whenever there is more to see. GUI
// thread.
class poPageContent
{
public:
    // The content window of a page, scrolling both ways, in the colours
    // given.
    static wxScrolledWindow* Create(wxWindow* page, const wxColour& foreground, const wxColour& background);
    // Gives the content its rows, puts it into the page (filling it) and
    // lays it out at the page's width, then again whenever its size
    // changes.
    static void Finish(wxWindow* page, wxScrolledWindow* content, wxSizer* rows);
    // Lays the content out at the width it has now.
    static void Fit(wxScrolledWindow* content);
};
