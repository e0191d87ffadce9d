// Node templates: what a saved template holds, how it applies to a node of
// the same or another model, the file commands and the copy between nodes.
#include "common/PoltraObjects/Network/poNodeTemplate.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2Pellow.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// Checks node templates in three ways: as XML documents in memory, as files, and as the service
// behind duplicating a node. Most tests write an eight-port source with WriteTemplate, read the
// result into a two-port target with ReadTemplate, then compare the port strings and the target's
// identity. The merge flag given to both calls selects one of two forms, which differ in whether
// the name is handed over. File tests queue their answers in a scripted prompt before the call
// that asks, and the service tests rely on program-wide hooks that the fixture resets around each
// test.
const char* const kEightPorts[] = {"o,s,s1", "o,s,s2", "i,n,s3", "o,s,s4",
                                   "o,s,s5", "i,n,s6", "o,s,s7", "o,s,s8"};

struct NodeTemplate : poNetworkItemFixture
{
    // The hooks outlive a fixture, so they are reset on both sides: a test starts without services
    // left by an earlier one and leaves none behind.
    NodeTemplate() { poNodeHooks::Reset(); }
    ~NodeTemplate() override { poNodeHooks::Reset(); }

    // An eight-port node of the show with every setting away from its start.
    static std::unique_ptr<poQuillonNode8> SourceNode()
    {
        // The node never enters the pool, so the caller's unique_ptr is its only owner.
        std::unique_ptr<poQuillonNode8> node(new poQuillonNode8);
        node->SetName("Source");
        // ID and address differ from those in TargetNode (8 against 2, kNodeA against kNodeB), so
        // an identity that slipped through a template would show.
        node->SetId(8);
        node->SetIpAddress(kNodeA);
        node->SetLock(true);
        node->SetBacklight(4);
        // Port i takes entry i, so the table needs at least as many entries as the node has ports.
        // EXPECT is used because gtest's fatal ASSERT only works in functions that return void.
        for (int i = 0; i < node->GetPortCount(); ++i)
            EXPECT_TRUE(node->GetPort(i)->SetConfigString(kEightPorts[i]));
        return node;
    }

    // A two-port node with an identity of its own, online.
    static std::unique_ptr<poQuillonNode2> TargetNode()
    {
        std::unique_ptr<poQuillonNode2> node(new poQuillonNode2);
        node->SetName("Target");
        node->SetId(2);
        node->SetIpAddress(kNodeB);
        Note(*node)->SetValue("rack 3");
        node->SetPosition(120, 80, false);
        // ReadTemplate is expected to move the status to loaded; starting from online makes that
        // move visible, and its absence too.
        node->SetStatus(poITEM_STATUS_ONLINE);
        return node;
    }

    // The cast gives null if the property is of another type, and the callers use the result
    // unchecked, so pass only items that have this text property.
    static luStringProperty* Note(poNetworkItem& item)
    {
        return dynamic_cast<luStringProperty*>(item.FindProperty("GenericNote"));
    }

    // Returns the first element of that name and passes over text and comments. A null parent
    // gives null, so calls can be nested without a check at each level.
    static wxXmlNode* Child(wxXmlNode* parent, const wxString& name)
    {
        for (wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
                return child;
        }
        return nullptr;
    }

    // Finds the first node element only, or null if a level is missing. The element still belongs
    // to the document and is valid only as long as that is.
    static wxXmlNode* NodeElement(wxXmlDocument& document)
    {
        return Child(Child(document.GetRoot(), "NetworkItems"), "NetworkItem");
    }

    // A null element counts as 0, so a result of 0 does not prove that the element is there.
    static int CountAttributes(wxXmlNode* element)
    {
        int count = 0;
        for (wxXmlAttribute* attribute = element ? element->GetAttributes() : nullptr; attribute;
             attribute = attribute->GetNext())
            ++count;
        return count;
    }

    // Gives the template as text, so that a test can alter one detail of it by plain replacement.
    static wxString DocumentText(wxXmlDocument& document)
    {
        wxStringOutputStream out;
        document.Save(out, 2);
        return out.GetString();
    }

    // The text must be well-formed XML, which the EXPECT checks. The value returned is only
    // ReadTemplate's verdict on the parsed document.
    static bool ReadText(poVRKNode* node, const wxString& text, bool merge)
    {
        wxXmlDocument document;
        wxStringInputStream in(text);
        EXPECT_TRUE(document.Load(in));
        return poNodeTemplate::ReadTemplate(node, &document, merge);
    }

    // One string for each port in port order, so a single comparison covers two whole nodes; a
    // different number of ports also makes them unequal.
    static wxArrayString PortStrings(const poVRKNode& node)
    {
        wxArrayString strings;
        for (int i = 0; i < node.GetPortCount(); ++i)
            strings.Add(node.GetPort(i)->GetConfigString());
        return strings;
    }

    // What must not move when a template is applied (merge: the name may).
    static void ExpectIdentityKept(poQuillonNode2& node, bool nameKept)
    {
        // The values expected below are those TargetNode sets, so the two must be changed
        // together. With nameKept false only the name goes unchecked.
        if (nameKept)
        {
            EXPECT_EQ(node.GetName(), "Target");
        }
        EXPECT_EQ(node.GetId(), 2u);
        EXPECT_EQ(node.GetIpAddress(), kNodeB);
        EXPECT_EQ(node.GetItemType(), "Varnholt Quillon Net Halvek");
        EXPECT_EQ(Note(node)->GetValue(), "rack 3");
        double x = 0;
        double y = 0;
        node.GetPosition(&x, &y);
        EXPECT_EQ(x, 120);
        EXPECT_EQ(y, 80);
    }
};
} // namespace

TEST_F(NodeTemplate, ASavedTemplateHoldsTheSettingsButNotTheIdentity)
{
    std::unique_ptr<poQuillonNode8> node = SourceNode();
    for (bool merge : {false, true})
    {
        SCOPED_TRACE(merge ? "merge form" : "user's form");
        wxXmlDocument document;
        // The document starts with a foreign root, to show that WriteTemplate replaces what was
        // there.
        document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Earlier"));
        poNodeTemplate::WriteTemplate(node.get(), &document, merge);

        wxXmlNode* root = document.GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), "Poltra_Node_Template");
        EXPECT_EQ(root->GetAttribute("version"), "1.0");
        wxXmlNode* element = NodeElement(document);
        ASSERT_NE(element, nullptr);

        // The category elements in the order of the node's property list.
        wxArrayString categories;
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            categories.Add(child->GetName());
        // All four categories are written in both forms, even those the user's form leaves without
        // attributes.
        EXPECT_EQ(wxJoin(categories, ' '), "Generic Plan_view Node_Information Port");

        wxXmlNode* generic = Child(element, "Generic");
        if (merge)
        {
            // The merge form writes the address as well as the name, though reading it back takes
            // over only the name.
            EXPECT_EQ(generic->GetAttribute("Name"), "Source");
            EXPECT_EQ(generic->GetAttribute("IP_Address"), "10.0.0.1");
            EXPECT_GT(CountAttributes(Child(element, "Plan_view")), 0);
        }
        else
        {
            // The list of categories above has already shown that these elements exist, so 0 here
            // means empty and not missing.
            EXPECT_EQ(CountAttributes(generic), 0);
            EXPECT_EQ(CountAttributes(Child(element, "Plan_view")), 0);
        }
        EXPECT_TRUE(Child(element, "Node_Information")->HasAttribute("Backlight"));
        // A setting that is never saved stays out of the template too.
        EXPECT_FALSE(Child(element, "Node_Information")->HasAttribute("Software_Version"));
        // One element a port, named after it.
        int ports = 0;
        // The comparison adds 1 for an element and 0 for anything else.
        for (wxXmlNode* port = Child(element, "Port")->GetChildren(); port; port = port->GetNext())
            ports += port->GetType() == wxXML_ELEMENT_NODE;
        EXPECT_EQ(ports, 8);
        EXPECT_NE(Child(Child(element, "Port"), "Port_8"), nullptr);
    }
}

TEST_F(NodeTemplate, ATemplateOfAnEightPortNodeSetsOnlyThePortsATwoPortNodeHas)
{
    std::unique_ptr<poQuillonNode8> source = SourceNode();
    std::unique_ptr<poQuillonNode2> target = TargetNode();
    wxXmlDocument document;
    poNodeTemplate::WriteTemplate(source.get(), &document, false);

    // The template describes eight ports. The six that the target lacks are passed over and the
    // read still succeeds.
    EXPECT_TRUE(poNodeTemplate::ReadTemplate(target.get(), &document, false));
    ASSERT_EQ(target->GetPortCount(), 2);
    EXPECT_EQ(target->GetPort(0)->GetConfigString(), source->GetPort(0)->GetConfigString());
    EXPECT_EQ(target->GetPort(1)->GetConfigString(), source->GetPort(1)->GetConfigString());
    ExpectIdentityKept(*target, true);
    // It compares itself with the device at the next answer.
    EXPECT_EQ(target->GetStatus(), poITEM_STATUS_LOADED);

    // The same template into a node of the same model sets all eight.
    std::unique_ptr<poQuillonNode8> twin(new poQuillonNode8);
    EXPECT_TRUE(poNodeTemplate::ReadTemplate(twin.get(), &document, false));
    EXPECT_EQ(PortStrings(*twin), PortStrings(*source));
    EXPECT_TRUE(twin->GetLock());
    EXPECT_EQ(twin->GetBacklight(), 4);
    // The user's form carries no name, so the twin keeps the one that a new node of its model
    // starts with.
    EXPECT_EQ(twin->GetName(), poQuillonNode8().GetName());
}

TEST_F(NodeTemplate, AnythingButANodeTemplateIsRefusedYetTheNodeComparesItselfAgain)
{
    std::unique_ptr<poQuillonNode8> source = SourceNode();
    wxXmlDocument document;
    poNodeTemplate::WriteTemplate(source.get(), &document, false);
    const wxString valid = DocumentText(document);

    struct Case
    {
        const char* what;
        wxString text;
        bool accepted;
    };
    // Each altered text differs from the valid one in a single place, so a refusal can only come
    // from that. If a replacement found nothing to replace, the text would stay valid and its case
    // would fail.
    wxString otherRoot = valid;
    otherRoot.Replace("Poltra_Node_Template", "Poltra");
    wxString newerVersion = valid;
    newerVersion.Replace("version=\"1.0\"", "version=\"1.1\"");
    wxString noVersion = valid;
    noVersion.Replace("<Poltra_Node_Template version=\"1.0\">", "<Poltra_Node_Template>");
    const Case kCases[] = {
        {"a show file's root", otherRoot, false},
        {"another version", newerVersion, false},
        {"no version", noVersion, false},
        {"a node template", valid, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<poQuillonNode2> target = TargetNode();
        // Taken from the new target before the read, as the state that a refused template must
        // leave in place.
        const wxArrayString before = PortStrings(*target);
        EXPECT_EQ(ReadText(target.get(), c.text, false), c.accepted);
        // Refused or not, the node compares itself with its device again.
        EXPECT_EQ(target->GetStatus(), poITEM_STATUS_LOADED);
        if (c.accepted)
            EXPECT_EQ(target->GetPort(0)->GetConfigString(), source->GetPort(0)->GetConfigString());
        else
            EXPECT_EQ(PortStrings(*target), before);
        ExpectIdentityKept(*target, true);
    }
}

TEST_F(NodeTemplate, TheFirmwareGenerationIsNeitherWrittenNorTaken)
{
    std::unique_ptr<poQuillonNode8> source = SourceNode();
    const int own = TargetNode()->GetGeneration();
    // Picks a generation that is sure to differ from the target's: 2 if its own is 3, otherwise 3.
    // With equal values a wrongly copied one would go unnoticed.
    const int other = own == 3 ? 2 : 3;
    source->SetGeneration(other);
    for (bool merge : {false, true})
    {
        SCOPED_TRACE(merge ? "merge form" : "user's form");
        wxXmlDocument document;
        poNodeTemplate::WriteTemplate(source.get(), &document, merge);
        wxXmlNode* info = Child(NodeElement(document), "Node_Information");
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->HasAttribute("Node_Generation"));
        // Lock sits in the same category, which shows that the settings were written and only the
        // generation was left out.
        EXPECT_TRUE(info->HasAttribute("Lock"));

        // A template that still names a generation (written by an earlier
        // version) does not hand it over either: the node and its ports keep
        // their device's.
        info->AddAttribute("Node_Generation", wxString::Format("%d", other));
        std::unique_ptr<poQuillonNode2> target = TargetNode();
        EXPECT_TRUE(poNodeTemplate::ReadTemplate(target.get(), &document, merge));
        EXPECT_EQ(target->GetGeneration(), own);
        for (int i = 0; i < target->GetPortCount(); ++i)
            EXPECT_EQ(target->GetPort(i)->GetGeneration(), own) << "port " << i;
        // The ports did take their settings, so the unchanged generation is not the result of a
        // read that did nothing.
        EXPECT_EQ(target->GetPort(0)->GetConfigString(), source->GetPort(0)->GetConfigString());
    }
}

TEST_F(NodeTemplate, TheMergeFormTakesTheNameAndNoOtherIdentity)
{
    std::unique_ptr<poQuillonNode8> source = SourceNode();
    std::unique_ptr<poQuillonNode2> target = TargetNode();
    wxXmlDocument document;
    poNodeTemplate::WriteTemplate(source.get(), &document, true);
    EXPECT_TRUE(poNodeTemplate::ReadTemplate(target.get(), &document, true));
    EXPECT_EQ(target->GetName(), "Source");
    // The name has just changed to the source's, so it is left out; ID, address, type, note and
    // position must still be the target's.
    ExpectIdentityKept(*target, false);
    EXPECT_EQ(target->GetPort(1)->GetConfigString(), source->GetPort(1)->GetConfigString());
}

TEST_F(NodeTemplate, SeveralNodeElementsApplyInTurnAndTheLastWins)
{
    std::unique_ptr<poQuillonNode8> first = SourceNode();
    std::unique_ptr<poQuillonNode8> second = SourceNode();
    // The two sources now differ in port 0 alone. That port tells which element was applied last;
    // port 1 is the same in both.
    ASSERT_TRUE(second->GetPort(0)->SetConfigString("i,n,s9"));
    wxXmlDocument document;
    poNodeTemplate::WriteTemplate(first.get(), &document, false);
    wxXmlDocument other;
    poNodeTemplate::WriteTemplate(second.get(), &other, false);
    wxXmlNode* items = Child(document.GetRoot(), "NetworkItems");
    // A copy is added because the original belongs to the other document, and each document
    // deletes its own tree. The copy constructor brings the attributes and children along.
    items->AddChild(new wxXmlNode(*NodeElement(other)));
    // Elements of other names are passed over.
    items->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Universe"));

    std::unique_ptr<poQuillonNode2> target = TargetNode();
    EXPECT_TRUE(poNodeTemplate::ReadTemplate(target.get(), &document, false));
    EXPECT_EQ(target->GetPort(0)->GetConfigString(), second->GetPort(0)->GetConfigString());
    EXPECT_EQ(target->GetPort(1)->GetConfigString(), first->GetPort(1)->GetConfigString());
}

TEST_F(NodeTemplate, SaveAndLoadGoThroughAFileThatRoundTrips)
{
    luTemporaryFolder folder;
    luScriptedPrompt prompt;
    std::unique_ptr<poQuillonNode8> source = SourceNode();

    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The extension is added unless the name already ends in lower-case .ntx, so mynode.NTX
    // becomes mynode.NTX.ntx.
    const Case kCases[] = {
        {"mynode", "mynode.ntx"},
        {"mynode.NTX", "mynode.NTX.ntx"},
        {"kept.ntx", "kept.ntx"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.chosen);
        const wxString chosen = folder.GetPath() + "/" + c.chosen;
        const wxString written = folder.GetPath() + "/" + c.written;
        // The answer has to be queued first, since the save asks for the file name while it runs.
        prompt.AnswerText(chosen);
        poNodeTemplate::SaveTemplateToFile(source.get(), nullptr);
        ASSERT_TRUE(wxFileName::FileExists(written));

        // Loaded into a fresh node of the model and saved again: the same file.
        std::unique_ptr<poQuillonNode8> loaded(new poQuillonNode8);
        prompt.AnswerText(written);
        poNodeTemplate::LoadTemplateFromFile(loaded.get(), nullptr);
        EXPECT_EQ(PortStrings(*loaded), PortStrings(*source));
        // This name already ends in .ntx, so it is used as it stands, such as
        // mynode.ntx.again.ntx.
        prompt.AnswerText(written + ".again.ntx");
        poNodeTemplate::SaveTemplateToFile(loaded.get(), nullptr);
        wxString first;
        wxString again;
        ASSERT_TRUE(wxFFile(written).ReadAll(&first));
        ASSERT_TRUE(wxFFile(written + ".again.ntx").ReadAll(&again));
        // Equal files show that whatever a template holds survives being read into a node and
        // written again.
        EXPECT_EQ(first, again);
    }
    // Questions pile up over the whole loop, so the front one is the dialog of the very first
    // save.
    const luScriptedPrompt::Question& save = prompt.GetQuestions().front();
    EXPECT_EQ(save.m_Kind, "file");
    EXPECT_EQ(save.m_Message, "Save node template as");

    // Cancel and a file that is no XML change nothing and ask nothing more.
    std::unique_ptr<poQuillonNode2> target = TargetNode();
    const wxString garbage = folder.GetPath() + "/garbage.ntx";
    {
        wxFFile file(garbage, "w");
        // Root name and version are right, but the elements are never closed, so the file already
        // fails as XML.
        file.Write("<Poltra_Node_Template version=\"1.0\"><NetworkItems>");
    }
    prompt.ClearQuestions();
    // An empty answer plays the user cancelling the file dialog.
    prompt.AnswerText(wxEmptyString);
    poNodeTemplate::LoadTemplateFromFile(target.get(), nullptr);
    prompt.AnswerText(garbage);
    poNodeTemplate::LoadTemplateFromFile(target.get(), nullptr);
    // Two loads give one file question each, so neither of them put up a message as well.
    EXPECT_EQ(prompt.GetQuestions().size(), 2u);
    EXPECT_EQ(prompt.CountKind("file"), 2u);
    // Still online: neither load got as far as ReadTemplate, which sets the status to loaded even
    // when it refuses a document.
    EXPECT_EQ(target->GetStatus(), poITEM_STATUS_ONLINE);
    ExpectIdentityKept(*target, true);
}

TEST_F(NodeTemplate, TheInstalledServicesCopyAndDuplicateThroughTheTemplate)
{
    poNodeTemplate::Install(nullptr);
    // The fixture's constructor reset the hooks, so what is set here comes from the Install call
    // above.
    ASSERT_TRUE(poNodeHooks::s_CopyTemplate);
    ASSERT_TRUE(poNodeHooks::s_SaveTemplate);
    ASSERT_TRUE(poNodeHooks::s_LoadTemplate);

    // This node goes into the pool, as its duplicate is expected to, so neither is held by a
    // unique_ptr.
    poQuillonNode8* node = AddItem<poQuillonNode8>("Stage");
    for (int i = 0; i < node->GetPortCount(); ++i)
        ASSERT_TRUE(node->GetPort(i)->SetConfigString(kEightPorts[i]));
    node->SetLock(true);
    poVRKNode* copy = node->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Stage (Copy)");
    EXPECT_EQ(PortStrings(*copy), PortStrings(*node));
    EXPECT_TRUE(copy->GetLock());
    EXPECT_TRUE(m_Pool.Contains(copy));
}

TEST_F(NodeTemplate, ADuplicateGetsEverySettingWithOrWithoutTheInstalledServices)
{
    for (const bool installed : {false, true})
    {
        SCOPED_TRACE(installed ? "services installed" : "no services");
        // Clears what the previous round installed, so that each round runs with just the services
        // it names.
        poNodeHooks::Reset();
        if (installed)
            poNodeTemplate::Install(nullptr);
        // Nodes of the first round stay in the pool. The second round still expects plain "Mini
        // (Copy)", although an item of that name is already there.
        poVRKNode2Pellow* node = AddItem<poVRKNode2Pellow>("Mini");
        ASSERT_TRUE(node->GetPort(0)->SetConfigString("o,s,s4"));
        ASSERT_TRUE(node->GetPort(1)->SetConfigString("i,n,s5"));
        node->GetLedAddressProperty().SetValue(7);
        poVRKNode* copy = node->Duplicate();
        ASSERT_NE(copy, nullptr);
        // The duplicate comes back as the base type. The cast checks that it is of the same model
        // and gives access to the LED address.
        poVRKNode2Pellow* mini = dynamic_cast<poVRKNode2Pellow*>(copy);
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->GetName(), "Mini (Copy)");
        EXPECT_EQ(mini->GetLedAddress(), 7);
        EXPECT_EQ(PortStrings(*mini), PortStrings(*node));
    }
}

TEST_F(NodeTemplate, SaveTemplateAsksBeforeReplacingAndReportsAFailedWrite)
{
    luTemporaryFolder folder;
    luScriptedPrompt prompt;
    std::unique_ptr<poQuillonNode8> source = SourceNode();
    // The old content is nothing like a template, so the file itself tells whether it was kept or
    // replaced.
    folder.Write("stage.ntx", "the user's other template");

    // "stage" means stage.ntx, which exists: No keeps it.
    prompt.AnswerText(folder.Path("stage"));
    // Two answers are queued, the first for the file dialog and this one for the question about
    // replacing.
    prompt.AnswerMessage(wxID_NO);
    EXPECT_FALSE(poNodeTemplate::SaveTemplateToFile(source.get(), nullptr));
    ASSERT_EQ(2u, prompt.GetQuestions().size());
    // Question 0 is the file dialog and 1 the confirmation. It names stage.ntx although "stage"
    // was entered, so the check for an existing file uses the completed name.
    EXPECT_EQ(folder.Path("stage.ntx") + " already exists.\nDo you want to replace it?",
              prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ("the user's other template", folder.Read("stage.ntx"));

    // Yes replaces it.
    prompt.ClearQuestions();
    prompt.AnswerText(folder.Path("stage"));
    prompt.AnswerMessage(wxID_YES);
    EXPECT_TRUE(poNodeTemplate::SaveTemplateToFile(source.get(), nullptr));
    EXPECT_NE(std::string::npos, folder.Read("stage.ntx").find("Poltra_Node_Template"));

    // A folder that does not exist: the user is told.
    prompt.ClearQuestions();
    prompt.AnswerText(folder.Path("missing/stage"));
    EXPECT_FALSE(poNodeTemplate::SaveTemplateToFile(source.get(), nullptr));
    // The file dialog and the error message make two; with no file at that path, nothing is asked
    // about replacing.
    ASSERT_EQ(2u, prompt.GetQuestions().size());
    EXPECT_EQ("The node template could not be saved to\n" + folder.Path("missing/stage.ntx"),
              prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ("Error", prompt.GetQuestions()[1].m_Caption);
}
