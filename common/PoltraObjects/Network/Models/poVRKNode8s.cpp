/*
 * Sets up the eight-port node, owns the split list that poQuillonNode8 also uses, and derives a
 * model key from the type name.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode8s.h"

#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode8s, poVRKNodeV2);

poVRKNode8s::poVRKNode8s()
{
    m_ItemType.SetValue("VRK Poltra node8s/kn");
    m_OemCode = poOEM_VRK_NODE8S;
    AddNumberedPorts(8);
}

const std::vector<poPortMacroStep>& poVRKNode8s::SplitSteps()
{
    static const std::vector<poPortMacroStep> steps = {{0, true, 0},  {1, true, 1},  {2, true, 2},
                                                       {3, true, 3},  {4, false, 0}, {5, false, 1},
                                                       {6, false, 2}, {7, false, 3}};
    return steps;
}

void poVRKNode8s::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, SplitSteps());
}

wxString poVRKNode8s::GetModelKey() const
{
    const wxString type = GetItemType();
    // Skips the 11 characters of "VRK Poltra ", so "node8s/kn" gives "node8s". A type that is too
    // short, or a word without '/', gives an empty key.
    return type.length() > 11 ? type.Mid(11).BeforeFirst(' ').BeforeLast('/') : wxString();
}
