#pragma once

#include <wx/string.h>

class poSoftpatchModel;
class wxXmlDocument;

// The softpatch template file (".stp"): XML, root "softpatch_template"
// version "4.0" (4.1 is read alike), the generation-2 "flex_options" first,
// then one "config" element per output channel with its merge mode and
// sources. Modes travel as words, so a template of one generation loads on
// another; a word the loading variant does not know leaves the channel's
// merge code. Reading never writes outside the port's 512 entries: a
// channel outside 1..512 is skipped, a source outside 1..512 becomes no
// source and a level above 255 becomes 255. GUI thread (it may create the
// flex universe).
class poSoftpatchTemplate
{
public:
    static constexpr const char* kWildcard = "Poltra v4 softpatch template(*.stp)|*.stp";

    // The template of the model's port.
    static void Write(const poSoftpatchModel& model, wxXmlDocument& document);
    // Writes it to the file (indentation 2); false when the write failed.
    static bool Save(const poSoftpatchModel& model, const wxString& path);
    // Applies a loaded document to the model's port; false, with nothing
    // changed, when its root, version or form is not a template's.
    static bool Read(poSoftpatchModel& model, const wxXmlDocument& document);
    // Loads and applies a file; false when it is no template.
    static bool Load(poSoftpatchModel& model, const wxString& path);

    // "a" Art-Net, "n" Brevant, "s" any other type, then the number.
    static wxString FormatTemplateUniverse(int type, int number);
    // The universe of a "universe" text; false and none (-1, -1) for a
    // text that names no universe the type can carry.
    static bool ParseTemplateUniverse(const wxString& text, int* number, int* type);

    // The source entry of a "pri", "sec" or "ter" text.
    static int ParseSource(const wxString& text);
    static wxString FormatSource(int value);
};
