#include "Library/Dialogs/luMessageText.h"

#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
// The inside the dialog's sizer asks for, however large: the toolkit's
// fitting size stops at the screen, which would hide how wide the text is.
wxSize FittingInside(wxTopLevelWindow* dialog)
{
    return dialog->GetSizer() ? dialog->GetSizer()->GetMinSize() : dialog->GetClientSize();
}

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text with a line end put into every word wider than the width,
// wherever the word reaches it, so that no piece is wider: the toolkit
// wraps only at blanks, and a word wider than the screen (a long cell of
// an imported list, a path) ran off its edge and pushed the rest out of
// view.
wxString BreakLongWords(wxStaticText* text, const wxString& message, int width)
{
    wxClientDC dc(text);
    dc.SetFont(text->GetFont());
    wxString broken;
    broken.reserve(message.length());
    size_t start = 0;
    while (start < message.length())
    {
        size_t end = start;
        while (end < message.length() && !IsBlank(message[end]))
            ++end;
        if (end == start)
        {
            broken += message[start];
            ++start;
            continue;
        }
        const wxString word = message.Mid(start, end - start);
        wxArrayInt widths; // widths[i]: the width of the word's first i + 1 characters
        if (dc.GetTextExtent(word).x <= width || !dc.GetPartialTextExtents(word, widths) ||
            widths.size() != word.length())
        {
            broken += word;
            start = end;
            continue;
        }
        int taken = 0; // the width of the pieces already ended
        size_t from = 0;
        for (size_t i = 0; i < word.length(); ++i)
        {
            // A piece holds at least one character, however narrow the room.
            if (i > from && widths[i] - taken > width)
            {
                broken += word.Mid(from, i - from);
                broken += '\n';
                taken = widths[i - 1];
                from = i;
            }
        }
        broken += word.Mid(from);
        start = end;
    }
    return broken;
}

// Wraps the text at its blanks, and a word wider than the width anywhere,
// so that no line is wider than the width; the blanks where it breaks
// become line ends.
void WrapAt(wxStaticText* text, int width)
{
    if (text->GetBestSize().x <= width)
        return;
    width = std::max(width, 1);
    // The text as shown: an "&" of the message is text, not a mnemonic.
    const wxString label = text->GetLabelText();
    const wxString broken = BreakLongWords(text, label, width);
    if (broken != label)
        text->SetLabelText(broken);
    text->Wrap(width);
    text->InvalidateBestSize();
}
} // namespace

wxSize luMessageText::Fit(wxTopLevelWindow* dialog, wxStaticText* text, int readableWidth)
{
    if (!dialog || !text)
        return wxSize();
    const wxString message = text->GetLabelText();
    const wxSize largest = luDialogPlacement::GetLargestClientSize(dialog->GetParent());
    wxSize needed = FittingInside(dialog);
    // What the dialog needs besides the text's width: margins, an image.
    const int besides = needed.x - text->GetBestSize().x;
    int width = largest.x - besides;
    if (readableWidth > 0)
        width = std::min(width, readableWidth);
    WrapAt(text, width);
    needed = FittingInside(dialog);
    if (needed.y <= largest.y)
        return needed;

    // Taller than the screen: the text scrolls in a view as high as the
    // rest of the dialog leaves, beside its scroll bar.
    int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
    if (bar <= 0)
        bar = 16;
    WrapAt(text, width - bar);
    // How much taller than the screen's room the dialog is with the whole
    // text in it: what the scrolled window takes off.
    const int excess = FittingInside(dialog).y - largest.y;
    // A text view scrolls a text of any length; the user can select and
    // copy from it too. It wraps at blanks, and inside a word too wide for
    // a line.
    wxWindow* panel = text->GetParent();
    const wxSize textSize = text->GetBestSize();
    const int line = std::max(1, text->GetCharHeight());
    wxTextCtrl* view = new wxTextCtrl(panel, wxID_ANY, message, wxDefaultPosition, wxDefaultSize,
                                      wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP | wxBORDER_NONE,
                                      wxDefaultValidator, "scrolledText");
    view->SetBackgroundColour(panel->GetBackgroundColour());
    view->SetForegroundColour(panel->GetForegroundColour());
    wxSizer* holder = text->GetContainingSizer();
    if (holder)
        holder->Replace(text, view, true);
    text->Destroy();
    const int height = std::max(textSize.y - std::max(excess, 0), LeastLines * line);
    view->SetMinSize(wxSize(textSize.x + bar + ViewMargin, std::min(height, textSize.y)));
    return FittingInside(dialog);
}
