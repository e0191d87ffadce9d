/*
 * Sets up the six-port node, splits it into three inputs and three outputs, and shortens its type
 * name to a model key.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode6x.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode6x, poVRKNodeV2);

poVRKNode6x::poVRKNode6x()
{
    m_ItemType.SetValue("VRK Poltra node6x");
    m_OemCode = poOEM_VRK_NODE6X;
    AddNumberedPorts(6);
}

namespace
{
const std::vector<poPortMacroStep> kSplit = {{0, true, 0},  {1, true, 1},  {2, true, 2},
                                             {3, false, 0}, {4, false, 1}, {5, false, 2}};
} // namespace

void poVRKNode6x::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}

wxString poVRKNode6x::GetModelKey() const
{
    const wxString type = GetItemType();
    // Skips the 11 characters of "VRK Poltra ", so "node6x" gives "node6". A type of 11 characters
    // or fewer, or a word without 'x', gives an empty key.
    return type.length() > 11 ? type.Mid(11).BeforeFirst(' ').BeforeLast('x') : wxString();
}
