/*
 * Makes each test property with new and hands it straight to Adopt, which keeps it in m_Owned and
 * adds it to the object.
 */
#include "tests/support/luGridTestObject.h"

luGridTestObject::luGridTestObject(luPropertyGrid* grid) : luObjectWithProperties(grid)
{
    SetXmlName("TestObject");
}

luGridTestProperty* luGridTestObject::AddCategory(const wxString& label)
{
    return Adopt(new luGridTestProperty(label, wxString(), 0, true));
}

luGridTestProperty* luGridTestObject::AddText(const wxString& label, const wxString& value, unsigned flags)
{
    return Adopt(new luGridTestProperty(label, value, flags));
}
