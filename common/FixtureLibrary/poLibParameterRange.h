#pragma once

#include "Library/object/luObject.h"

#include <wx/string.h>

class poConfigFile;
class poLibParameter;

// A named level range of a library parameter.
class poLibParameterRange : public luObject
{
public:
    // Reads the current "range" line: "from, to, name", "level, name" or
    // a name alone (also two numbers without a name: no levels), each
    // form followed by the option words "centre" and "noauto".
    poLibParameterRange(const poConfigFile& file, poLibParameter* parameter);
    ~poLibParameterRange() override = default;

    wxString m_Name;
    // -1 when the range has no levels.
    int m_From = -1;
    int m_To = -1;
    int m_Middle = -1;
    bool m_Centre = false;
    bool m_NoAuto = false;
    poLibParameter* m_Parameter = nullptr;

private:
    wxDECLARE_NO_COPY_CLASS(poLibParameterRange);
};
