/*
 * Maps eight port indexes onto a node that counts its inputs and outputs apart. The read,
 * softpatch, port configuration and level methods turn an index into the node's own number before
 * calling the base class; those for softpatch and levels pass over the inputs. On the user's side,
 * OnPropertyChanged disables the twin input when an output is set to softpatch.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode4, poVRKNodeV1);

namespace
{
constexpr int kInputs = 4;
constexpr int kPorts = 8;

const std::vector<poPortMacroStep> kSplit = {{0, true, 0},  {1, true, 1},  {2, true, 2},  {3, true, 3},
                                             {4, false, 0}, {5, false, 1}, {6, false, 2}, {7, false, 3}};

bool IsOutputIndex(int portIndex)
{
    return portIndex >= kInputs && portIndex < kPorts;
}
} // namespace

poVRKNode4::poVRKNode4()
{
    m_ItemType.SetValue("VRK Poltra node4");
    m_OemCode = poOEM_VRK_NODE4;
    // The order of these calls gives the inputs indexes 0 to 3 and the outputs 4 to 7, which
    // kInputs and kSplit rely on.
    for (const char* label : {"Input 1", "Input 2", "Input 3", "Input 4"})
        AddPort(wxGetTranslation(label), poPORT_KIND_INPUT, label);
    for (const char* label : {"Output 1", "Output 2", "Output 3", "Output 4"})
        AddPort(wxGetTranslation(label), poPORT_KIND_OUTPUT, label);
}

void poVRKNode4::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    if (universeType == 1)
        poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}

void poVRKNode4::SendReadPort(int portIndex)
{
    // Index 1 asks for (2, 1) and index 5 for (2, 2): number counted from 1, then 1 for input or 2
    // for output.
    if (portIndex >= 0 && portIndex < kInputs)
        SendReadPortAs(portIndex + 1, 1);
    else if (IsOutputIndex(portIndex))
        SendReadPortAs(portIndex - kInputs + 1, 2);
}

void poVRKNode4::SendReadSoftpatch(int portIndex, int block)
{
    if (IsOutputIndex(portIndex))
        poVRKNodeV1::SendReadSoftpatch(portIndex - kInputs, block);
}

void poVRKNode4::SendPortConfig(int portIndex)
{
    // Both numbers go along, the index in this object and the node's own: index 6 is sent as (6,
    // 2).
    if (portIndex >= 0 && portIndex < kInputs)
        SendPortConfigAs(portIndex, portIndex);
    else if (IsOutputIndex(portIndex))
        SendPortConfigAs(portIndex, portIndex - kInputs);
}

bool poVRKNode4::PrepareDmxMessage(int portIndex, uint8_t* message)
{
    if (!IsOutputIndex(portIndex))
        return false;
    return poVRKNodeV1::PrepareDmxMessage(portIndex - kInputs, message);
}

void poVRKNode4::SendSoftpatchBlock(int portIndex, int block)
{
    if (IsOutputIndex(portIndex))
        SendSoftpatchBlockAs(portIndex, portIndex - kInputs, block);
}

void poVRKNode4::OnPropertyChanged(const wxString& key)
{
    poBasePortProperty* output = dynamic_cast<poBasePortProperty*>(FindProperty(key));
    if (output && key.Contains("Output") && output->IsSoftpatch())
    {
        // A key with "Output 2" in it leads to the one with "Input 2".
        wxString twinKey = key;
        twinKey.Replace("Output", "Input");
        poBasePortProperty* input = dynamic_cast<poBasePortProperty*>(FindProperty(twinKey));
        if (input && input->IsEnabled())
        {
            luPrompt::Get().ShowMessage(nullptr,
                                        _("Using softpatch will disable the corresponding input port"),
                                        _("Message"), wxOK | wxCENTRE);
            input->SetConfigString("-");
        }
    }
    // Runs last, so the base class finds the input already disabled.
    poVRKNodeV1::OnPropertyChanged(key);
}
