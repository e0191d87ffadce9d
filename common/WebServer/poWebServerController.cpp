#include "common/WebServer/poWebServerController.h"

#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"

#include "Library/Dialogs/luUnattendedPrompt.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Text/luUtf8.h"
#include "Library/Web/luWebServerConnection.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"

#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace
{
const char* const kFilteredList = "/filteredlist.xml";
const char* const kMacros = "/macros.xml";
const char* const kTests = "/tests.xml";
const char* const kNote = "/note.xml";
const char* const kCommand = "/command.xml";

const char* const kAllParameters = "All Parameters";
// The step time of a test started from the web remote, in ms.
const int kWebTestSpeed = 5000;

int HexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c.GetValue() - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c.GetValue() - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c.GetValue() - 'A' + 10);
    return -1;
}

// Blanks as "%20": how attribute values carry them for the web remote.
wxString EscapeBlanks(const wxString& text)
{
    if (text.find(' ') == wxString::npos)
        return text;
    wxString escaped = text;
    escaped.Replace(" ", "%20");
    return escaped;
}

// An object_id names an object only as a decimal number: anything else
// (a filter of its own, "1+GenericFixtureID>0") must never reach a query.
bool IsDecimal(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The first object of the pool, in pool order, of the kind and
// description whose ID reads as the given text, as the query
// "GenericDescription==<description>,Generic…ID==<id>" selects it; null
// without a pool or for an ID that is no decimal number. Compared as
// numbers, not through the pool's query: that reads every property of
// 10,000 fixtures as text, a fifth of a note write.
template <typename Kind, typename GetId>
Kind* FindById(const wxString& id, const wxString& description, GetId getId)
{
    unsigned long number = 0;
    // "012" is not how an ID reads, nor is a number past 32 bits.
    if (!g_Pool || !IsDecimal(id) || (id.length() > 1 && id[0] == '0') || id.length() > 10 ||
        !id.ToULong(&number) || number > 0xFFFFFFFFUL)
        return nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        Kind* found = dynamic_cast<Kind*>(object);
        if (found && getId(found) == number && object->GetValueString("GenericDescription") == description)
            return found;
    }
    return nullptr;
}

poFixture* FindFixture(const wxString& id)
{
    return FindById<poFixture>(id, "Fixture",
                               [](const poFixture* fixture) { return fixture->GetFixtureId(); });
}

poGroup* FindGroup(const wxString& id)
{
    return FindById<poGroup>(id, "Group", [](const poGroup* group) { return group->GetGroupId(); });
}

poToolObject* FindTool(const wxString& id)
{
    return FindById<poToolObject>(id, "Tool", [](const poToolObject* tool) { return tool->GetToolId(); });
}

// A message box's text on one line, as a log row and a status line show it.
wxString OneLine(const wxString& text)
{
    wxString line = text;
    line.Replace("\r\n", " ");
    line.Replace("\n", " ");
    line.Replace("\r", " ");
    line.Trim();
    return line;
}

// Any host may send the web remote's requests, and it has no login: its
// lines pass the throttle of what received data causes.
void Log(const wxString& message, luObjectWithProperties* sender)
{
    poBurstLog::WebRemoteCommands().Add(message, sender);
}

// An element with its text (none when the text is empty), not yet placed.
wxXmlNode* MakeElement(const wxString& name, const wxString& text)
{
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (!text.empty())
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, text));
    return element;
}

// Appends elements to one parent in their order. wxXmlNode::AddChild walks
// every child before it appends, which over a list of 10,000 fixtures made
// the page take a second; this keeps the last child at hand.
class ChildAppender
{
public:
    explicit ChildAppender(wxXmlNode* parent) : m_Parent(parent), m_Last(parent->GetChildren())
    {
        while (m_Last && m_Last->GetNext())
            m_Last = m_Last->GetNext();
    }

    wxXmlNode* Add(wxXmlNode* child)
    {
        if (m_Last)
        {
            m_Last->SetNext(child);
            child->SetParent(m_Parent);
        }
        else
            m_Parent->AddChild(child);
        m_Last = child;
        return child;
    }

    wxXmlNode* Add(const wxString& name, const wxString& text) { return Add(MakeElement(name, text)); }

private:
    wxXmlNode* m_Parent;
    wxXmlNode* m_Last;
};

// The fixture's test number for a name of the web remote's test list: -1
// for the built-in step through all parameters, -2 for a name the library
// does not hold.
int TestIndex(const wxString& name)
{
    if (name == kAllParameters)
        return -1;
    if (!g_FixtureLibrary)
        return -2;
    const int index = g_FixtureLibrary->GetTestNames().Index(name, true);
    return index == wxNOT_FOUND ? -2 : index;
}

// Carries out one action of the web remote on the fixture; the line for
// the log, empty when an unknown action did nothing.
wxString RunAction(poFixture* fixture, const wxString& action, const wxString& parameter)
{
    if (action == "run_macro")
    {
        fixture->RunMacro(parameter, 0, LayerMacro);
        return "Webserver Run Macro: " + parameter;
    }
    else if (action == "start_test")
    {
        // A test the library does not know is not replaced by another one.
        const int index = TestIndex(parameter);
        if (index == -2)
            return wxEmptyString;
        fixture->StartTest(index, kWebTestSpeed, false);
        return "Webserver Start Test: " + parameter;
    }
    else if (action == "stop_test")
    {
        fixture->StopTest();
        return "Webserver Stop Test";
    }
    else if (action == "pause_test")
    {
        fixture->TogglePauseTest();
        return "Webserver Pause Test";
    }
    else if (action == "default")
    {
        fixture->ApplyParameterAction(ParameterActionDefault, -1, LayerControl, 0);
        return "Webserver Default On";
    }
    else if (action == "release")
    {
        fixture->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
        return "Webserver Release";
    }
    else if (action == "lock")
    {
        fixture->LockParameters();
        fixture->UpdateStatus();
        return "Webserver Lock";
    }
    return wxEmptyString;
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(poWebServerController, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, luEVT_WEB_REQUEST, poWebServerController::OnWebRequest)
    EVT_COMMAND(wxID_ANY, luEVT_WEB_CONNECTION_CLOSED, poWebServerController::OnConnectionClosed)
wxEND_EVENT_TABLE()
// clang-format on

poWebServerController::poWebServerController(wxWindow* /*frame*/, int id, uint16_t port)
    : m_Id(id), m_WebServer(this, kServerId, GetWebFolder(), 0)
{
    // The page names are known before the first client can ask for one.
    for (const char* page : {kFilteredList, kMacros, kTests, kNote, kCommand})
        m_WebServer.AddGeneratedPage(page);
    if (port != 0)
        m_WebServer.Listen(port);
}

poWebServerController::~poWebServerController()
{
    Stop();
}

wxString poWebServerController::GetWebFolder()
{
    return GetDataFolder() + wxFileName::GetPathSeparator() + "Web";
}

void poWebServerController::Stop()
{
    m_WebServer.Stop();
}

wxString poWebServerController::Unescape(const wxString& value)
{
    if (value.Find('%') == wxNOT_FOUND)
        return value;
    std::string bytes;
    // The same with each escaped byte as one ISO 8859-1 character.
    wxString latin;
    const size_t length = value.length();
    for (size_t i = 0; i < length; ++i)
    {
        const wxUniChar c = value[i];
        const int high = c == '%' && i + 2 < length ? HexDigit(value[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
        if (low < 0)
        {
            const wxString character(c);
            const wxScopedCharBuffer utf8 = character.utf8_str();
            bytes.append(utf8.data(), utf8.length());
            latin += c;
            continue;
        }
        const int byte = high * 16 + low;
        // A NUL ends the text, as it ends every C string the value may
        // reach.
        if (byte == 0)
            break;
        bytes.push_back(static_cast<char>(byte));
        latin += wxUniChar(static_cast<unsigned>(byte));
        i += 2;
    }
    // Checked by our own rule: the toolkit takes a surrogate half or a
    // character past U+10FFFF for UTF-8, and such a character in a note or
    // a log row trips every later conversion of it (the log pane's paint).
    if (luUtf8::ValidLength(bytes.data(), bytes.size()) != bytes.size())
        return latin;
    return luUtf8::DecodeValid(bytes.data(), bytes.size());
}

wxString poWebServerController::NetworkItemStatusText(int status)
{
    switch (status)
    {
    case poITEM_STATUS_LOADED:
    case poITEM_STATUS_OFFLINE:
        return "offline";
    case poITEM_STATUS_LOST:
        return "lost";
    case poITEM_STATUS_ONLINE:
        return "online";
    case poITEM_STATUS_MULTIPLE_SENDERS:
        return "double";
    default:
        return wxString();
    }
}

wxString poWebServerController::UniverseStatusText(int status)
{
    switch (status)
    {
    case poUNIVERSE_STATUS_NONE:
        return "offline";
    case poUNIVERSE_STATUS_LOST:
        return "lost";
    case poUNIVERSE_STATUS_OK:
        return "online";
    case poUNIVERSE_STATUS_MULTIPLE_SENDERS:
    case poUNIVERSE_STATUS_SENDER_COUNT:
        return "double";
    default:
        return wxString();
    }
}

void poWebServerController::OnWebRequest(wxCommandEvent& event)
{
    luWebServerConnection* connection = dynamic_cast<luWebServerConnection*>(event.GetEventObject());
    if (!connection)
        return;
    for (wxString& value : connection->m_QueryValues)
        value = Unescape(value);
    // Nobody watches the program's screen for a phone: whatever a page or
    // a command would ask or report there is answered as declined and
    // reaches the phone or the log instead. A box opened here would hold
    // this request (and, through its own event loop, every later one
    // inside it) until someone at the program closed it.
    luUnattendedPrompt unattended;
    m_Unattended = &unattended;
    const wxString& path = connection->m_Path;
    if (path == kFilteredList)
        CreateFilteredList(connection);
    else if (path == kMacros)
        CreateMacroList(connection);
    else if (path == kTests)
        CreateTestList(connection);
    else if (path == kNote)
        HandleNote(connection);
    else if (path == kCommand)
    {
        if (MayChangeShow(connection))
            HandleCommand(connection);
    }
    m_Unattended = nullptr;
}

bool poWebServerController::MayChangeShow(const luWebServerConnection* connection)
{
    // Only a GET acts: a HEAD (a link checker, a prefetch) learns the
    // answer's headers and changes nothing. Nor does a request that
    // arrives while communication is paused, as it is while a show is
    // being opened: a command must not act on half a show.
    return connection->m_Method == "GET" && !g_CommunicationPaused;
}

void poWebServerController::SendPage(luWebServerConnection* connection, const wxString& page, wxXmlNode* root) const
{
    wxXmlDocument document;
    document.SetVersion("1.0");
    document.SetFileEncoding("UTF-8");
    // A name or note may hold a character XML cannot carry (typed, pasted
    // or imported); written as it is, it would make the page unreadable
    // for every phone.
    luXmlSafeText::CleanTree(root);
    document.SetRoot(root);
    wxString text;
    wxStringOutputStream out(&text);
    document.Save(out, 2);
    connection->SetResponse(m_WebServer.GetRoot() + page, text);
}

void poWebServerController::AddObjectElement(luObjectWithProperties* object, wxXmlNode* parent)
{
    ChildAppender(parent).Add(MakeObjectElement(object));
}

wxXmlNode* poWebServerController::MakeObjectElement(luObjectWithProperties* object)
{
    // Made once: a list of 10,000 objects would otherwise convert each
    // name from the locale's encoding again for every object.
    static const wxString kDescriptionKey = "GenericDescription", kIdLabel = "ID", kNameLabel = "Name",
                          kNoteKey = "GenericNote", kObject = "object", kTypeName = "object_type",
                          kIdName = "object_id", kStatusName = "object_status", kNetworkItem = "Network%20Item",
                          kUniverse = "Universe";
    const wxString type = EscapeBlanks(object->GetValueString(kDescriptionKey));
    const wxString id = object->GetValueStringByLabel(kIdLabel);
    wxString text;
    wxString status;
    bool hasStatus = false;
    if (type == kNetworkItem)
    {
        text = id == "0" ? wxString("- ") : id + ". ";
        if (const poNetworkItem* item = dynamic_cast<const poNetworkItem*>(object))
        {
            status = NetworkItemStatusText(item->GetStatus());
            hasStatus = true;
        }
    }
    else
    {
        text = id + ". ";
        if (type == kUniverse)
        {
            if (const poUniverse* universe = dynamic_cast<const poUniverse*>(object))
            {
                status = UniverseStatusText(universe->GetStatus());
                hasStatus = true;
            }
        }
    }
    text += object->GetValueStringByLabel(kNameLabel);
    const wxString note = object->GetValueString(kNoteKey);
    if (!note.empty())
        text += " (" + note + ")";

    wxXmlNode* element = MakeElement(kObject, text);
    element->AddAttribute(kTypeName, type);
    element->AddAttribute(kIdName, id);
    if (hasStatus)
        element->AddAttribute(kStatusName, status);
    return element;
}

void poWebServerController::CreateFilteredList(luWebServerConnection* connection)
{
    const int at = connection->m_QueryNames.Index("filter", true);
    if (at == wxNOT_FOUND || static_cast<size_t>(at) >= connection->m_QueryValues.size())
    {
        connection->ClearPath();
        return;
    }
    if (!g_Pool)
        return;
    const wxString filter = connection->m_QueryValues[at];
    luPoolQuery query(g_Pool->GetList());
    // The columns the lists show for that kind of object may be named by
    // their labels, and plain words search them.
    std::unique_ptr<luObjectWithProperties> columns;
    if (filter.Contains("GenericDescription==Fixture"))
        columns.reset(new poFixture);
    else if (filter.Contains("GenericDescription==Group"))
        columns.reset(new poGroup);
    else if (filter.Contains("GenericDescription==Tool"))
        columns.reset(new poToolObject);
    if (columns)
    {
        luPropertyList properties;
        columns->GetListColumnProperties(&properties);
        for (const luProperty* property : properties)
            query.AddAlias(property->GetLabel(), property->GetName());
        columns.reset();
    }
    luObjectWithPropertiesPool found;
    query.SelectInto(&found, filter);

    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "objects");
    ChildAppender objects(root);
    for (luObjectWithProperties* object : found)
        objects.Add(MakeObjectElement(object));
    SendPage(connection, kFilteredList, root);
}

void poWebServerController::CreateMacroList(luWebServerConnection* connection)
{
    wxString type;
    wxString id;
    for (size_t i = 0; i < connection->m_QueryNames.size() && i < connection->m_QueryValues.size(); ++i)
    {
        const wxString& name = connection->m_QueryNames[i];
        const wxString& value = connection->m_QueryValues[i];
        if (name == "object_type" && (value == "Group" || value == "Fixture"))
            type = value;
        else if (name == "object_id")
            id = value;
    }
    if (type.empty() || id.empty())
        return;
    if (type == "Group")
    {
        const poGroup* group = FindGroup(id);
        if (!group)
            return;
        // A group without fixtures has no macros to offer.
        if (group->m_FixtureIDs.empty())
        {
            SendPage(connection, kMacros, new wxXmlNode(wxXML_ELEMENT_NODE, "macros"));
            return;
        }
        id = wxString::Format("%d", group->m_FixtureIDs.front());
    }
    const poFixture* fixture = FindFixture(id);
    if (!fixture)
        return;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "macros");
    if (const poLibFixture* lib = fixture->GetLibFixture())
    {
        ChildAppender macros(root);
        for (const wxString& macro : lib->GetMacroNames())
            macros.Add("macro", macro)->AddAttribute("macro_name", EscapeBlanks(macro));
    }
    SendPage(connection, kMacros, root);
}

void poWebServerController::CreateTestList(luWebServerConnection* connection)
{
    wxArrayString names;
    names.Add(kAllParameters);
    if (g_FixtureLibrary)
    {
        for (const wxString& name : g_FixtureLibrary->GetTestNames())
            names.Add(name);
    }
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "tests");
    ChildAppender tests(root);
    for (const wxString& name : names)
        tests.Add("test", name)->AddAttribute("test_name", EscapeBlanks(name));
    SendPage(connection, kTests, root);
}

void poWebServerController::HandleNote(luWebServerConnection* connection)
{
    wxString id;
    bool reading = false;
    bool hasNewNote = false;
    wxString newNote;
    for (size_t i = 0; i < connection->m_QueryNames.size() && i < connection->m_QueryValues.size(); ++i)
    {
        const wxString& name = connection->m_QueryNames[i];
        const wxString& value = connection->m_QueryValues[i];
        if (name == "object_type")
        {
            // Groups have no note of their own.
            if (value == "Group")
                return;
        }
        else if (name == "object_id")
            id = value;
        else if (name == "command_type")
        {
            if (value == "get")
                reading = true;
        }
        else if (name == "new_note")
        {
            newNote = value;
            hasNewNote = true;
        }
    }
    poFixture* fixture = FindFixture(id);
    if (!fixture)
        return;
    const auto sendNote = [&]
    {
        const wxString note = fixture->GetValueString("GenericNote");
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "notes");
        ChildAppender(root).Add("note", note)->AddAttribute("note_name", EscapeBlanks(note));
        SendPage(connection, kNote, root);
    };
    if (reading)
    {
        sendNote();
        return;
    }
    // Only a GET that brings a note changes one: a link without it must not
    // empty what the technician wrote, and a HEAD changes nothing.
    if (!hasNewNote || !MayChangeShow(connection))
        return;
    luStringProperty* property = dynamic_cast<luStringProperty*>(fixture->FindProperty("GenericNote"));
    if (!property)
        return;
    property->SetValue(luXmlSafeText::Clean(newNote));
    Log("Webserver Changed Note: " + newNote, fixture);
    fixture->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    // The note as stored (cut to its longest), so that the page that wrote
    // it learns the write arrived rather than meeting "not found".
    sendNote();
}

void poWebServerController::HandleCommand(luWebServerConnection* connection)
{
    wxString type;
    wxString id;
    wxString parameter;
    wxString action;
    for (size_t i = 0; i < connection->m_QueryNames.size() && i < connection->m_QueryValues.size(); ++i)
    {
        const wxString& name = connection->m_QueryNames[i];
        const wxString& value = connection->m_QueryValues[i];
        if (name == "object_type" && (value == "Group" || value == "Fixture" || value == "Tool"))
            type = value;
        else if (name == "object_id")
            id = value;
        else if (name == "parameter")
            parameter = value;
        else if (name == "action")
            action = value;
    }
    if (type.empty() || id.empty())
        return;

    if (type == "Tool")
    {
        poToolObject* tool = FindTool(id);
        if (!tool)
            return;
        // Without a window the tool runs at once: the phone is the
        // technician's confirmation.
        const size_t before = m_Unattended ? m_Unattended->GetMessages().size() : 0;
        wxString whyNot;
        const bool ran = tool->Execute(nullptr, &whyNot);
        // What the run had to say (a partial file that cannot be read) is
        // logged; the first message is why a tool that could not run did not.
        wxArrayString said;
        if (m_Unattended)
        {
            for (size_t i = before; i < m_Unattended->GetMessages().size(); ++i)
                said.Add(OneLine(m_Unattended->GetMessages()[i]));
        }
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "commands");
        if (ran)
        {
            Log("Webserver Execute Tool", tool);
            for (const wxString& text : said)
                Log("Webserver Execute Tool: " + text, tool);
        }
        else
        {
            // Not reported to the phone or the log as run: the page says
            // why, for the phone to show.
            const wxString reason = said.empty() ? whyNot : said[0];
            Log("Webserver Tool Not Run: " + reason, tool);
            ChildAppender(root).Add("error", reason);
        }
        SendPage(connection, kCommand, root);
        return;
    }

    luObjectWithPropertiesPool targets;
    poGroup* group = nullptr;
    if (type == "Fixture")
    {
        poFixture* fixture = FindFixture(id);
        if (!fixture)
            return;
        targets.Append(fixture);
    }
    else
    {
        group = FindGroup(id);
        if (!group)
            return;
        group->CollectFixtures(&targets);
    }
    // One command is one line: a group's thousand fixtures are said by
    // their count, with the group.
    wxString said;
    poFixture* only = nullptr;
    size_t acted = 0;
    for (luObjectWithProperties* object : targets)
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
        {
            const wxString line = RunAction(fixture, action, parameter);
            if (line.empty())
                continue;
            said = line;
            only = fixture;
            ++acted;
        }
    }
    if (acted == 1)
        Log(said, only);
    else if (acted > 1)
        Log(wxString::Format("%s on %llu Fixtures", said, static_cast<unsigned long long>(acted)), group);
    SendPage(connection, kCommand, new wxXmlNode(wxXML_ELEMENT_NODE, "commands"));
}
