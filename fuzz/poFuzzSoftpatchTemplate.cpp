#include "common/Dialogs/Softpatch/poSoftpatchModel.h"
#include "common/Dialogs/Softpatch/poSoftpatchTemplate.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>

namespace
{
// A port's softpatch: arrays, offsets and flex options, from defaults.
struct Arrays
{
    Arrays() { Reset(); }
    void Reset()
    {
        for (int i = 0; i < 512; ++i)
        {
            m_Entries[0][i] = i;
            m_Entries[1][i] = m_Entries[2][i] = 512;
            m_Merge[i] = 0;
        }
        m_FlexMode = 0;
        m_FlexNumber = -1;
        m_FlexType = -1;
        m_FlexChannel = 1;
    }
    poSoftpatchModel Model(int generation)
    {
        if (generation == 1)
            return poSoftpatchModel::Generation1(m_Entries[0], m_Entries[1], m_Merge);
        if (generation == 2)
            return poSoftpatchModel::Generation2(m_Entries[0], m_Entries[1], m_Merge, &m_FlexMode,
                                                 &m_FlexNumber, &m_FlexType, &m_FlexChannel);
        return poSoftpatchModel::Generation3(m_Entries[0], m_Entries[1], m_Entries[2], m_Merge);
    }
    bool operator==(const Arrays& other) const
    {
        return std::memcmp(m_Entries, other.m_Entries, sizeof(m_Entries)) == 0 &&
               std::memcmp(m_Merge, other.m_Merge, sizeof(m_Merge)) == 0 && m_FlexMode == other.m_FlexMode &&
               m_FlexNumber == other.m_FlexNumber && m_FlexType == other.m_FlexType &&
               m_FlexChannel == other.m_FlexChannel;
    }
    int m_Entries[3][512];
    int m_Merge[512];
    int m_FlexMode;
    int m_FlexNumber;
    int m_FlexType;
    int m_FlexChannel;
};

wxString Text(const poSoftpatchModel& model)
{
    wxXmlDocument document;
    poSoftpatchTemplate::Write(model, document);
    wxStringOutputStream out;
    poFuzzCheck(document.Save(out, 2), "softpatch template: the template does not save");
    return out.GetString();
}

bool IsEntry(int value)
{
    return (value >= 0 && value <= 512) || (value > 0x200 && value <= 0x2FF);
}
} // namespace

// A template file as the user may pick one, applied to a port of the
// generation the first byte picks (1 to 3; a template of one generation
// loads on another): every entry stays a valid softpatch entry, every
// merge code one of the generation's, and what the port then stores is
// written to a template that reads back into the same arrays.
int poFuzzSoftpatchTemplate(const uint8_t* data, size_t size)
{
    const int generation = 1 + poFuzzTakeByte(&data, &size) % 3;
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(data, size);
    if (!document.Load(in))
        return 0;
    // Made once: each holds four arrays of 512 channels.
    static Arrays* const arrays = new Arrays;
    static Arrays* const copy = new Arrays;
    arrays->Reset();
    poSoftpatchModel model = arrays->Model(generation);
    if (!poSoftpatchTemplate::Read(model, document))
        return 0;
    for (int source = 0; source < 3; ++source)
    {
        for (int i = 0; i < 512; ++i)
            poFuzzCheck(IsEntry(arrays->m_Entries[source][i]), "softpatch template: an entry out of range");
    }
    for (int i = 0; i < 512; ++i)
        poFuzzCheck(model.GetMergeName(arrays->m_Merge[i]) != nullptr, "softpatch template: an unknown merge code");
    poFuzzCheck(arrays->m_FlexChannel >= 1 && arrays->m_FlexChannel <= 512,
                "softpatch template: a flex channel out of range");
    poFuzzCheck((arrays->m_FlexNumber == -1) == (arrays->m_FlexType == -1),
                "softpatch template: half a flex universe");

    const wxString written = Text(model);
    wxXmlDocument reopened;
    wxStringInputStream again(written);
    poFuzzCheck(reopened.Load(again), "softpatch template: a written template does not open");
    copy->Reset();
    poSoftpatchModel copyModel = copy->Model(generation);
    poFuzzCheck(poSoftpatchTemplate::Read(copyModel, reopened), "softpatch template: a written template is refused");
    poFuzzCheck(*copy == *arrays, "softpatch template: a written template reads back as another softpatch");
    return 0;
}
