#pragma once

#include <wx/object.h>

// The root of every object of the base library.
class luObject : public wxObject
{
public:
    luObject() = default;
    ~luObject() override = default;

private:
    wxDECLARE_DYNAMIC_CLASS(luObject);
};
