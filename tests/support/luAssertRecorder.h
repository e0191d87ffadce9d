#pragma once

#include <wx/string.h>

#include <vector>

// Records the library's assertion failures instead of showing a box, for
// its lifetime; a test checks that none happened.
class luAssertRecorder
{
public:
    luAssertRecorder();
    ~luAssertRecorder();

    const std::vector<wxString>& GetMessages() const;
    wxString Joined() const;
};
