/*
 * Turns a port's softpatch into an XML tree and back. The text helpers work in pairs: what
 * FormatSource and FormatTemplateUniverse write, ParseSource and ParseTemplateUniverse read. Save
 * and Load add only the file access around Write and Read. Read edits the port's arrays through
 * the model's pointers, one row per "config" element, once the checks on model, root and version
 * have passed.
 */
#include "common/Dialogs/Softpatch/poSoftpatchTemplate.h"

#include "common/Dialogs/Softpatch/poSoftpatchModel.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

namespace
{
const char* const kRoot = "softpatch_template";
// In these three tables the index of a word is the code stored in the port, so the order must
// stay, and the counts 4, 4 and 7 used in Write and Read must match. A word may have a different
// code in each merge table: "htp" is 2 in kModes12 and 3 in kModes3.
const char* const kFlexModes[] = {"ltp", "max", "ctr", "xfd"};
const char* const kModes12[] = {"pri", "sec", "htp", "ltp/flx"};
const char* const kModes3[] = {"pri", "sec", "ter", "htp", "htpm", "con", "fad"};

// The decimal number at the start of the text after leading blanks (an
// optional sign, then digits); false when there are no digits. Numbers too
// long for an int are held at its limits.
bool ParseLeadingNumber(const wxString& text, long* value)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long number = 0;
    size_t digits = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    {
        // The number stops growing once it reaches 12 digits, so it cannot overflow, yet it stays
        // far above the int limit for the clamp below. Further digits are still consumed.
        if (number < 100000000000LL)
            number = number * 10 + (text[i] - '0');
    }
    // The output is left untouched here, so a caller's preset survives; Read relies on this for
    // its default flex channel of 1.
    if (digits == 0)
        return false;
    if (negative)
        number = -number;
    *value = number > 0x7FFFFFFFLL    ? 0x7FFFFFFFL
             : number < -0x7FFFFFFFLL ? -0x7FFFFFFFL
                                      : static_cast<long>(number);
    return true;
}

// The whole text is a decimal number without sign.
bool ParseWholeNumber(const wxString& text, long* value)
{
    // Nine digits give at most 999999999, which fits an int, so the clamp in ParseLeadingNumber
    // cannot change the value.
    if (text.empty() || text.length() > 9)
        return false;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return ParseLeadingNumber(text, value);
}

int IndexOf(const char* const* words, int count, const wxString& text)
{
    for (int i = 0; i < count; ++i)
    {
        if (text == words[i])
            return i;
    }
    return -1;
}

wxString Attribute(const wxXmlNode* element, const char* name, const char* fallback)
{
    return element->GetAttribute(name, fallback);
}
} // namespace

// ---------------------------------------------------------------------------
// Texts

wxString poSoftpatchTemplate::FormatTemplateUniverse(int type, int number)
{
    const char* letter = type == poUNIVERSE_TYPE_ARTNET ? "a" : type == poUNIVERSE_TYPE_BREVANT ? "n" : "s";
    return wxString::Format("%s%d", letter, number);
}

// Both outputs become -1 before any test, so each false return leaves "no universe" behind. A
// letter in either case picks the type, and a bare number takes the program's default type, so its
// meaning depends on that setting. The rest must be digits only: "s 5" fails on the blank.
bool poSoftpatchTemplate::ParseTemplateUniverse(const wxString& text, int* number, int* type)
{
    *number = -1;
    *type = -1;
    long value = 0;
    int parsedType = -1;
    if (!text.empty() && wxString("sSaAnN").Find(text[0]) != wxNOT_FOUND)
    {
        const wxUniChar letter = wxTolower(text[0]);
        parsedType = letter == 's'   ? poUNIVERSE_TYPE_SACN
                     : letter == 'a' ? poUNIVERSE_TYPE_ARTNET
                                     : poUNIVERSE_TYPE_BREVANT;
        if (!ParseWholeNumber(text.Mid(1), &value))
            return false;
    }
    else if (ParseWholeNumber(text, &value))
        parsedType = g_DefaultUniverseType;
    else
        return false;
    // A number the type cannot carry names no universe.
    uint32_t first = 0;
    uint32_t last = 0;
    if (!poUniverse::GetIdRange(parsedType, &first, &last) || value < static_cast<long>(first) ||
        value > static_cast<long>(last))
        return false;
    *number = static_cast<int>(value);
    *type = parsedType;
    return true;
}

// Entries up to 0x3FF give four characters: 11 becomes "  12" and 0x200 | 128 becomes "F128". The
// no-source entry 512 is the fixed bit itself, so it comes out as "F  0", which ParseSource turns
// back into 512.
wxString poSoftpatchTemplate::FormatSource(int value)
{
    if (value & poSoftpatchModel::kFixedBit)
        return wxString::Format("F%3d", value & 0x1FF);
    return wxString::Format("%4d", (value & 0x1FF) + 1);
}

int poSoftpatchTemplate::ParseSource(const wxString& text)
{
    long number = 0;
    if (!text.empty() && text[0] == 'F')
    {
        // A level of 0 and a missing number both end as no source, since 0x200 | 0 is the same
        // entry, 512. Blanks after the "F" are skipped by the number parser, so the padded "F  5"
        // reads as level 5.
        if (!ParseLeadingNumber(text.Mid(1), &number) || number <= 0)
            return poSoftpatchModel::kNoSource;
        // "F300" is held at 255 and gives 0x200 | 255 = 767.
        return poSoftpatchModel::kFixedBit | static_cast<int>(number > 255 ? 255 : number);
    }
    if (!ParseLeadingNumber(text, &number) || number < 1 || number > poSoftpatchModel::kChannels)
        return poSoftpatchModel::kNoSource;
    // Channels count from 1 in the text and from 0 in the entry: "512" becomes 511.
    return static_cast<int>(number - 1);
}

// ---------------------------------------------------------------------------
// Writing

void poSoftpatchTemplate::Write(const poSoftpatchModel& model, wxXmlDocument& document)
{
    // The document owns the root, and the root owns the nodes appended to it, so nothing is
    // deleted here.
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute("version", "4.0");
    document.SetRoot(root);
    const bool third = model.HasTertiary();
    wxXmlNode* last = nullptr;
    // Inserting after the last element keeps each append constant in time; AddChild walks all the
    // children, which adds up over 512 rows.
    auto append = [&](wxXmlNode* element)
    {
        if (last)
            root->InsertChildAfter(element, last);
        else
            root->AddChild(element);
        last = element;
    };
    if (model.HasFlexOptions())
    {
        wxXmlNode* flex = new wxXmlNode(wxXML_ELEMENT_NODE, "flex_options");
        const int mode = *model.m_FlexMode;
        // An unknown mode is written as "-", which matches no word when read, so the loading port
        // keeps its own flex mode.
        flex->AddAttribute("flex_mode", mode >= 0 && mode < 4 ? kFlexModes[mode] : "-");
        flex->AddAttribute(
            "universe", *model.m_FlexUniverseNumber == -1
                            ? wxString("-")
                            : FormatTemplateUniverse(*model.m_FlexUniverseType, *model.m_FlexUniverseNumber));
        flex->AddAttribute("channel", *model.m_FlexChannel == -1
                                          ? wxString("-")
                                          : wxString::Format("%d", *model.m_FlexChannel));
        append(flex);
    }
    for (int row = 0; row < poSoftpatchModel::kChannels; ++row)
    {
        wxXmlNode* config = new wxXmlNode(wxXML_ELEMENT_NODE, "config");
        config->AddAttribute("channel", wxString::Format("%3d", row + 1));
        // A code outside the variant's table gets no "mode" attribute, and Read then leaves the
        // row's merge code as it is.
        const int code = model.m_MergeModes[row];
        if (third && code >= 0 && code < 7)
            config->AddAttribute("mode", kModes3[code]);
        else if (!third && code >= 0 && code < 4)
            config->AddAttribute("mode", kModes12[code]);
        config->AddAttribute("pri", FormatSource(model.m_Primary[row]));
        config->AddAttribute("sec", FormatSource(model.m_Secondary[row]));
        if (third)
            config->AddAttribute("ter", FormatSource(model.m_Tertiary[row]));
        append(config);
    }
}

bool poSoftpatchTemplate::Save(const poSoftpatchModel& model, const wxString& path)
{
    wxXmlDocument document;
    Write(model, document);
    // Silences the wxWidgets log messages while saving, so a failure shows only in the return
    // value.
    wxLogNull quiet;
    return document.Save(path, 2);
}

// ---------------------------------------------------------------------------
// Reading

bool poSoftpatchTemplate::Read(poSoftpatchModel& model, const wxXmlDocument& document)
{
    // All the refusals come before the first write to the port; a new check belongs up here, or a
    // refused document could leave the port half changed. The Dual Custom variant works with
    // offsets and has no source arrays to fill.
    if (model.IsDualCustom() || !model.m_Primary || !model.m_Secondary || !model.m_MergeModes)
        return false;
    const wxXmlNode* root = document.IsOk() ? document.GetRoot() : nullptr;
    if (!root || root->GetName() != kRoot)
        return false;
    wxString version;
    if (!root->GetAttribute("version", &version) || (version != "4.0" && version != "4.1"))
        return false;
    const wxXmlNode* child = root->GetChildren();
    // Steps over text and comments to the first element, the one place where "flex_options" is
    // applied. Anywhere else, or on a model without flex options, the loop below passes over it.
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (child && child->GetName() == "flex_options" && model.HasFlexOptions())
    {
        const int mode = IndexOf(kFlexModes, 4, Attribute(child, "flex_mode", ""));
        if (mode >= 0)
            *model.m_FlexMode = mode;
        // The channel of a flex option is 1..512 in the port and on the
        // wire; "-" and other texts give the first channel.
        long channel = 1;
        if (!ParseLeadingNumber(Attribute(child, "channel", "1"), &channel) || channel < 1 ||
            channel > poSoftpatchModel::kChannels)
            channel = channel > poSoftpatchModel::kChannels ? poSoftpatchModel::kChannels : 1;
        *model.m_FlexChannel = static_cast<int>(channel);
        // The result can be ignored: for "-" or an invalid text the call has already stored -1 and
        // -1, which Write in turn saves as "-".
        ParseTemplateUniverse(Attribute(child, "universe", "1"), model.m_FlexUniverseNumber,
                              model.m_FlexUniverseType);
        child = child->GetNext();
    }
    const bool third = model.HasTertiary();
    for (; child; child = child->GetNext())
    {
        // Rows without a "config" element keep their entries, and when a channel appears twice the
        // later element wins.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "config")
            continue;
        long channel = 0;
        if (!ParseLeadingNumber(Attribute(child, "channel", "1"), &channel) || channel < 1 ||
            channel > poSoftpatchModel::kChannels)
            continue;
        const int row = static_cast<int>(channel - 1);
        const wxString mode = Attribute(child, "mode", "");
        const int code = third ? IndexOf(kModes3, 7, mode) : IndexOf(kModes12, 4, mode);
        if (code >= 0)
            model.m_MergeModes[row] = code;
        // A missing "pri" or "sec" reads as source channel 1, whereas a missing "ter" reads as no
        // source.
        model.m_Primary[row] = ParseSource(Attribute(child, "pri", "1"));
        model.m_Secondary[row] = ParseSource(Attribute(child, "sec", "1"));
        if (third)
            model.m_Tertiary[row] = ParseSource(Attribute(child, "ter", "F000"));
        // Comes last because it decides by the row's merge mode, either the one just stored or the
        // one kept for an unknown word, and must see the new sources.
        model.ClearUnusedSources(row);
    }
    return true;
}

bool poSoftpatchTemplate::Load(poSoftpatchModel& model, const wxString& path)
{
    wxXmlDocument document;
    {
        // The inner block restores logging before Read runs.
        wxLogNull quiet;
        if (!document.Load(path, "UTF-8"))
            return false;
    }
    return Read(model, document);
}
