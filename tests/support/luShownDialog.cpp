/*
 * Turns the live widget tree of a GTK window into rectangles and texts, and checks from these
 * whether a user could read and reach everything. Find and FindMapped give the window pointer that
 * Read and Click take. Read walks the mapped widgets through Visit and VisitChildren, which call
 * each other and fill the button and text lists. Faults and GetWords use only that stored result,
 * so a window that has changed must be read again, while Click searches the live tree itself.
 */
#include "tests/support/luShownDialog.h"

#include <gtk/gtk.h>

#include <wx/tokenzr.h>

#include <sstream>

namespace
{
// The text a button shows: that of the label inside it, whatever names
// the button was made with (a stock name, a mnemonic).
void CollectLabel(GtkWidget* widget, gpointer data)
{
    wxString* text = static_cast<wxString*>(data);
    // Unmapped labels are skipped; the texts of several labels in one button are joined with
    // nothing between them.
    if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget))
        *text << wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(widget)));
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), CollectLabel, data);
}

wxString ButtonText(GtkWidget* button)
{
    wxString text;
    gtk_container_forall(GTK_CONTAINER(button), CollectLabel, &text);
    return text;
}

struct Walk
{
    GtkWidget* m_Top;
    luShownDialog* m_Dialog;
};

wxRect RectIn(GtkWidget* widget, GtkWidget* top)
{
    // The position comes from translating the widget's own corner into top's coordinates. The
    // allocation serves for the size alone, because its x and y are not counted from top.
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return wxRect(x, y, allocation.width, allocation.height);
}

void Visit(GtkWidget* widget, gpointer data);

void VisitChildren(GtkWidget* widget, Walk* walk)
{
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), Visit, walk);
}

void Visit(GtkWidget* widget, gpointer data)
{
    Walk* walk = static_cast<Walk*>(data);
    // An unmapped widget ends the walk of its whole branch, so nothing the user cannot see is
    // listed.
    if (!gtk_widget_get_mapped(widget))
        return;
    if (GTK_IS_BUTTON(widget))
    {
        luShownDialog::Part part;
        part.m_Text = ButtonText(widget);
        part.m_Rect = RectIn(widget, walk->m_Top);
        int width = 0, height = 0;
        // Asks for the minimum size only; the null pointers leave out the natural size, so a
        // button squeezed below its natural size but not below its minimum is no fault.
        gtk_widget_get_preferred_width(widget, &width, nullptr);
        gtk_widget_get_preferred_height(widget, &height, nullptr);
        part.m_Needs = wxSize(width, height);
        walk->m_Dialog->m_Buttons.push_back(part);
        return; // its label is the button's, not a text of the dialog
    }
    if (GTK_IS_TEXT_VIEW(widget))
    {
        // It scrolls its text itself: what counts is that its window is
        // in view.
        luShownDialog::Part part;
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // FALSE leaves out text hidden by tags. The result is a copy that must be freed here, once
        // the wxString has been made from it.
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        part.m_Text = wxString::FromUTF8(text);
        g_free(text);
        GtkWidget* scrolled = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW);
        part.m_Rect = RectIn(scrolled ? scrolled : widget, walk->m_Top);
        // m_Needs stays 0x0 for a text view, so Faults checks its place in the window but never
        // calls it cut.
        part.m_Scrolled = true;
        walk->m_Dialog->m_Texts.push_back(part);
        return;
    }
    if (GTK_IS_LABEL(widget))
    {
        luShownDialog::Part part;
        part.m_Text = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(widget)));
        // An empty label is not listed, so a dialog with nothing but empty labels counts as having
        // no text.
        if (part.m_Text.empty())
            return;
        part.m_Rect = RectIn(widget, walk->m_Top);
        int width = 0, height = 0;
        // The size of the text as laid out now, line breaks included: a layout 60 pixels high in a
        // label allocated 40 is reported as cut.
        pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(widget)), &width, &height);
        part.m_Needs = wxSize(width, height);
        // A label that scrolls is in view where its scrolled window is.
        if (GtkWidget* scrolled = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW))
        {
            part.m_Scrolled = true;
            part.m_Rect = RectIn(scrolled, walk->m_Top);
            // The layout may well be larger than the scrolled window, so the need is set back to
            // zero to keep Faults from calling the text cut.
            part.m_Needs = wxSize();
        }
        walk->m_Dialog->m_Texts.push_back(part);
        return;
    }
    VisitChildren(widget, walk);
}

// GetRight and GetBottom give the last pixel within the rectangle, hence the strict comparison: in
// a window 100 wide, a part at x 10 with width 90 ends at 99 and fits, with width 91 it does not.
bool Inside(const wxRect& part, const wxSize& whole)
{
    return part.x >= 0 && part.y >= 0 && part.GetRight() < whole.x && part.GetBottom() < whole.y;
}

std::string Describe(const wxRect& rect)
{
    std::ostringstream out;
    out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    return out.str();
}
} // namespace

void* luShownDialog::FindMapped(const wxString& title)
{
    void* window = Find(title);
    // Find prefers a mapped window, so an unmapped result means that no toplevel with this title
    // is mapped.
    return window && gtk_widget_get_mapped(static_cast<GtkWidget*>(window)) ? window : nullptr;
}

void* luShownDialog::Find(const wxString& title)
{
    void* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        GtkWindow* window = GTK_WINDOW(item->data);
        const char* name = gtk_window_get_title(window);
        // A later match replaces an earlier one only when it is mapped, so a hidden window with
        // the same title cannot mask the shown one. Of several mapped matches the last in the list
        // wins. Windows without a title are passed over.
        if (name && wxString::FromUTF8(name) == title &&
            (!found || gtk_widget_get_mapped(GTK_WIDGET(window))))
            found = window;
    }
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

luShownDialog luShownDialog::Read(void* window)
{
    luShownDialog dialog;
    GtkWidget* top = static_cast<GtkWidget*>(window);
    // The empty result has an empty m_Window, which Faults reports as no window. Past this check
    // the window is mapped, so it has the GdkWindow that the origin is read from.
    if (!top || !gtk_widget_get_mapped(top))
        return dialog;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(top, &allocation);
    dialog.m_Window = wxRect(x, y, allocation.width, allocation.height);
    Walk walk{top, &dialog};
    VisitChildren(top, &walk);
    return dialog;
}

bool luShownDialog::Click(void* window, const wxString& label)
{
    struct Search
    {
        wxString m_Label;
        GtkWidget* m_Found = nullptr;
        static void Visit(GtkWidget* widget, gpointer data)
        {
            Search* search = static_cast<Search*>(data);
            // gtk_container_forall cannot be stopped early, so after the first match the remaining
            // calls return at once.
            if (search->m_Found)
                return;
            if (GTK_IS_BUTTON(widget) && gtk_widget_get_mapped(widget))
            {
                // The shown text must match exactly, without mnemonic underscores: a button made
                // as "_Save" is found as "Save".
                if (ButtonText(widget) == search->m_Label)
                {
                    search->m_Found = widget;
                    return;
                }
            }
            if (GTK_IS_CONTAINER(widget))
                gtk_container_forall(GTK_CONTAINER(widget), Visit, data);
        }
    } search;
    search.m_Label = label;
    if (!window)
        return false;
    gtk_container_forall(GTK_CONTAINER(window), Search::Visit, &search);
    if (!search.m_Found)
        return false;
    // The signal's handlers run before this call returns and may destroy the window, so the widget
    // is not touched afterwards.
    gtk_button_clicked(GTK_BUTTON(search.m_Found));
    return true;
}

std::string luShownDialog::Faults(const wxRect& area) const
{
    // The checks do not stop at the first fault: a dialog that Read left empty yields three lines,
    // for the window, the buttons and the texts.
    std::ostringstream faults;
    if (m_Window.IsEmpty())
        faults << "no window on the screen\n";
    else if (!area.Contains(m_Window))
        faults << "the window " << Describe(m_Window) << " is not inside the screen's area " << Describe(area)
               << "\n";
    if (m_Buttons.empty())
        faults << "no button\n";
    for (const Part& button : m_Buttons)
    {
        const std::string name = "button \"" + button.m_Text.ToStdString() + "\" ";
        if (button.m_Text.empty())
            faults << "a button without a label at " << Describe(button.m_Rect) << "\n";
        if (button.m_Rect.width < button.m_Needs.x || button.m_Rect.height < button.m_Needs.y)
            faults << name << Describe(button.m_Rect) << " is smaller than it needs, " << button.m_Needs.x
                   << "x" << button.m_Needs.y << "\n";
        // Part rectangles are relative to the window, so only the window's size matters here, not
        // its place on the screen.
        if (!Inside(button.m_Rect, m_Window.GetSize()))
            faults << name << Describe(button.m_Rect) << " is not inside the window\n";
    }
    if (m_Texts.empty())
        faults << "no text\n";
    for (const Part& text : m_Texts)
    {
        const std::string start = text.m_Text.Left(40).ToStdString();
        if (text.m_Rect.width < text.m_Needs.x || text.m_Rect.height < text.m_Needs.y)
            faults << "the text \"" << start << "\" is cut: " << Describe(text.m_Rect) << " for "
                   << text.m_Needs.x << "x" << text.m_Needs.y << "\n";
        if (!Inside(text.m_Rect, m_Window.GetSize()))
            faults << "the text \"" << start << "\" " << Describe(text.m_Rect) << " is not inside the window"
                   << (text.m_Scrolled ? " (its scrolled window)" : "") << "\n";
    }
    return faults.str();
}

wxString luShownDialog::GetWords() const
{
    wxString words;
    for (const Part& text : m_Texts)
    {
        // wxTOKEN_STRTOK drops empty tokens, so runs of blanks and line breaks collapse: "Save
        // the\nfile" becomes "Save the file", however the dialog wraps it.
        wxStringTokenizer tokens(text.m_Text, " \t\r\n", wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens())
            words << (words.empty() ? "" : " ") << tokens.GetNextToken();
    }
    return words;
}
