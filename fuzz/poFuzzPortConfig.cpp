#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The show's named universes, which configuration strings may name: one
// of each type and an Art-Net universe beyond what a node port carries.
// Made once and never deleted, like the framework's own caches.
class PortShow
{
public:
    PortShow() : m_Universes("Universe", &m_Pool), m_NetworkItems("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_NetworkItems);
        const Installed installed(this);
        Add(poUNIVERSE_TYPE_SACN, 40, "Stage");
        Add(poUNIVERSE_TYPE_ARTNET, 3, "Front Truss");
        Add(poUNIVERSE_TYPE_BREVANT, 7, "Balcony");
        Add(poUNIVERSE_TYPE_ARTNET, 300, "Far Side");
    }

    // The show is the program's, with the given preferences, while it lives.
    class Installed
    {
    public:
        explicit Installed(PortShow* show, bool artNetHex = true, int defaultType = poUNIVERSE_TYPE_SACN)
            : m_OldPool(g_Pool), m_OldUniverses(g_UniverseList), m_OldNetworkItems(g_NetworkItemList),
              m_OldArtNetHex(g_ArtNetHex), m_OldDefaultType(g_DefaultUniverseType)
        {
            g_Pool = &show->m_Pool;
            g_UniverseList = &show->m_Universes;
            g_NetworkItemList = &show->m_NetworkItems;
            g_ArtNetHex = artNetHex;
            g_DefaultUniverseType = defaultType;
        }
        ~Installed()
        {
            g_Pool = m_OldPool;
            g_UniverseList = m_OldUniverses;
            g_NetworkItemList = m_OldNetworkItems;
            g_ArtNetHex = m_OldArtNetHex;
            g_DefaultUniverseType = m_OldDefaultType;
        }

    private:
        luPool* m_OldPool;
        poSingleTypeList* m_OldUniverses;
        poSingleTypeList* m_OldNetworkItems;
        bool m_OldArtNetHex;
        int m_OldDefaultType;
    };

    size_t CountUniverses() const { return m_Universes.GetList().GetCount(); }

private:
    void Add(poUniverseType type, uint32_t id, const char* name)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(id);
        universe->SetUniverseType(type);
        universe->ApplyType();
        universe->SetName(name);
        m_Pool.Add(universe, true);
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_NetworkItems;
};

// The port's configuration message, as many bytes as it writes.
std::vector<uint8_t> Message(const poBasePortProperty& port)
{
    std::vector<uint8_t> message(poBasePortProperty::kOutputLength + 16, 0);
    const int length = port.WritePortConfig(0, message.data());
    poFuzzCheck(length >= 0 && size_t(length) <= poBasePortProperty::kOutputLength,
                "port string: the message has an unknown length");
    message.resize(size_t(length));
    return message;
}

// Every universe a port names is one a node port can carry.
void CheckUniverses(const poBasePortProperty& port)
{
    std::vector<poPortUniverse> universes;
    port.GetUniverses(universes);
    for (const poPortUniverse& universe : universes)
    {
        if (!universe.IsSet())
            continue;
        poFuzzCheck(universe.m_Type >= poUNIVERSE_TYPE_SACN && universe.m_Type <= poUNIVERSE_TYPE_BREVANT,
                    "port string: a universe of no known type");
        poFuzzCheck(universe.m_Type != poUNIVERSE_TYPE_ARTNET || (universe.m_Number >= 0 && universe.m_Number <= 255),
                    "port string: an Art-Net universe a node port cannot carry");
    }
}

// A port of each kind and a second one of each to read back into.
struct Ports
{
    poOutputPortProperty m_Output, m_OtherOutput;
    poInputPortProperty m_Input, m_OtherInput;
    poBidirectionalPortProperty m_Bidirectional, m_OtherBidirectional;
};

// The port saved into a show file's text and opened into the other port
// of its kind, which must then send the same message and give the same
// string.
template <typename Port> void CheckShowFile(Port& port, Port& reopened)
{
    wxXmlDocument document;
    wxXmlNode* category = new wxXmlNode(wxXML_ELEMENT_NODE, "Ports");
    document.SetRoot(category);
    port.SaveToXml(category);
    wxStringOutputStream out;
    poFuzzCheck(document.Save(out, 2), "port string: the port's element does not save");
    wxXmlDocument again;
    wxStringInputStream in(out.GetString());
    poFuzzCheck(again.Load(in), "port string: the saved element does not open");
    poFuzzCheck(reopened.LoadXmlAttribute(again.GetRoot()), "port string: the saved element is refused");
    // An output element with channel settings reads as a later generation;
    // the node the port belongs to gives its ports its own generation.
    reopened.SetGeneration(port.GetGeneration());
    poFuzzCheck(Message(reopened) == Message(port), "port string: the show file changes the port's message");
    poFuzzCheck(reopened.GetConfigString() == port.GetConfigString(),
                "port string: the show file changes the port's string");
}

// The text typed into one port: a refused universe changes nothing; what
// is taken stays within what a node carries, opens from the show file the
// same, compares equal with its own message, and its string, read back,
// settles on one form.
template <typename Port> void CheckPort(Port& port, Port& other, const wxString& text)
{
    const std::vector<uint8_t> before = Message(port);
    const wxString stringBefore = port.GetConfigString();
    const bool taken = port.SetConfigString(text);
    if (!taken && !port.GetLastRefusal().empty())
    {
        poFuzzCheck(Message(port) == before, "port string: a refused universe changed the message");
        poFuzzCheck(port.GetConfigString() == stringBefore, "port string: a refused universe changed the string");
    }
    CheckUniverses(port);
    const std::vector<uint8_t> message = Message(port);
    poFuzzCheck(port.MatchesPortConfig(message.data(), message.size()),
                "port string: the port differs from its own message");
    CheckShowFile(port, other);

    // The written form reads back as the same settings but for a few
    // documented forms (a disabled input or output mode); read once more,
    // it must give itself again.
    const wxString written = port.GetConfigString();
    poFuzzCheck(other.SetConfigString(written), "port string: the port's own string is refused");
    const wxString settled = other.GetConfigString();
    poFuzzCheck(other.SetConfigString(settled), "port string: a settled string is refused");
    poFuzzCheck(other.GetConfigString() == settled, "port string: the string changes at every reading");
}
} // namespace

// A port configuration string as the user types it into a port row, given
// to an output, an input and a bidirectional port of a node in a show with
// named universes. The first byte chooses the generation (bits 0-1), hex
// or decimal Art-Net numbers (bit 2) and the default universe type (bits
// 3-4); the rest is the text. Each port starts from a configuration made
// by the first string given to it here, so that the text may change a
// port that already carries universes.
int poFuzzPortConfig(const uint8_t* data, size_t size)
{
    static PortShow* const show = new PortShow;
    const uint8_t options = poFuzzTakeByte(&data, &size);
    const int generation = 1 + (options & 3) % 3;
    const PortShow::Installed installed(show, (options & 4) != 0, int((options >> 3) & 3) % 3);
    const size_t universes = show->CountUniverses();
    wxLogNull quiet;
    const wxString text = poFuzzText(data, size);

    // Made once (each port holds the 512-channel arrays of an output);
    // Init puts every setting back.
    static Ports* const ports = new Ports;
    for (poOutputPortProperty* port : {&ports->m_Output, &ports->m_OtherOutput})
        port->Init(nullptr, "Output 1", "Output 1", generation, 0, true);
    ports->m_Output.SetConfigString(generation == 3 ? "p,Stage,a3,n7" : "p,Stage,a3");
    CheckPort(ports->m_Output, ports->m_OtherOutput, text);

    for (poInputPortProperty* port : {&ports->m_Input, &ports->m_OtherInput})
        port->Init(nullptr, "Input 1", "Input 1", generation, 0);
    ports->m_Input.SetConfigString("b,Balcony");
    CheckPort(ports->m_Input, ports->m_OtherInput, text);

    for (poBidirectionalPortProperty* port : {&ports->m_Bidirectional, &ports->m_OtherBidirectional})
        port->Init(nullptr, "Port 1", "Port 1", generation, 0, true);
    ports->m_Bidirectional.SetConfigString("o,h,Front Truss,s40");
    CheckPort(ports->m_Bidirectional, ports->m_OtherBidirectional, text);

    // A port without a node makes no universe for the show.
    poFuzzCheck(show->CountUniverses() == universes, "port string: a universe made without a node");
    return 0;
}
