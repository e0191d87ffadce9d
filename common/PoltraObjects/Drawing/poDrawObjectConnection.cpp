/*
 * Joins show objects with lines and keeps the joins current while objects come, go and change. Two
 * parallel lists carry the state: m_ConnectedItems holds an identifier and m_ItemList, at the same
 * index, the object found for it or null, so whatever adds or removes an entry must do it in both.
 * Notices reach m_Listener, whose handlers drop, release or look up entries and mostly end by
 * moving the connection with FollowFirst. Painting and bounds only read the resolved pointers
 * through GetLines. Saving writes the identifiers alone, and loading leaves the objects to be
 * found later.
 */
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/Program/poGlobals.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(poDrawObjectConnection, poDrawObject);

namespace
{
// The leading decimal digits of a text as a number; none give 0.
long LeadingNumber(const wxString& text)
{
    long value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // A value of up to 100000000 may enter another round, so the result is at most 1000000009
        // and fits a 32-bit long.
        if (value > 100000000)
            break;
    }
    return value;
}

// The universe type of an identifier's letter; -1 for another letter.
int UniverseTypeOf(wxUniChar letter)
{
    switch (static_cast<int>(letter.GetValue()))
    {
    case 'S': return 0;
    case 'A': return 1;
    case 'N': return 2;
    default: return -1;
    }
}

// The counterpart of IdentifierOf: an object answers if its description and its number or address,
// compared as texts, fit the identifier.
bool Matches(const wxString& identifier, const luObjectWithProperties* object)
{
    if (identifier.empty() || !object)
        return false;
    const wxString type = object->GetValueString("GenericDescription");
    const wxString rest = identifier.Mid(1);
    switch (static_cast<int>(identifier[0].GetValue()))
    {
    case 'F':
        // The number is read and written anew, so F012 finds the fixture with ID 12 just as F12
        // does.
        return type == "Fixture" && object->GetValueString("GenericFixtureID") == wxString::Format("%ld", LeadingNumber(rest));
    case 'N':
        return type == "Network Item" && object->GetValueString("GenericIP Address") == rest;
    case 'U':
    {
        if (type != "Universe" || rest.empty())
            return false;
        // For UA3 the rest is A3: the letter A gives type 1 and the digits after it give 3.
        const int universeType = UniverseTypeOf(rest[0]);
        return universeType >= 0 &&
               object->GetValueString("GenericUniverse Type") == wxString::Format("%d", universeType) &&
               object->GetValueString("GenericUniverseID") == wxString::Format("%ld", LeadingNumber(rest.Mid(1)));
    }
    default: return false;
    }
}
} // namespace

poDrawObjectConnection::poDrawObjectConnection()
{
    m_Type.SetValue("Connection");
    m_Name.SetValue(_("New Connection"));
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_StartConnection.Init(this, "Start connection", wxPG_LABEL, 0, false);
    AddProperty(&m_StartConnection);
    // The handlers sit on m_Listener, which Watch and WatchPool register with the joined objects
    // and the pool.
    m_Listener.Bind(luEVT_POOL_CHANGED, &poDrawObjectConnection::OnPoolChanged, this);
    m_Listener.Bind(luEVT_OBJECT_DELETED, &poDrawObjectConnection::OnItemDeleted, this);
    m_Listener.Bind(luEVT_PROPERTY_CHANGED, &poDrawObjectConnection::OnItemChanged, this);
}

poDrawObjectConnection::~poDrawObjectConnection()
{
    for (luObjectWithProperties* item : m_ItemList)
        Unwatch(item);
    // m_Pool is null once OnItemDeleted has seen the pool go, so only a pool still there is asked.
    if (m_Pool)
        m_Pool->RemoveReference(&m_Listener);
}

wxString poDrawObjectConnection::IdentifierOf(const luObjectWithProperties* object)
{
    if (!object)
        return wxString();
    const wxString type = object->GetValueString("GenericDescription");
    if (type == "Fixture")
        return "F" + object->GetValueString("GenericFixtureID");
    if (type == "Network Item")
        return "N" + object->GetValueString("GenericIP Address");
    if (type == "Universe")
    {
        const wxString universeType = object->GetValueString("GenericUniverse Type");
        // Type 1 with ID 3 gives UA3. Another type has no letter and yields the empty identifier,
        // which SetConnectedItems passes over.
        const char* letter = universeType == "0" ? "S" : universeType == "1" ? "A" : universeType == "2" ? "N" : "";
        if (!*letter)
            return wxString();
        return "U" + wxString(letter) + object->GetValueString("GenericUniverseID");
    }
    return wxString();
}

bool poDrawObjectConnection::IsWellFormed(const wxString& identifier)
{
    // Length and letters are checked, not the number or address: U alone fails, UA passes.
    if (identifier.length() < 2)
        return false;
    switch (static_cast<int>(identifier[0].GetValue()))
    {
    case 'F':
    case 'N': return true;
    case 'U': return UniverseTypeOf(identifier[1]) >= 0;
    default: return false;
    }
}

luObjectWithProperties* poDrawObjectConnection::GetFirstItem() const
{
    // Entries still waiting for their object are skipped, so the first item can be one further
    // down the list.
    for (luObjectWithProperties* item : m_ItemList)
    {
        if (item)
            return item;
    }
    return nullptr;
}

void poDrawObjectConnection::Watch(luObjectWithProperties* object)
{
    if (object)
        object->AddReference(&m_Listener);
}

void poDrawObjectConnection::Unwatch(luObjectWithProperties* object)
{
    // The object may be joined under two identifiers; it stays watched
    // while one of them still holds it.
    if (object && std::count(m_ItemList.begin(), m_ItemList.end(), object) <= 1)
        object->RemoveReference(&m_Listener);
}

void poDrawObjectConnection::WatchPool()
{
    // Repeated calls for the same pool end here, so the listener is not added to it twice.
    if (m_Pool == g_Pool)
        return;
    if (m_Pool)
        m_Pool->RemoveReference(&m_Listener);
    m_Pool = g_Pool;
    if (m_Pool)
        m_Pool->AddReference(&m_Listener);
}

void poDrawObjectConnection::SetConnectedItems(const std::vector<luObjectWithProperties*>& objects)
{
    for (luObjectWithProperties* item : m_ItemList)
        Unwatch(item);
    m_ConnectedItems.Clear();
    m_ItemList.clear();
    for (luObjectWithProperties* object : objects)
    {
        // A null object gets an empty identifier as well and is skipped.
        const wxString identifier = IdentifierOf(object);
        if (identifier.empty())
            continue;
        // Identifier and object go in together, which keeps the indexes of the two lists equal.
        m_ConnectedItems.Add(identifier);
        m_ItemList.push_back(object);
        Watch(object);
    }
    WatchPool();
    FollowFirst();
}

void poDrawObjectConnection::ConnectSelection()
{
    luObjectList shown;
    // Without a grid, or with nothing shown in it, the list stays empty and the call clears the
    // connection.
    if (g_PropertyGrid)
        g_PropertyGrid->GetObjects(shown);
    SetConnectedItems(std::vector<luObjectWithProperties*>(shown.begin(), shown.end()));
}

// The array is taken by value: a caller may pass GetConnectedItems(), and that array is emptied
// below before the loop reads the identifiers.
void poDrawObjectConnection::RestoreConnectedItems(wxArrayString identifiers)
{
    for (luObjectWithProperties* item : m_ItemList)
        Unwatch(item);
    m_ConnectedItems.Clear();
    m_ItemList.clear();
    for (const wxString& identifier : identifiers)
    {
        if (!IsWellFormed(identifier))
            continue;
        m_ConnectedItems.Add(identifier);
        // A null slot holds the index until ResolveMissing finds the object.
        m_ItemList.push_back(nullptr);
    }
    WatchPool();
    ResolveMissing();
    FollowFirst();
}

void poDrawObjectConnection::ResolveMissing()
{
    // Leaves before walking the pool when no identifier lacks its object, since many notices lead
    // here.
    if (!g_Pool || std::find(m_ItemList.begin(), m_ItemList.end(), nullptr) == m_ItemList.end())
        return;
    for (size_t i = 0; i < m_ItemList.size(); ++i)
    {
        if (m_ItemList[i])
            continue;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (Matches(m_ConnectedItems[i], object))
            {
                // The first match in the pool's order wins; later objects with the same ID are not
                // looked at.
                m_ItemList[i] = object;
                Watch(object);
                break;
            }
        }
    }
}

void poDrawObjectConnection::DropAt(size_t i)
{
    luObjectWithProperties* object = m_ItemList[i];
    m_ItemList.erase(m_ItemList.begin() + i);
    m_ConnectedItems.RemoveAt(i);
    // Searched after the erase: if the object is still joined under another identifier, the
    // listener must stay.
    if (object && std::find(m_ItemList.begin(), m_ItemList.end(), object) == m_ItemList.end())
        object->RemoveReference(&m_Listener);
}

void poDrawObjectConnection::OnPoolChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_REMOVED:
        // Removed from the show: the identifier goes with it.
        for (size_t i = m_ItemList.size(); i-- > 0;)
        {
            // Walking from the end keeps the indexes still to be visited valid when DropAt erases
            // an entry.
            if (object && m_ItemList[i] == object)
                DropAt(i);
        }
        // If the removed object was the first, the connection moves to the next one found.
        FollowFirst();
        break;
    case luID_POOL_CLEARED:
        // Only the pointers go; the identifiers stay, so objects added later can be joined again.
        for (luObjectWithProperties*& item : m_ItemList)
        {
            if (item)
                item->RemoveReference(&m_Listener);
            item = nullptr;
        }
        break;
    case luID_POOL_OBJECT_ADDED:
        // Each look for a missing object goes over the whole show: a bulk
        // update (a slice of received data, a show read in) looks once, at
        // its end, however many objects it adds.
        if (m_Pool && m_Pool->IsInBulkUpdate())
            break;
        ResolveMissing();
        FollowFirst();
        break;
    case luID_POOL_END_UPDATE:
    case luID_POOL_REFRESH:
        ResolveMissing();
        FollowFirst();
        break;
    default: break;
    }
    event.Skip();
}

void poDrawObjectConnection::OnItemDeleted(wxCommandEvent& event)
{
    const void* gone = event.GetEventObject();
    if (gone == m_Pool)
    {
        // Cleared so that neither WatchPool nor the destructor calls RemoveReference on a pool
        // that is gone.
        m_Pool = nullptr;
        return;
    }
    for (size_t i = m_ItemList.size(); i-- > 0;)
    {
        if (m_ItemList[i] == gone)
        {
            // The object is past its own destructor: it is not asked to let
            // go of the listener.
            m_ItemList.erase(m_ItemList.begin() + i);
            m_ConnectedItems.RemoveAt(i);
        }
    }
}

void poDrawObjectConnection::OnItemChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    bool lost = false;
    for (size_t i = 0; i < m_ItemList.size(); ++i)
    {
        // With fixture 12 renumbered to 15, F12 no longer matches and its slot becomes null; after
        // a mere move it still matches and only FollowFirst acts.
        if (object && m_ItemList[i] == object && !Matches(m_ConnectedItems[i], object))
        {
            // An ID or address being edited: the identifier waits for an
            // object that answers to it.
            m_ItemList[i] = nullptr;
            lost = true;
        }
    }
    // Let go before ResolveMissing, which watches anew what it joins; an object still held in
    // another slot keeps the listener.
    if (lost && object && std::find(m_ItemList.begin(), m_ItemList.end(), object) == m_ItemList.end())
        object->RemoveReference(&m_Listener);
    if (lost)
        ResolveMissing();
    FollowFirst();
    event.Skip();
}

void poDrawObjectConnection::FollowFirst()
{
    // If the first object found is not a canvas object, the connection stays where it is.
    luCanvasObjectWithProperties* first = dynamic_cast<luCanvasObjectWithProperties*>(GetFirstItem());
    if (!first)
        return;
    double x = 0, y = 0, ownX = 0, ownY = 0;
    first->GetPosition(&x, &y);
    GetPosition(&ownX, &ownY);
    // Joined objects report changes other than moves too; without this test each of them would
    // send a needless notice.
    if (x == ownX && y == ownY)
        return;
    SetPosition(static_cast<float>(x), static_cast<float>(y), false);
    // Views redraw; the show is not marked changed by a place that follows
    // another object.
    luObjectWithReference::Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

std::vector<poDrawObjectConnection::Line> poDrawObjectConnection::GetLines() const
{
    std::vector<Line> lines;
    std::vector<luCanvasObjectWithProperties*> items;
    for (luObjectWithProperties* item : m_ItemList)
    {
        if (luCanvasObjectWithProperties* canvasItem = dynamic_cast<luCanvasObjectWithProperties*>(item))
            items.push_back(canvasItem);
    }
    // Objects that are not on the canvas are already left out, so their neighbours in the list are
    // joined directly.
    if (items.size() < 2)
        return lines;
    auto place = [](luCanvasObjectWithProperties* o, double* x, double* y) { o->GetPosition(x, y); };
    // Items A, B and C give A-B and B-C as a chain, A-B and A-C as a star.
    for (size_t i = 1; i < items.size(); ++i)
    {
        Line line{};
        place(m_StartConnection.GetValue() ? items[0] : items[i - 1], &line.m_X1, &line.m_Y1);
        place(items[i], &line.m_X2, &line.m_Y2);
        lines.push_back(line);
    }
    return lines;
}

bool poDrawObjectConnection::HitTest(double, double)
{
    return false;
}

void poDrawObjectConnection::GetVisibleBounds(double* left, double* top, double* right, double* bottom)
{
    // The box is the starting value, so it stands alone when there are no lines.
    GetBox(left, top, right, bottom);
    for (const Line& line : GetLines())
    {
        *left = std::min({*left, line.m_X1, line.m_X2});
        *right = std::max({*right, line.m_X1, line.m_X2});
        *top = std::min({*top, line.m_Y1, line.m_Y2});
        *bottom = std::max({*bottom, line.m_Y1, line.m_Y2});
    }
}

void poDrawObjectConnection::DrawObject(wxGraphicsContext* gc, float)
{
    gc->SetPen(wxPen(IsSelected() ? SelectedColour() : m_Color.GetValue(), 2, wxPENSTYLE_SOLID));
    // The canvas put the origin on the box's corner plus the border.
    double x = 0, y = 0;
    GetPosition(&x, &y);
    // World points less this origin are the coordinates to draw at: position 200, width 50 and a
    // border of 2 put it at 177, so world x 300 is drawn at 123.
    const double originX = x - GetWidth() / 2 + GetBorder();
    const double originY = y - GetHeight() / 2 + GetBorder();
    for (const Line& line : GetLines())
        gc->StrokeLine(line.m_X1 - originX, line.m_Y1 - originY, line.m_X2 - originX, line.m_Y2 - originY);
}

void poDrawObjectConnection::SaveExtraToXml(wxXmlNode* objectElement)
{
    // A connection without identifiers writes no element, and loading then finds nothing to read.
    if (!objectElement || m_ConnectedItems.IsEmpty())
        return;
    // After the category elements, in the list's order.
    wxXmlNode* items = new wxXmlNode(wxXML_ELEMENT_NODE, "ConnectedItems");
    // The parent node takes ownership, so the new node is not deleted here.
    objectElement->AddChild(items);
    for (const wxString& identifier : m_ConnectedItems)
    {
        wxXmlNode* connection = new wxXmlNode(wxXML_ELEMENT_NODE, "Connection");
        connection->AddAttribute("Item", identifier);
        items->AddChild(connection);
    }
}

void poDrawObjectConnection::LoadExtraFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    for (wxXmlNode* child = objectElement->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "ConnectedItems")
            continue;
        wxArrayString identifiers;
        for (wxXmlNode* item = child->GetChildren(); item; item = item->GetNext())
        {
            if (item->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString value = item->GetAttribute("Item", wxEmptyString);
            if (!value.empty())
                identifiers.Add(value);
        }
        m_ConnectedItems = identifiers;
        // One null slot for each identifier keeps the lists aligned; no object is looked up here.
        m_ItemList.assign(identifiers.GetCount(), nullptr);
        // Only the first ConnectedItems element is read.
        break;
    }
}
