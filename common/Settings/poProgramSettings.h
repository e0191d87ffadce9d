#pragma once

#include <wx/string.h>

class wxConfigBase;

// The program's preferences with their defaults, as one value set. Each
// page of the preferences dialog reads its values from the settings store
// (a missing or unreadable value keeps its default) and writes them back
// in a fixed key order; Publish hands the values to the program-wide
// variables the rest of the program reads (poGlobals.h).
//
// Value forms in the store: integers as decimal numbers (32-bit), booleans
// as 1 and 0 (any other number reads as true), texts as they are, colours
// as "(r,g,b)".
struct poProgramSettings
{
    static constexpr int kNodeChoiceCount = 6;

    // Universe page
    int m_DefaultUniverseType = 1;
    bool m_ArtNetHex = true;
    int m_UniverseControlWindow = 0;
    int m_UniverseEnumerateStyle = 0;
    int m_DefaultHighlightLevel = 80;
    // Node page
    int m_DefaultNodeChoice = 0;
    int m_SoftpatchGeneration = 3;
    int m_RdmMode = 1;
    wxString m_Password;
    // The program's own RDM UID, "MMMM-DDDDDDDD".
    wxString m_RdmControllerUid = "7FF0-504F4C54";
    // Paths page
    wxString m_FixtureLibraryLocation = "./Fixture Library/fixture.txt";
    wxString m_CustomFixtureLibraryLocation;
    wxString m_DefaultLayoutLocation;
    bool m_UseDefaultLayout = false;
    wxString m_RdmFixtureProfilesLocation;
    // The fixture library editor's program, the http or https address of
    // the firmware package and that of the maker's fixture library archive;
    // empty: none set. The commands that use them read them from the store.
    wxString m_FixtureLibraryEditor;
    wxString m_FirmwarePackageLocation;
    wxString m_FixtureLibraryServer;
    // Log page
    bool m_LogEnable = true;
    int m_LogTime = 300;
    bool m_UseLogSound = true;
    // Network page: "All" or the name of one interface
    wxString m_NetworkInterface = "All";
    // Plan View page
    wxString m_GridColour = "(150,150,150)";
    int m_GridSize = 50;
    wxString m_BackgroundColour = "(40,40,40)";
    // Fixture page
    bool m_AlwaysFade = true;
    int m_ControlFadeTime = 1;
    bool m_OnlyAllowValidPatch = true;
    bool m_SaveRDMMatch = false;

    // Each page reads its keys, each starting from its default; the two
    // corrections: a node choice past the list reads as 0 (a negative one,
    // the maker's own models, is kept), a custom library path whose file
    // does not exist reads as empty.
    void ReadUniversePage(const wxConfigBase& config);
    void ReadNodePage(const wxConfigBase& config);
    void ReadPathsPage(const wxConfigBase& config);
    void ReadLogPage(const wxConfigBase& config);
    void ReadNetworkPage(const wxConfigBase& config);
    void ReadPlanViewPage(const wxConfigBase& config);
    void ReadFixturePage(const wxConfigBase& config);
    // All pages in the dialog's building order: Universe, Node, Paths, Log,
    // Network, Plan View, Fixture.
    void ReadAll(const wxConfigBase& config);

    void WriteUniversePage(wxConfigBase& config) const;
    void WritePathsPage(wxConfigBase& config) const;
    void WriteNodePage(wxConfigBase& config) const;
    void WriteLogPage(wxConfigBase& config) const;
    void WriteNetworkPage(wxConfigBase& config) const;
    void WritePlanViewPage(wxConfigBase& config) const;
    void WriteFixturePage(wxConfigBase& config) const;
    // All pages in the saving order: Universe, Paths, Node, Log, Network,
    // Plan View, Fixture.
    void WriteAll(wxConfigBase& config) const;

    // Copies every value into its program-wide variable, and back.
    void Publish() const;
    static poProgramSettings FromGlobals();

    // The store's text of a colour, "(r,g,b)".
    static wxString ColourText(unsigned char red, unsigned char green, unsigned char blue);
};
