#pragma once

// A fixture library of the benchmark's own in a fresh temporary folder
// (fixture.txt with the given text, an empty test.txt), made the program's
// library. The caller owns the library; the folder is left for the system.
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

inline poFixtureLibrary* poBenchInstallLibrary(const wxString& prefix, const wxString& text, wxString* folder)
{
    *folder = wxFileName::CreateTempFileName(prefix);
    wxRemoveFile(*folder);
    wxMkdir(*folder);
    wxFFile(*folder + "/fixture.txt", "w").Write(text);
    wxFFile(*folder + "/test.txt", "w").Write("");
    g_FixtureLibraryLocation = *folder + "/fixture.txt";
    g_CustomFixtureLibraryLocation.clear();
    poFixtureLibrary* library = new poFixtureLibrary(nullptr);
    g_FixtureLibrary = library;
    return library;
}
