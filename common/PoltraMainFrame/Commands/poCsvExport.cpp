/*
 * Gathers the show's universes, network items and fixtures into one CSV text and saves it where
 * the user chooses. Run asks for the sections and then for the path, and passes what Build returns
 * to Write. Build puts the header field first and lets one helper per chosen section append to the
 * same string. Each helper gets its objects through ForSorted, which calls it back once per object
 * in sorted order. Quoting and the formula guard sit in Field and TextField, so a new column has
 * to pass through one of them.
 */
#include "common/PoltraMainFrame/Commands/poCsvExport.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Dialogs/Show/poExportItemsDialog.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// The pool's objects of the kind, in the order of a sorted pool with the
// keys (the temporary pool owns nothing).
template <typename Visit> void ForSorted(luPool& pool, const wxString& kind, const wxString& keys, Visit visit)
{
    // Two steps: the query collects the objects of the kind, then the sorted pool puts them in the
    // order of the keys. Both pools end with this call, but the objects stay with the pool passed
    // in.
    luObjectWithPropertiesPool objects;
    pool.QueryInto(&objects, "GenericDescription==" + kind);
    luSortedPool sorted(keys, luPool::MaxCapacity);
    for (luObjectWithProperties* object : objects)
        sorted.Add(object, false);
    for (luObjectWithProperties* object : *sorted.GetList())
        visit(object);
}

void AppendUniverses(luPool& pool, wxString& out)
{
    // Title and column lines are written before the query, so a show without universes still gets
    // a complete, empty section.
    out += "UNIVERSES:\nName,Type,ID\n";
    ForSorted(pool, "Universe", "GenericDescription,GenericUniverseID",
              [&out](luObjectWithProperties* object)
              {
                  // The query selects by a description text, this cast by the C++ type. An object
                  // that passes only the first gets no row.
                  const poUniverse* universe = dynamic_cast<poUniverse*>(object);
                  if (!universe)
                      return;
                  out += poCsvExport::TextField(universe->GetName()) + ",";
                  const unsigned id = universe->GetUniverseId();
                  // The same ID reads differently per protocol: 10 gives "sACN,10" but
                  // "Art-Net,0A", and 300 gives "Art-Net,12C", since %02X sets a minimum width and
                  // cuts nothing off.
                  switch (universe->GetUniverseType())
                  {
                  case poUNIVERSE_TYPE_SACN:
                      out += wxString::Format("sACN,%u", id);
                      break;
                  case poUNIVERSE_TYPE_ARTNET:
                      out += wxString::Format("Art-Net,%02X", id);
                      break;
                  case poUNIVERSE_TYPE_BREVANT:
                      out += wxString::Format("Brevant,%u", id);
                      break;
                  default:
                      break;
                  }
                  out += "\n";
              });
    out += "\n";
}

void AppendNetworkItems(luPool& pool, wxString& out)
{
    out += "NETWORK ITEMS:\nName,Type,IP Address,ID\n";
    ForSorted(pool, "Network Item", "GenericDescription,GenericID",
              [&out](luObjectWithProperties* object)
              {
                  poNetworkItem* item = dynamic_cast<poNetworkItem*>(object);
                  if (!item)
                      return;
                  out += poCsvExport::TextField(item->GetName()) + "," +
                         poCsvExport::TextField(item->GetItemType()) + "," +
                         poCsvExport::Field(item->GetIpAddressProperty().GetValue()) + ",";
                  const poVRKNode* node = dynamic_cast<poVRKNode*>(item);
                  // Other items have no ID to show. Their row ends after the comma written above,
                  // which leaves the ID column present but empty.
                  if (!node)
                  {
                      out += "\n";
                      return;
                  }
                  out += node->GetId() == 0 ? wxString("-") : wxString::Format("%u", node->GetId());
                  out += "\n";
                  // The leading tab belongs to the field: quoted after it,
                  // a reader would take the quotes as text and split the
                  // line at the summary's commas.
                  for (const wxString& port : node->GetPortSummary())
                      out += poCsvExport::Field("\t" + port) + "\n";
              });
    out += "\n";
}

void AppendFixtures(luPool& pool, wxString& out)
{
    // Nine columns: six describe the fixture, three one patch part. The commas written below have
    // to match this line.
    out += "FIXTURES:\nID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n";
    ForSorted(pool, "Fixture", "GenericDescription,GenericFixtureID",
              [&out](luObjectWithProperties* object)
              {
                  const poFixture* fixture = dynamic_cast<poFixture*>(object);
                  if (!fixture)
                      return;
                  out += wxString::Format("%u,", fixture->GetFixtureId());
                  // The order of this list is the column order from Name to Location. With the ID
                  // before it, six fields and six commas are out when the patch parts begin.
                  for (const wxString& text : {fixture->GetName(), fixture->GetManufacturer(), fixture->GetType(),
                                               fixture->GetMode(), object->GetValueStringByLabel("Location")})
                      out += poCsvExport::TextField(text) + ",";
                  const poMultiPatchProperty& patch = fixture->GetPatchProperty();
                  const int parts = static_cast<int>(patch.GetPartCount());
                  for (int i = 0; i < parts; ++i)
                  {
                      // A later part leaves the fixture's six columns empty. Fixture 12 with two
                      // parts gives "12,Name,...,Location,Part 1,..." and then ",,,,,,Part 2,...".
                      if (i > 0)
                          out += ",,,,,,";
                      out += poCsvExport::TextField(patch.GetPartText(i)) + ",";
                      if (const poUniverse* universe = patch.GetPartUniverse(i))
                      {
                          // A part can have a universe and still no address: -1 is written as "-"
                          // beside the universe's name.
                          const int address = patch.GetPartAddress(i);
                          out += poCsvExport::TextField(universe->GetName()) + "," +
                                 (address == -1 ? wxString("-") : wxString::Format("%d", address));
                      }
                      else
                          out += "Upatched,-";
                      out += "\n";
                  }
                  // The loop ends its own rows, so without parts nothing has ended this one, and
                  // the next fixture would continue on the same line.
                  if (parts == 0)
                      out += "\n";
              });
    out += "\n";
}
} // namespace

// Text without special characters comes back unchanged. Otherwise 5" lens, wide becomes "5"" lens,
// wide", with the outer quotes added and the inner one doubled.
wxString poCsvExport::Field(const wxString& text)
{
    // A tab is quoted too: spreadsheets offer it as a separator.
    if (text.find_first_of(",\"\r\n\t") == wxString::npos)
        return text;
    wxString quoted = "\"";
    for (wxString::const_iterator c = text.begin(); c != text.end(); ++c)
    {
        if (*c == '"')
            quoted += '"';
        quoted += *c;
    }
    quoted += '"';
    return quoted;
}

// The guard has to come before the quoting: =A1,B1 becomes "'=A1,B1". After quoting, the first
// character would be the quote and the test would miss the "=".
wxString poCsvExport::TextField(const wxString& text)
{
    // A spreadsheet runs a cell that begins with one of these as a formula;
    // a name from a node's poll reply or an imported fixture file could
    // then do what its sender wrote. The apostrophe makes it plain text.
    if (!text.empty() && wxString("=+-@\t\r").find(text[0]) != wxString::npos)
        return Field("'" + text);
    return Field(text);
}

wxString poCsvExport::ShowName(const wxString& showFile)
{
    // The folders go first, so that a dot in a folder name is not taken for an extension:
    // "/tours.v2/Gig" gives "Gig".
    const size_t slash = showFile.find_last_of("/\\");
    wxString name = slash == wxString::npos ? showFile : showFile.substr(slash + 1);
    // Only the last extension is cut, so "Gig.v2.pqm" gives "Gig.v2". A dot in first place stays,
    // as cutting there would leave no name.
    const size_t dot = name.find_last_of('.');
    if (dot != wxString::npos && dot > 0)
        name.erase(dot);
    return name;
}

// The sections are bits that may be combined; with none set, the text is just the header and its
// empty line.
wxString poCsvExport::Build(luPool& pool, const wxString& showFile, int sections)
{
    // One field: a show named "Gig, Berlin" must not split the line.
    wxString out = Field("File: " + ShowName(showFile) + ".pqm") + "\n\n";
    if (sections & kUniverses)
        AppendUniverses(pool, out);
    if (sections & kNetworkItems)
        AppendNetworkItems(pool, out);
    if (sections & kFixtures)
        AppendFixtures(pool, out);
    return out;
}

bool poCsvExport::Write(const wxString& path, const wxString& text, wxString* error)
{
    // The reason goes to the caller, not to a log window of its own.
    wxLogNull quiet;
    // The length compared below is that of the UTF-8 bytes, which exceeds the number of characters
    // as soon as a name holds an umlaut.
    const wxScopedCharBuffer bytes = text.utf8_str();
    wxFFile file;
    bool ok = file.Open(path, "wb");
    if (ok)
        ok = file.Write(bytes.data(), bytes.length()) == bytes.length();
    // Buffered data may reach the disk only on closing, so a full disk can show up here. Close
    // stands before "&& ok" so that it also runs after a failed write.
    if (file.IsOpened())
        ok = file.Close() && ok;
    if (!ok && error)
        *error = wxString::Format(_("The file %s could not be written."), path);
    return ok;
}

bool poCsvExport::Run(wxWindow* parent, luPool* pool, const wxString& showFile)
{
    if (!pool)
        return false;
    poExportItemsDialog* items = new poExportItemsDialog(parent);
    // The sections are read before Destroy, while the dialog still exists; after a cancel they are
    // simply dropped.
    const int answer = luPrompt::Get().ShowModal(items);
    const int sections = items->GetSections();
    items->Destroy();
    if (answer != wxID_OK)
        return false;
    // A name typed without ".csv" gets it, and the replace question is
    // asked for the name actually written.
    luSavePath::Request request;
    request.m_Parent = parent;
    request.m_Message = _("Export file");
    request.m_DefaultFile = ShowName(showFile) + ".csv";
    request.m_Wildcard = "csv files(*.csv)|*.csv";
    request.m_Extension = ".csv";
    const wxString path = luSavePath::Ask(request);
    if (path.empty())
        return false;
    wxString error;
    // The text is complete before Write opens the file, and it is built only once a path is known.
    if (!Write(path, Build(*pool, showFile, sections), &error))
    {
        luPrompt::Get().ShowMessage(parent, error, _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    return true;
}
