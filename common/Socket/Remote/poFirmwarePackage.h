#pragma once

#include "Library/Update/luDownloadJob.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class luDownloadProgress;
class poSingleTypeList;
class poVRKNode;

// The maker's firmware package: a ZIP archive of firmware files named key,
// "_", version and ".dfu" (node8_12.dfu), the key being a node model's
// firmware key. The check fetches the package into a private work folder,
// unpacks it there (folders flattened, a later file of a name replacing an
// earlier one), reads keys and versions from the file names and finds the
// maker nodes of the show the package holds a file for. Nothing outside
// the work folder is written, and the folder is gone when the check
// returns, however it ended. Messages go through the prompt interface.
class poFirmwarePackage
{
public:
    // What the ".dfu" files of a package name, one entry per file.
    struct Names
    {
        wxArrayString m_Files;
        wxArrayString m_Keys;     // the text before the first "_"
        wxArrayString m_Versions; // between the first "_" and the first "."
    };

    struct Outcome
    {
        // True when the package was fetched, unpacked and examined.
        bool m_Examined = false;
        Names m_Names;
        // The maker nodes a file of the package is for, in the list's order.
        std::vector<poVRKNode*> m_Nodes;
    };

    // Reads the names that end in ".dfu" (exact case); others are skipped.
    static Names ReadNames(const wxArrayString& fileNames);
    // The plain files directly in the folder, in name order.
    static wxArrayString ListFiles(const wxString& folder);
    // The maker nodes of the list that the names can update (see
    // poVRKNode::CanUpdateFirmware), in the list's order.
    static std::vector<poVRKNode*> SelectNodes(poSingleTypeList* list, const Names& names);

    // The whole check against the package at the address. The progress,
    // when given, follows the download and may cancel it.
    static Outcome Check(const wxString& location, poSingleTypeList* list, luDownloadProgress* progress,
                         const luDownloadJob::Limits& limits = luDownloadJob::Limits());

    // The prefix of the work folder's name.
    static constexpr const char* kWorkFolderPrefix = "poltra-firmware";
};
