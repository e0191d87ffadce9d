/*
 * Feeds the network item factory type names, OEM codes, ArtPollReply bytes and saved XML, and
 * checks which model class comes out and whether a known device is found again. Reply tests build
 * a packet, pass it to the factory and then look at the pool, where the resulting item is
 * registered. Lookup depends on the ID in the long name, the OEM code and the MAC, so the cases
 * change one of these at a time. Show file tests save items to a section, load it into the pool
 * and compare both sides. The pool, the node hooks and the softpatch generation are shared state,
 * which the fixture sets up and puts back around each test.
 */
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luTestApp.h"

#include <wx/xml/xml.h>

#include <cstring>
#include <memory>

namespace
{
struct NetworkItemFactory : poNetworkItemFixture
{
    // The initializer list runs before the body, so the global generation is saved before it is
    // overwritten with 2.
    NetworkItemFactory() : m_SavedGeneration(g_SoftpatchGeneration)
    {
        luTraceEnable(false);
        poNodeHooks::Reset();
        g_SoftpatchGeneration = 2;
    }

    // Hooks have to be reset here because a test may install a lambda that captures its own locals
    // by reference, as the partial load test does with its counter. Left in place, it would refer
    // to a dead variable in the next test.
    ~NetworkItemFactory() override
    {
        ClearPool();
        poNodeHooks::Reset();
        g_SoftpatchGeneration = m_SavedGeneration;
        luTraceEnable(true);
    }

    // An ArtPollReply of exactly 207 bytes.
    static luExactBytes Reply(const char* shortName, const char* longName, int oem, uint8_t macLast = 3)
    {
        // The last four bytes are what GetMacLow reports: with the default macLast of 3 they give
        // 0xC2010203. Passing another macLast makes the reply come from another device at the same
        // address.
        const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x01, 0x02, macLast};
        std::vector<uint8_t> reply =
            luSimArtNetSender::BuildPollReply(kNodeA, shortName, longName, static_cast<uint16_t>(oem), mac);
        reply.resize(207);
        return luExactBytes(reply);
    }

    // The network items of the pool in pool order (ports add universes).
    std::vector<poNetworkItem*> Items() const
    {
        // The cast skips pool entries that are not network items. Tests whose nodes have ports
        // therefore count Items() instead of the pool, where universes would raise the number.
        std::vector<poNetworkItem*> items;
        for (size_t i = 0; i < m_Pool.GetCount(); ++i)
            if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(m_Pool.GetList()->Item(i)))
                items.push_back(item);
        return items;
    }

    // The reply may be a temporary, since it lives until the full call expression ends. The
    // returned item belongs to the pool and must not be deleted by the test, and it is null when
    // the reply was dropped.
    poNetworkItem* Receive(uint32_t sender, const luExactBytes& reply)
    {
        return poNetworkItemFactory::HandleArtPollReply(sender, reply.Data(), reply.Size());
    }

    int m_SavedGeneration;
};

// Gives the exact dynamic class, so a derived model cannot pass for its base. A missing item
// becomes the text "null", which lets the tables expect it like a class name.
wxString ClassOf(const poNetworkItem* item)
{
    return item ? wxString(item->GetClassInfo()->GetClassName()) : wxString("null");
}
} // namespace

// Matching is on the whole name and is case sensitive: a lower-case spelling or a trailing space
// makes nothing. Several names may share a class, as node8s and node8s/kn do, while "switch8 QM"
// and "switch8 QM2" lead to different ones, so a prefix match would pick the wrong model.
TEST_F(NetworkItemFactory, TypeNamesMakeTheirClassesExactly)
{
    struct Case
    {
        const char* type;
        const char* className;
    };
    const Case kCases[] = {
        {"VRK Poltra node1", "poVRKNode1"},
        {"VRK Poltra node1s", "poVRKNode1s"},
        {"VRK Poltra node1(s)", "poVRKNode1s"},
        {"VRK Poltra node8s", "poVRKNode8s"},
        {"VRK Poltra node8s/kn", "poVRKNode8s"},
        {"VRK Poltra switch8 QM", "poVRKSwitch8QM"},
        {"VRK Poltra switch8 QM2", "poVRKDoduvi8RA2"},
        {"VRK Poltra switch8 KN", "poVRKVerori8RA"},
        {"Varnholt Quillon Net Node 3 DIN", "poQuillonNode3din"},
        {"vrk poltra node8s", "null"},
        {"VRK Poltra node8s ", "null"},
        {"", "null"},
    };
    for (const Case& c : kCases)
    {
        // An item made by type is not put in the pool. The caller owns it.
        std::unique_ptr<poNetworkItem> item(poNetworkItemFactory::CreateNetworkItemByType(c.type));
        EXPECT_EQ(c.className, ClassOf(item.get())) << c.type;
        // The type can be tested without making the item.
        EXPECT_EQ(dynamic_cast<poVRKNode*>(item.get()) != nullptr,
                  poNetworkItemFactory::IsTypeOf(c.type, CLASSINFO(poVRKNode)))
            << c.type;
        EXPECT_EQ(item != nullptr, poNetworkItemFactory::IsTypeOf(c.type, CLASSINFO(poNetworkItem))) << c.type;
    }
}

// The code that selects a class and the code the new item keeps are separate facts. The DIN and
// embedded Quillon models both keep the plain Node 3 code, and Node 1 and Node 2 keep the unlisted
// one. A code without a model still makes an item, a plain one with code 0, unlike an unknown type
// name, which gives null.
TEST_F(NetworkItemFactory, OemCodesPickTheModelAndModelsKeepTheirCodes)
{
    struct Case
    {
        int code;
        const char* className;
        int kept; // the code the new item keeps
    };
    const Case kCases[] = {
        {poOEM_VRK_NODE1S, "poVRKNode1s", poOEM_VRK_NODE1S},
        {poOEM_VRK_NODE8, "poVRKNode8", poOEM_VRK_NODE8},
        {poOEM_VRK_PELLOW, "poVRKNode2Pellow", poOEM_VRK_PELLOW},
        {poOEM_VRK_CANTREL_ZENOR, "poVRKCantrelZenor", poOEM_VRK_CANTREL_ZENOR},
        {poOEM_QRB_NODE1, "poQRBNode1", poOEM_QRB_NODE1},
        {poOEM_QRB_NODE5, "poQRBNode5", poOEM_QRB_NODE5},
        {poOEM_QUILLON_NODE3, "poQuillonNode3", poOEM_QUILLON_NODE3},
        {poOEM_QUILLON_NODE3DIN, "poQuillonNode3din", poOEM_QUILLON_NODE3},
        {poOEM_QUILLON_NODE3EMB, "poQuillonNode3emb", poOEM_QUILLON_NODE3},
        {poOEM_QUILLON_NODE1, "poQuillonNode1", poOEM_QUILLON_UNLISTED},
        {poOEM_QUILLON_NODE2, "poQuillonNode2", poOEM_QUILLON_UNLISTED},
        {poOEM_QUILLON_UNLISTED, "poNetworkItem", 0},
        {0x1234, "poNetworkItem", 0},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<poNetworkItem> item(poNetworkItemFactory::CreateNetworkItemByOemCode(c.code));
        EXPECT_EQ(c.className, ClassOf(item.get())) << std::hex << c.code;
        EXPECT_EQ(c.kept, item->GetOemCode()) << std::hex << c.code;
    }
    // No row above yields poVRKNode1. Made by name, it keeps the node1s code, although that code
    // selects poVRKNode1s.
    std::unique_ptr<poNetworkItem> node1(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node1"));
    EXPECT_EQ(poOEM_VRK_NODE1S, node1->GetOemCode());
}

// The mark is the upper-case text "ID:", and blanks after it are skipped. The first mark wins, so
// "ID:7 ID: 9" gives 7. A missing mark and a mark without a number both give 0, while -1 is passed
// on as a value of its own.
TEST_F(NetworkItemFactory, NodeIdFollowsTheFirstIdMark)
{
    const struct
    {
        const char* longName;
        long id;
    } kCases[] = {
        {"VRK Poltra node8 ID: 12", 12},
        {"VRK Poltra node8 ID:7 ID: 9", 7},
        {"VRK Poltra ID:   -1", -1},
        {"VRK Poltra ID: x", 0},
        {"VRK Poltra", 0},
        {"VRK Poltra id: 5", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.id, poNetworkItemFactory::ParseNodeId(c.longName)) << c.longName;
}

// --- Recognition ------------------------------------------------------------------

TEST_F(NetworkItemFactory, FamilyRepliesMakeTheirModelOnceWithTheirId)
{
    struct Case
    {
        const char* longName;
        int oem;
        const char* className;
        uint32_t id;
    };
    const Case kCases[] = {
        {"VRK Poltra node8 ID: 12", poOEM_VRK_NODE8, "poVRKNode8", 12},
        {"VRK Poltra node3 ID:4", poOEM_VRK_NODE3, "poVRKNode3", 4},
        {"Net QUILLON Node 3", poOEM_QUILLON_NODE3EMB, "poQuillonNode3emb", 0},
        {"QRB n Fennic", poOEM_QRB_NODE5, "poQRBNode5", 0},
        {"VRK cantrel Zenor", poOEM_VRK_CANTREL_ZENOR, "poVRKCantrelZenor", 0},
        {"VRK Poltra mini", poOEM_VRK_PELLOW, "poVRKNode2Pellow", 0},
        // A family text with a code no model has: a plain item.
        {"VRK Poltra thing ID: 3", 0x0001, "poNetworkItem", 3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.longName);
        const luExactBytes reply = Reply("Short", c.longName, c.oem);
        poNetworkItem* item = Receive(kNodeA, reply);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.className, ClassOf(item));
        EXPECT_EQ(c.id, item->GetId());
        EXPECT_EQ("Short", item->GetName());
        EXPECT_EQ(kNodeA, item->GetIpAddress());
        EXPECT_EQ(0xC2010203u, item->GetMacLow());
        EXPECT_TRUE(m_Pool.Contains(item));
        // The same device again updates the same record of the same item.
        EXPECT_EQ(item, Receive(kNodeA, reply));
        // The sender record is reused too: same address, same MAC and same names must not add a
        // second one.
        EXPECT_EQ(1u, item->GetSenderCount());
        EXPECT_EQ(1u, m_Pool.GetCount());
        Seconds(item);
        EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
        // All cases share one address and one MAC, so an item left over from the previous case
        // would spoil the pool count and could be matched by the next reply.
        m_Pool.Clear(true, true, false);
    }
}

// The second reply differs from the first in both address and MAC, which leaves ID 12 and the OEM
// code as the link to the existing item. The item then holds one sender record for each of the two
// origins.
TEST_F(NetworkItemFactory, FamilyDeviceWithIdIsFoundByIdAndCodeFromAnyAddress)
{
    poNetworkItem* item = Receive(kNodeA, Reply("Stage", "VRK Poltra node8 ID: 12", poOEM_VRK_NODE8));
    const luExactBytes moved = Reply("Stage", "VRK Poltra node8 ID: 12", poOEM_VRK_NODE8, 9);
    EXPECT_EQ(item, Receive(kNodeB, moved));
    EXPECT_EQ(2u, item->GetSenderCount());
    // The same ID with another model's code is another device.
    poNetworkItem* other = Receive(kNodeB, Reply("Other", "VRK Poltra node3 ID: 12", poOEM_VRK_NODE3, 9));
    // This reply has the address and MAC already recorded for the first item, yet it makes a new
    // one: for a device with an ID, a different model code outweighs a known sender.
    EXPECT_NE(item, other);
    EXPECT_EQ(2u, m_Pool.GetCount());
}

// Some partner models keep an OEM code other than the one their replies
// carry: a reply with an ID still finds the item of the class its code
// selects, instead of adding one more item at every reply.
TEST_F(NetworkItemFactory, PartnerModelsWithAnIdAreFoundAgainByTheClassTheirCodeSelects)
{
    struct Case
    {
        const char* longName;
        int oem;
        const char* className;
    };
    // In the first four rows the code in the reply is not the code the model keeps. A DIN reply
    // carries the DIN code while its item keeps the Node 3 code, so comparing codes alone would
    // miss it. In the last row the two codes agree.
    const Case kCases[] = {
        {"Net QUILLON Node 3 DIN ID: 7", poOEM_QUILLON_NODE3DIN, "poQuillonNode3din"},
        {"Net QUILLON Node 3 embedded ID: 7", poOEM_QUILLON_NODE3EMB, "poQuillonNode3emb"},
        {"Net QUILLON Node 1 ID: 7", poOEM_QUILLON_NODE1, "poQuillonNode1"},
        {"Net QUILLON Halvek ID: 7", poOEM_QUILLON_NODE2, "poQuillonNode2"},
        {"Net QUILLON Node 3 ID: 7", poOEM_QUILLON_NODE3, "poQuillonNode3"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.longName);
        const luExactBytes reply = Reply("Partner", c.longName, c.oem);
        poNetworkItem* item = Receive(kNodeA, reply);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.className, ClassOf(item));
        // With the first reply this makes four, and still one item is expected.
        for (int second = 0; second < 3; ++second)
            EXPECT_EQ(item, Receive(kNodeA, reply));
        EXPECT_EQ(1u, Items().size());
        m_Pool.Clear(true, true, false);
    }

    // A DIN node and a plain Node 3 with the same ID are two devices, each
    // found by its own replies, whichever came first.
    poNetworkItem* din = Receive(kNodeA, Reply("Din", "Net QUILLON ID: 7", poOEM_QUILLON_NODE3DIN, 1));
    // The DIN item already in the pool has ID 7 and keeps the Node 3 code, which is just what this
    // reply carries. Only the class selected by the code tells the two apart; a lookup by kept
    // code would wrongly return the DIN item.
    poNetworkItem* node3 = Receive(kNodeB, Reply("Three", "Net QUILLON ID: 7", poOEM_QUILLON_NODE3, 2));
    ASSERT_NE(nullptr, node3);
    EXPECT_NE(din, node3);
    EXPECT_EQ("poQuillonNode3", ClassOf(node3));
    EXPECT_EQ(din, Receive(kNodeA, Reply("Din", "Net QUILLON ID: 7", poOEM_QUILLON_NODE3DIN, 1)));
    EXPECT_EQ(node3, Receive(kNodeB, Reply("Three", "Net QUILLON ID: 7", poOEM_QUILLON_NODE3, 2)));
    EXPECT_EQ(2u, Items().size());
}

// A model that no code selects keeps a code of its own: its device's
// replies find it by that code.
TEST_F(NetworkItemFactory, ModelsNoCodeSelectsAreFoundByTheirKeptCode)
{
    // The ID is set before the item is added, and the pool takes over the pointer, so the test
    // does not delete it.
    poNetworkItem* node1 = poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node1");
    node1->SetId(5);
    m_Pool.Add(node1, true);
    // The reply's code selects poVRKNode1s, which is not the class of this item, so the match has
    // to come from ID 5 together with the kept node1s code.
    EXPECT_EQ(node1, Receive(kNodeA, Reply("One", "VRK Poltra node1 ID: 5", poOEM_VRK_NODE1S)));
    EXPECT_EQ(1u, Items().size());
    // A plain item made from a reply keeps the reply's code.
    poNetworkItem* plain = Receive(kNodeB, Reply("Thing", "VRK Poltra thing ID: 6", 0x0001));
    // CreateNetworkItemByOemCode leaves a plain item with code 0. Had the reply path not stored
    // 0x0001 in it, this second reply would find nothing and add a third item.
    EXPECT_EQ(plain, Receive(kNodeB, Reply("Thing", "VRK Poltra thing ID: 6", 0x0001)));
    EXPECT_EQ(2u, Items().size());
}

// Address, long name and code are the same in both replies, and neither has an ID, so the last MAC
// byte decides. Two devices on one address are a conflict, and the later reply must flag the
// sender record of the earlier device as well as its own.
TEST_F(NetworkItemFactory, FamilyDevicesWithoutIdAreToldApartByMac)
{
    poNetworkItem* first = Receive(kNodeA, Reply("A", "Net QUILLON 1", poOEM_QUILLON_NODE1, 1));
    poNetworkItem* second = Receive(kNodeA, Reply("B", "Net QUILLON 1", poOEM_QUILLON_NODE1, 2));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // Guards the GetFirstSender calls below, which are dereferenced at once.
    ASSERT_EQ(1u, first->GetSenderCount());
    EXPECT_TRUE(first->GetFirstSender()->m_DuplicateIp);
    EXPECT_TRUE(second->GetFirstSender()->m_DuplicateIp);
}

// A dropped reply returns null and leaves the pool untouched. An ID of -1 is refused, whereas a
// family reply with no ID mark, which parses as 0, is accepted in the tests above.
TEST_F(NetworkItemFactory, UnfitRepliesAreDropped)
{
    // A device still without an ID.
    EXPECT_EQ(nullptr, Receive(kNodeA, Reply("A", "VRK Poltra node8 ID: -1", poOEM_VRK_NODE8)));
    // One byte short of the fields read, family or not.
    for (const char* longName : {"VRK Poltra node8 ID: 2", "Other gateway"})
    {
        const luExactBytes full = Reply("A", longName, poOEM_VRK_NODE8);
        // Copies bytes 0 to 205, so 206 bytes remain and the last one needed is gone.
        const luExactBytes cut(std::vector<uint8_t>(full.Data(), full.Data() + 206));
        EXPECT_EQ(nullptr, Receive(kNodeA, cut)) << longName;
    }
    // The claimed size is large enough, so it is the null pointer itself that must be caught.
    EXPECT_EQ(nullptr, poNetworkItemFactory::HandleArtPollReply(kNodeA, nullptr, 300));
    EXPECT_EQ(0u, m_Pool.GetCount());
}

// A reply from outside the known families has no model to choose, so the factory makes the base
// class and fills its name and port addresses from the packet. The item stays offline here because
// no time step is run on it, unlike in the family test, where Seconds comes before the online
// check.
TEST_F(NetworkItemFactory, OtherMakersGatewayBecomesAPlainItemWithItsPortAddresses)
{
    const uint8_t mac[6] = {0, 1, 2, 3, 4, 5};
    std::vector<uint8_t> bytes =
        luSimArtNetSender::BuildPollReply(kNodeA, "Gateway", "Gateway 4", 0x0999, mac);
    bytes.resize(207);
    bytes[18] = 0x81; // net 1 (bit 7 is not part of it)
    bytes[19] = 0x12; // sub-net 2
    for (int n = 0; n < 4; ++n)
    {
        // The high four bits are set as noise and must be ignored: for n = 1 the input byte is
        // 0xF9 and counts as 9. The input values start at byte 186 and the output values at byte
        // 190.
        bytes[186 + n] = static_cast<uint8_t>(0xF0 | (8 + n));
        bytes[190 + n] = static_cast<uint8_t>(3 + n);
    }
    poNetworkItem* item = Receive(kNodeA, luExactBytes(bytes));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("poNetworkItem", ClassOf(item));
    EXPECT_EQ("Gateway", item->GetName());
    EXPECT_EQ(poITEM_STATUS_OFFLINE, item->GetStatus());
    for (int n = 0; n < 4; ++n)
    {
        // An address is net, sub-net and port value, one hex digit each here. For n = 1, 0x81
        // gives net 1, 0x12 gives sub-net 2 and the output byte is 4, which makes 0x124; the
        // matching input is 0x129.
        EXPECT_EQ(0x123 + n, item->GetOutputPortAddress(n));
        EXPECT_EQ(0x128 + n, item->GetInputPortAddress(n));
    }
    // A new short name from the same device: a second record, both named.
    std::memcpy(&bytes[26], "Renamed", 8);
    EXPECT_EQ(item, Receive(kNodeA, luExactBytes(bytes)));
    EXPECT_EQ(2u, item->GetSenderCount());
    EXPECT_EQ("Gateway | Renamed", item->GetName());
    // Sending the renamed reply again finds its record, so the name does not grow with every
    // repeat.
    EXPECT_EQ(item, Receive(kNodeA, luExactBytes(bytes)));
    EXPECT_EQ(2u, item->GetSenderCount());
}

// --- Show files -------------------------------------------------------------------

namespace
{
// The NetworkItems section of the items, written as a show file writes it.
std::unique_ptr<wxXmlNode> Section(std::initializer_list<poNetworkItem*> items)
{
    // The returned pointer owns the whole tree, and the items stay with the caller. Elements are
    // added in list order.
    std::unique_ptr<wxXmlNode> section(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
    for (poNetworkItem* item : items)
        item->SaveToXml(section.get());
    return section;
}
} // namespace

TEST_F(NetworkItemFactory, EveryModelComesBackFromItsSavedElement)
{
    // Each name must be the very text GetItemType reports after loading, because the loop compares
    // the two literally.
    const char* const kTypes[] = {
        "VRK Poltra node1",
        "VRK Poltra node1(s)",
        "VRK Poltra node2",
        "VRK Poltra node2s",
        "VRK Poltra Pellow",
        "VRK Poltra node3",
        "VRK Poltra node4",
        "VRK Poltra node6x",
        "VRK Poltra node8",
        "VRK Poltra node8s/kn",
        "VRK Poltra Cantrel Zenor",
        "QRB Fennic FNC1",
        "QRB Fennic FNCT/FNCR",
        "Varnholt Quillon Net Node 1",
        "Varnholt Quillon Net Halvek",
        "Varnholt Quillon Net Node 3",
        "Varnholt Quillon Net Node 3 DIN",
        "Varnholt Quillon Net Node 3 embedded",
        "Varnholt Quillon Net Node 8",
    };
    for (const char* type : kTypes)
    {
        SCOPED_TRACE(type);
        std::unique_ptr<poVRKNode> saved(
            dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type)));
        // Catches both an unknown name and a class that is not a poVRKNode, since the cast gives
        // null for either.
        ASSERT_NE(nullptr, saved);
        saved->SetName("Saved");
        saved->SetIpAddress(kNodeB);
        saved->ApplyPortMacro(2, 3, 1);
        // The saved node never enters the pool, so the one item found after loading can only come
        // from the XML.
        const std::unique_ptr<wxXmlNode> section = Section({saved.get()});
        poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
        const std::vector<poNetworkItem*> items = Items();
        ASSERT_EQ(1u, items.size());
        poVRKNode* loaded = dynamic_cast<poVRKNode*>(items[0]);
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(ClassOf(saved.get()), ClassOf(loaded));
        EXPECT_EQ(type, loaded->GetItemType());
        EXPECT_EQ("Saved", loaded->GetName());
        EXPECT_EQ(kNodeB, loaded->GetIpAddress());
        EXPECT_EQ(poITEM_STATUS_LOADED, loaded->GetStatus());
        EXPECT_EQ(saved->GetPortSummary(), loaded->GetPortSummary());
        m_Pool.Clear(true, true, false);
    }
}

TEST_F(NetworkItemFactory, SectionKeepsFileOrderAndUnknownTypesArePlainItems)
{
    // Four elements go in and three items come out. "Something" is skipped because of its element
    // name, while a NetworkItem element without children still becomes a plain item, so an entry
    // whose type cannot be read is not lost.
    std::unique_ptr<wxXmlNode> section(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
    poVRKNode* tmp =
        dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node3"));
    std::unique_ptr<poVRKNode> node3(tmp);
    node3->SetName("Three");
    poNetworkItem plain;
    plain.SetName("Plain");
    node3->SaveToXml(section.get());
    section->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Something"));
    plain.SaveToXml(section.get());
    section->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItem")); // no children
    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
    const std::vector<poNetworkItem*> items = Items();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("poVRKNode3", ClassOf(items[0]));
    EXPECT_EQ("Three", items[0]->GetName());
    EXPECT_EQ("poNetworkItem", ClassOf(items[1]));
    EXPECT_EQ("Plain", items[1]->GetName());
    EXPECT_EQ("poNetworkItem", ClassOf(items[2]));
}

// A file may hold a node's categories in another order: the type is read
// from the "Generic" element wherever it stands, as the properties are, so
// the node keeps its model, ID and ports.
TEST_F(NetworkItemFactory, ANodeWhoseGenericElementIsNotFirstKeepsItsModel)
{
    std::unique_ptr<poVRKNode> saved(
        dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node3")));
    saved->SetId(21);
    saved->SetName("Moved");
    saved->ApplyPortMacro(2, 3, 1);
    std::unique_ptr<wxXmlNode> section = Section({saved.get()});
    wxXmlNode* element = section->GetChildren();
    ASSERT_NE(nullptr, element);
    wxXmlNode* generic = element->GetChildren();
    ASSERT_EQ("Generic", generic->GetName());
    // Without a second category, moving Generic to the end would leave it first and the test would
    // prove nothing.
    ASSERT_NE(nullptr, generic->GetNext());
    // Generic goes last.
    element->RemoveChild(generic);
    // RemoveChild only detaches the element and does not delete it, so the same pointer can be
    // added again, and AddChild appends it after the last child.
    element->AddChild(generic);
    ASSERT_NE("Generic", element->GetChildren()->GetName());

    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
    const std::vector<poNetworkItem*> items = Items();
    ASSERT_EQ(1u, items.size());
    poVRKNode* loaded = dynamic_cast<poVRKNode*>(items[0]);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ("poVRKNode3", ClassOf(loaded));
    EXPECT_EQ(21u, loaded->GetId());
    EXPECT_EQ("Moved", loaded->GetName());
    EXPECT_EQ(saved->GetPortSummary(), loaded->GetPortSummary());
}

// A saved generation of 0 is not taken over: node and ports come back with 2. Saved values 2 and 3
// are kept, and the ports must follow the node in every case.
TEST_F(NetworkItemFactory, LoadedGenerationSettlesOnTheModelOrItsPorts)
{
    struct Case
    {
        int saved;
        int node;
        int ports;
    };
    const Case kCases[] = {{0, 2, 2}, {3, 3, 3}, {2, 2, 2}};
    for (const Case& c : kCases)
    {
        std::unique_ptr<poVRKNode> saved(
            dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node3")));
        saved->SetGeneration(c.saved);
        // The section is written before the node goes back to generation 2, so the element still
        // holds the value of this case.
        const std::unique_ptr<wxXmlNode> section = Section({saved.get()});
        // The ports' own saved generations say nothing here.
        saved->SetGeneration(2);
        poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
        poVRKNode* loaded = dynamic_cast<poVRKNode*>(Items().at(0));
        EXPECT_EQ(c.node, loaded->GetGeneration()) << c.saved;
        for (int i = 0; i < loaded->GetPortCount(); ++i)
            EXPECT_EQ(c.ports, loaded->GetPort(i)->GetGeneration()) << c.saved;
        m_Pool.Clear(true, true, false);
    }
}

// In a partial load, a file node that matches one in the show by model and ID is not added. Its
// settings go to the existing node through the copy hook, and that node is then marked for
// programming. A node with no match is added as a new item.
TEST_F(NetworkItemFactory, PartialLoadPassesSettingsToTheSameNode)
{
    int copies = 0;
    poNodeHooks::s_CopyTemplate = [&](poVRKNode* from, poVRKNode* to)
    {
        ++copies;
        to->SetName(from->GetName());
    };
    poVRKNode* show =
        dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node3"));
    show->SetId(12);
    show->SetName("Show");
    m_Pool.Add(show, true);

    std::unique_ptr<poVRKNode> file(
        dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra node3")));
    file->SetId(12);
    file->SetName("File");
    std::unique_ptr<wxXmlNode> section = Section({file.get()});
    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), true);
    EXPECT_EQ(1, copies);
    EXPECT_EQ(1u, Items().size());
    EXPECT_EQ("File", show->GetName());
    EXPECT_EQ(poEXCHANGE_PROGRAM, show->GetPendingKind());

    file->SetId(13);
    // The ID is written when the section is saved, so the changed node needs a new section. The
    // assignment frees the old tree.
    section = Section({file.get()});
    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), true);
    // The counter still stands at 1 because ID 13 matches nothing: the node was added and the hook
    // was not called again.
    EXPECT_EQ(1, copies);
    EXPECT_EQ(2u, Items().size());
}

// The node code reaches the factory through a hook that stays empty until Install is called. The
// first check relies on the fixture's reset, so an installation by an earlier test cannot make
// this one pass.
TEST_F(NetworkItemFactory, InstalledFactoryServesTheNodeCode)
{
    EXPECT_FALSE(poNodeHooks::s_CreateNetworkItemByType);
    poNetworkItemFactory::Install();
    ASSERT_TRUE(poNodeHooks::s_CreateNetworkItemByType);
    std::unique_ptr<poNetworkItem> item(poNodeHooks::s_CreateNetworkItemByType("VRK Poltra node4"));
    EXPECT_EQ("poVRKNode4", ClassOf(item.get()));
}
