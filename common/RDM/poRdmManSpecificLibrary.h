#pragma once

#include "common/RDM/poRdmLibManSpecific.h"

#include <functional>

// The manufacturer-specific PID descriptions loaded so far, one entry per
// manufacturer, each read from the library file on first demand and kept
// for the rest of the run; a manufacturer the file does not hold is
// remembered and never looked for again. The RDM library holds one.
// GUI thread, no lock.
class poRdmManSpecificLibrary
{
public:
    // Reads a manufacturer's entry; none when the file has none. Tests give
    // their own; the default reads the file beside the fixture library.
    using Loader = std::function<std::unique_ptr<poRdmLibManSpecific>(int manufacturerId, wxString* trace)>;

    poRdmManSpecificLibrary();
    explicit poRdmManSpecificLibrary(Loader loader);

    // The entry of that manufacturer, loading it at the first ask; none when
    // the file has none.
    poRdmLibManSpecific* FindManufacturer(int manufacturerId);
    // The description of a manufacturer's PID, or none; a PID the entry does
    // not define is noted in the entry's undefined PIDs.
    const poRdmLibManSpecificParameter* FindManufacturerPid(int manufacturerId, int pid);

    const poRdmLibManSpecificList& GetManufacturers() const { return m_ManSpecificList; }
    const std::vector<int>& GetMissingManufacturers() const { return m_MissingManufacturers; }
    // Every trace line also goes here when set (tests read it).
    void SetTraceCopy(wxString* trace) { m_Trace = trace; }

private:
    Loader m_Loader;
    poRdmLibManSpecificList m_ManSpecificList;
    std::vector<int> m_MissingManufacturers;
    wxString* m_Trace = nullptr;
};
