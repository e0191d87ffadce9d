#pragma once

#include "common/PoltraObjects/ShowFile/poCsvExportSections.h"

#include <wx/string.h>

class luPool;
class wxWindow;

// "Export to csv File": a plain-text summary of the show for use outside
// the program, written only. UTF-8 without byte-order mark, lines ended by
// "\n". The header "File: <show name>.pqm" and an empty line, then the
// chosen sections in the order universes, network items, fixtures, each a
// title line, a column line, one row per object (sorted by the kind's ID)
// and an empty line.
//
// Fields are written as the properties read, except that a field holding a
// comma, a double quote, a tab or a line break is put in double quotes with
// each inner double quote doubled, so that no name shifts or splits a row,
// and a text field (a name, manufacturer, type, mode, location or patch
// part) that begins with "=", "+", "-", "@", a tab or a carriage return is
// led by an apostrophe, so that no spreadsheet runs it as a formula. The
// header line is a single field, quoted by the same rule. A universe row gives its protocol and ID ("sACN" decimal, "Art-Net" in
// upper-case hexadecimal of at least two digits, "Brevant" decimal); a
// maker's node row its ID ("-" for 0) and one line per port, a single
// quoted field led by a tab;
// a fixture one row per patch part, the later ones led by six empty
// fields. GUI thread.
class poCsvExport
{
public:
    enum
    {
        kUniverses = poCsvExportSections::kUniverses,
        kNetworkItems = poCsvExportSections::kNetworkItems,
        kFixtures = poCsvExportSections::kFixtures,
        kAllSections = poCsvExportSections::kAll,
    };

    // The whole text of the export of the pool's objects.
    static wxString Build(luPool& pool, const wxString& showFile, int sections);
    // The field as written (see the class).
    static wxString Field(const wxString& text);
    // A text field of the show as written: guarded against being run as a
    // formula, then as Field.
    static wxString TextField(const wxString& text);
    // The show's name: the file name without folders (either slash) and
    // without extension; empty for a new show.
    static wxString ShowName(const wxString& showFile);
    // Writes the text to the path (created, or emptied when it exists);
    // false with the reason when it could not be written whole.
    static bool Write(const wxString& path, const wxString& text, wxString* error);

    // The command: the "Select Items" dialog, the file dialog, the file
    // (".csv" added to a name without it; an existing file is replaced
    // only when the user says so). Cancel in either dialog writes nothing;
    // a failed write is reported.
    // False when nothing was written.
    static bool Run(wxWindow* parent, luPool* pool, const wxString& showFile);
};
