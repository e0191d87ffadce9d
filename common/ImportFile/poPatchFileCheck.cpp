/*
 * Decides whether a patch list can be imported by trying to load it. Cheap tests on the path come
 * first, then one size-limited read into memory, then a trial parse of those bytes as XML or CSV.
 * The parsed tree or table is dropped again; the caller gets an empty string for success, or the
 * text that tells the user why not.
 */
#include "common/ImportFile/poPatchFileCheck.h"

#include "Platform/luRegularFile.h"
#include "common/ImportFile/poCsvTable.h"
#include "common/ImportFile/poXmlPatchTree.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <string>

wxString poPatchFileCheck::Check(const wxString& path)
{
    if (!wxFileName::Exists(path))
        return wxString::Format(_("The patch file \"%s\" does not exist."), path);
    // The path can change between this test and the read below, so NOT_REGULAR is answered there
    // once more with the same message.
    if (!luRegularFile::IsRegular(path))
        return wxString::Format(_("\"%s\" is no file: choose a CSV or XML patch list."), path);
    const wxString lower = path.Lower();
    const bool xml = lower.EndsWith(".xml");
    if (!xml && !lower.EndsWith(".csv"))
        return wxString::Format(
            _("The patch file \"%s\" is neither a CSV list (.csv) nor an XML list (.xml)."), path);
    const size_t limit = std::max(poCsvTable::MaxFileSize, poXmlPatchTree::MaxFileSize);
    std::string bytes;
    switch (luRegularFile::Read(path, limit, &bytes))
    {
    case luRegularFile::READ_OK:
        break;
    case luRegularFile::TOO_LARGE:
        return wxString::Format(_("The patch file \"%s\" is larger than %d MiB."), path,
                                static_cast<int>(limit / (1024 * 1024)));
    case luRegularFile::NOT_REGULAR:
        return wxString::Format(_("\"%s\" is no file: choose a CSV or XML patch list."), path);
    default:
        return wxString::Format(_("The patch file \"%s\" cannot be read."), path);
    }
    wxString reason;
    if (xml)
    {
        poXmlPatchTree tree;
        if (tree.LoadBytes(bytes.data(), bytes.size()))
            return wxString();
        reason = tree.GetError();
    }
    else
    {
        // The separator is chosen later, in the adjustment: the list is
        // refused only when none of them reads it.
        for (const unsigned char separator : {',', '\t', ':', ';'})
        {
            poCsvTable table;
            if (table.ReadBytes(bytes.data(), bytes.size(), separator))
                return wxString();
            // The first non-empty error is kept: a list that none of the four separators reads is
            // normally reported with the comma's error, not the semicolon's.
            if (reason.empty())
                reason = table.GetError();
        }
    }
    return wxString::Format(_("The patch file \"%s\" cannot be imported.\n%s"), path, reason);
}
