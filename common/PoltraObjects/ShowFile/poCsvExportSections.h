#pragma once

// The sections "Export to csv File" writes, as bits: the "Select Items"
// dialog ticks them, the export reads them.
struct poCsvExportSections
{
    enum : int
    {
        kUniverses = 1,
        kNetworkItems = 2,
        kFixtures = 4,
        kAll = 7,
    };
};
