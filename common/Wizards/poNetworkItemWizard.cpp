/*
 * Builds a network item from the user's answers and can add it to the pool. CreatePage receives
 * the id of the page before; after the model page it has SetNodeType make a fresh item, and the
 * pages that follow edit that item or members of the wizard. CreateNetworkItem then applies the
 * node ID or address, the first universe and the port macro, and gives up ownership.
 * AddNetworkItemToPool wraps this for the full form, while RunReplace runs the short form and
 * takes the bare node through TakeReplacementNode. Replaced items are kept until the wizard is
 * destroyed.
 */
#include "common/Wizards/poNetworkItemWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageComboBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/Models/poQRBNode1.h"
#include "common/PoltraObjects/Network/Models/poQRBNode5.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode1.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3din.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode3emb.h"
#include "common/PoltraObjects/Network/Models/poQuillonNode8.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Network/Models/poVRKCantrelZenor.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1s.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2Pellow.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"
#include "common/PoltraObjects/Network/Models/poVRKNode3.h"
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "common/PoltraObjects/Network/Models/poVRKNode6x.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8s.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"

#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// Gives every model a plain function of the same signature, so that the tables below can hold
// function pointers instead of a switch over the codes.
template <typename T> poNetworkItem* Make()
{
    return new T;
}

// One row of the model page: how to make the item, the text the user sees, and the name a new item
// gets when a preset name is asked for.
struct OfferedModel
{
    poNetworkItem* (*m_Make)();
    const char* m_Text;
    const char* m_PresetName;
};

// Codes 0, 1, ... in the order the model page lists them.
const OfferedModel kOfferedModelTable[] = {
    {&Make<poQuillonNode1>, "Varnholt Quillon Net Node 1", "Quillon Net Node1"},
    {&Make<poQuillonNode2>, "Varnholt Quillon Net Halvek", "Quillon KWB"},
    {&Make<poQuillonNode3>, "Varnholt Quillon Net Node 3", "Quillon Net Node3"},
    {&Make<poQuillonNode3din>, "Varnholt Quillon Net Node 3 DIN", "Quillon Net N3din"},
    {&Make<poQuillonNode3emb>, "Varnholt Quillon Net Node 3 embedded", "Quillon Net N3emb"},
    {&Make<poQuillonNode8>, "Varnholt Quillon Net Node 8", "Quillon Net Node8"},
};
// SetNodeType checks a code against kOfferedModels and not against the table, so a differing size
// would allow a read past the end or hide a row.
static_assert(sizeof(kOfferedModelTable) / sizeof(kOfferedModelTable[0]) ==
                  poNetworkItemWizard::kOfferedModels,
              "one entry per offered model");

// Codes -15 .. -1, in this order: reached only through the default model
// setting.
poNetworkItem* (*const kHiddenModels[])() = {
    &Make<poVRKNode1>,       &Make<poVRKNode1s>, &Make<poVRKNode2>,        &Make<poVRKNode2s>,
    &Make<poVRKNode2Pellow>, &Make<poVRKNode3>,  &Make<poVRKNode4>,        &Make<poVRKNode6x>,
    &Make<poVRKNode8>,       &Make<poVRKNode8s>, &Make<poVRKCantrelZenor>, &Make<poVRKSwitch8QM>,
    &Make<poVRKVerori8RA>,   &Make<poQRBNode1>,  &Make<poQRBNode5>,
};
// Taken from the table itself, so the range of negative codes grows with it; the 15 entries now
// give -15 to -1.
constexpr int kHiddenCount = static_cast<int>(sizeof(kHiddenModels) / sizeof(kHiddenModels[0]));

// A leading integer as the C library reads one: blanks skipped, reading
// stops at the first character that is no digit of the base, no digits
// give 0. Kept within 0 .. INT_MAX: no universe has another number.
int ReadLeadingInteger(const wxString& text, int base)
{
    // Held in a variable so that the bytes outlive the call that reads them.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // "12abc" gives 12; "1f" gives 31 in base 16 but 1 in base 10. A negative number becomes 0 in
    // the next step.
    const long value = std::strtol(utf8.data(), nullptr, base);
    return static_cast<int>(std::min<long>(std::max<long>(value, 0), INT_MAX));
}

// Decides between the two routes: a model with a hidden ID is asked for its IP address, the others
// for a node ID. CreateNetworkItem asks the same question again, so both agree.
bool IsIdHidden(poNetworkItem* item)
{
    return item->GetIdProperty().HasFlag(luPROPERTY_HIDDEN);
}
} // namespace

// A plain poNetworkItem fills m_Item until the model page is answered. The type index starts at
// the global default, which may be one of the negative codes.
poNetworkItemWizard::poNetworkItemWizard(wxWindow* parent, bool replace)
    : luWizard(parent, _("Add Network Item"), wxBitmap(GetWizardXpm())), m_TypeIndex(g_DefaultNodeChoice),
      m_Item(new poNetworkItem), m_Replace(replace)
{
    SetTitle(_("Add Network Item"));
    SetPageSize(wxSize(420, -1));
}

poNetworkItemWizard::~poNetworkItemWizard()
{
    // The current item is never in the retired list, so nothing is deleted twice; it is null once
    // handed out.
    delete m_Item;
    for (poNetworkItem* item : m_RetiredItems)
        delete item;
}

void poNetworkItemWizard::RetireItem()
{
    // Null after a hand-out or a code of no model; there is nothing to keep then.
    if (m_Item)
        m_RetiredItems.push_back(m_Item);
    // Left set, the same item would be deleted both as the current and as a retired one.
    m_Item = nullptr;
}

// The position of a text equals its code, so the row chosen on the radio page goes to SetNodeType
// unconverted.
wxArrayString poNetworkItemWizard::GetModelTexts()
{
    wxArrayString texts;
    for (const OfferedModel& model : kOfferedModelTable)
        texts.Add(model.m_Text);
    return texts;
}

void poNetworkItemWizard::SetNodeType(int code, bool presetName)
{
    // The pages built for the item before may still point at its
    // properties; it goes with the wizard.
    RetireItem();
    // Codes from 0 index the offered table directly. Negative ones are shifted by kHiddenCount:
    // -15 becomes index 0 and -1 becomes 14. For a code outside both ranges the item stays null,
    // as RetireItem left it.
    if (code >= 0 && code < kOfferedModels)
    {
        m_Item = kOfferedModelTable[code].m_Make();
        if (presetName)
            m_Item->GetNameProperty().SetValue(kOfferedModelTable[code].m_PresetName);
    }
    else if (code < 0 && code >= -kHiddenCount)
        m_Item = kHiddenModels[code + kHiddenCount]();
}

int poNetworkItemWizard::GetNextFreeNodeId()
{
    if (!g_Pool)
        return 1;
    long long highest = 0;
    for (luObjectWithProperties* object : *g_Pool->Query("GenericDescription==Network Item"))
    {
        // Read as signed, an ID of 0xFFFFFFFF counts as -1 and cannot raise the highest, which
        // starts at 0.
        if (const poNetworkItem* item = dynamic_cast<const poNetworkItem*>(object))
            highest = std::max<long long>(highest, static_cast<int32_t>(item->GetId()));
    }
    // The sum is made in long long, so a highest ID of INT_MAX does not overflow and gives INT_MAX
    // again.
    return static_cast<int>(std::min<long long>(highest + 1, INT_MAX));
}

void poNetworkItemWizard::ParseFirstUniverse(const wxString& text, int* number, int* type)
{
    // A universe's name designates the universe it designates everywhere
    // else (poUniverseRef::Parse): the first of the list with that name.
    wxString name = text;
    name.Trim(true).Trim(false);
    // Names go before numbers: a universe called "s12" is found here and the text is not read as
    // sACN 12.
    if (const poUniverse* universe =
            poUniverseRef::FindByName(g_UniverseList ? &g_UniverseList->GetList() : nullptr, name))
    {
        *number = static_cast<int>(std::min<uint32_t>(universe->GetUniverseId(), INT_MAX));
        *type = universe->GetUniverseType();
        return;
    }

    // Lower case makes "S12" and "s12" equal. With g_ArtNetHex set, "a1F" is Art-Net 31; without
    // it, reading stops at the letter and gives 1. A text without a type letter takes the default
    // type, and an empty one that names no universe gives number 0.
    const wxString lower = text.Lower();
    const wxString rest = lower.Mid(1);
    if (lower.StartsWith("s"))
    {
        *type = poUNIVERSE_TYPE_SACN;
        *number = ReadLeadingInteger(rest, 10);
    }
    else if (lower.StartsWith("a"))
    {
        *type = poUNIVERSE_TYPE_ARTNET;
        *number = ReadLeadingInteger(rest, g_ArtNetHex ? 16 : 10);
    }
    else if (lower.StartsWith("n"))
    {
        *type = poUNIVERSE_TYPE_BREVANT;
        *number = ReadLeadingInteger(rest, 10);
    }
    else
    {
        *type = g_DefaultUniverseType;
        *number = ReadLeadingInteger(lower, *type == poUNIVERSE_TYPE_ARTNET && g_ArtNetHex ? 16 : 10);
    }
}

// A case either returns its own page or breaks to the name page at the end, which all routes of
// the full form share. Null means that no page follows.
luWizardPage* poNetworkItemWizard::CreatePage(int afterId, luWizardPage* previous)
{
    switch (afterId)
    {
    case StartId:
        // A code of no model at all would make nothing; the page shows the
        // first model chosen, and so it is.
        if (m_TypeIndex >= kOfferedModels || m_TypeIndex < -kHiddenCount)
            m_TypeIndex = 0;
        return new luWizardPageRadio(this, TypePageId, previous, &m_TypeIndex, _("Node Type"),
                                     GetModelTexts(), wxString());
    case TypePageId:
        // Makes a new item whenever the page after the model page is built, so what was entered
        // into the item before is not carried over. Replace mode leaves out the preset name.
        SetNodeType(m_TypeIndex, !m_Replace);
        if (m_Replace || !m_Item)
            return nullptr;
        if (IsIdHidden(m_Item))
        {
            luStringProperty* address = &m_Item->GetIpAddressProperty();
            // Starts empty, whatever address the new item came with, to match the empty text of
            // the page.
            address->SetValue(wxEmptyString);
            return new luWizardPageTextCtrl(this, IpAddressPageId, previous, _("IP Address"), wxEmptyString,
                                            address, _("If unknown, this field can be left empty"));
        }
        m_NodeId = GetNextFreeNodeId();
        return new luWizardPageSpinCtrl(this, NodeIdPageId, previous, &m_NodeId, _("Node ID"), 0, 65535,
                                        _("Choose the Node ID"));
    case NodeIdPageId:
    {
        // Only a poVRKNode can offer port macros; other items, and nodes with an empty list, go
        // straight to the name page.
        const poVRKNode* node = dynamic_cast<const poVRKNode*>(m_Item);
        const wxArrayString macros = node ? node->GetPortMacroChoices() : wxArrayString();
        if (!macros.empty())
            return new luWizardPageRadio(this, MacroPageId, previous, &m_MacroIndex, _("Macro"), macros,
                                         wxString());
        break;
    }
    case MacroPageId:
        // Macro 0 skips the question for a first universe.
        if (m_MacroIndex != 0)
        {
            // A universe typed for an earlier macro choice must not stay behind the newly built
            // page.
            m_FirstUniverse.clear();
            wxArrayString names;
            if (g_Pool)
            {
                for (luObjectWithProperties* object : *g_Pool->Query("GenericDescription==Universe"))
                    names.Add(object->GetDisplayString("GenericName"));
            }
            return new luWizardPageComboBox(this, FirstUniversePageId, previous, &m_FirstUniverse,
                                            _("First Universe"), names, wxString(), false);
        }
        break;
    // The answer stays a text until CreateNetworkItem parses it.
    case FirstUniversePageId:
        break;
    case IpAddressPageId:
        // The address is taken from the text when the item is handed out.
        break;
    // The name page has no successor and arrives here.
    default:
        return nullptr;
    }
    if (!m_Item)
        return nullptr;
    // The page holds a pointer into the item, which is why SetNodeType retires an old item instead
    // of deleting it.
    luStringProperty* name = &m_Item->GetNameProperty();
    return new luWizardPageTextCtrl(this, NamePageId, previous, _("Node Name"), name->GetValue(), name,
                                    wxString());
}

poNetworkItem* poNetworkItemWizard::CreateNetworkItem()
{
    poNetworkItem* item = m_Item;
    if (!item)
        return nullptr;
    if (IsIdHidden(item))
    {
        // Such an item gets ID 0, even if a node ID was proposed for a model chosen earlier.
        m_NodeId = 0;
        // Known by its address alone; an empty text leaves it without one.
        const uint32_t address = poNetworkItem::StringToIp(item->GetIpAddressProperty().GetValue());
        item->SetIpAddress(address);
        // Shows a dash where no address is set, also for a text that gives address 0.
        if (address == 0)
            item->GetIpAddressProperty().SetValue("-");
    }
    item->SetId(static_cast<uint32_t>(m_NodeId));
    int number = 0;
    int type = 0;
    // Runs even when no universe was asked for; the text is then whatever m_FirstUniverse holds,
    // at first empty.
    ParseFirstUniverse(m_FirstUniverse, &number, &type);
    if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
        node->ApplyPortMacro(m_MacroIndex, number, type);
    item->SetStatus(poITEM_STATUS_LOADED);
    // From here the caller owns the item and the destructor no longer finds it.
    m_Item = nullptr;
    return item;
}

poNetworkItem* poNetworkItemWizard::AddNetworkItemToPool(luPool* pool)
{
    // Checked before CreateNetworkItem, so that after Cancel the item stays with the wizard and is
    // deleted with it.
    if (GetReturnCode() != wxID_OK || !pool)
        return nullptr;
    poNetworkItem* item = CreateNetworkItem();
    if (!item)
        return nullptr;
    // An optional service; it and the selection come before Add, so the item is complete when the
    // pool announces it.
    if (poUniverseHooks::s_PlaceNewObject)
        poUniverseHooks::s_PlaceNewObject(item);
    item->SetSelected(true, true, 0);
    if (!pool->Add(item, true, false))
    {
        // CreateNetworkItem has already released the item from the wizard, so nobody else would
        // delete a refused one.
        delete item;
        return nullptr;
    }
    return item;
}

// Hands the node over as SetNodeType made it: unlike CreateNetworkItem, it sets no ID, macro or
// status.
poVRKNode* poNetworkItemWizard::TakeReplacementNode()
{
    if (GetReturnCode() != wxID_OK)
        return nullptr;
    poVRKNode* node = dynamic_cast<poVRKNode*>(m_Item);
    // The member is cleared only for a real node; an item of another class stays with the wizard.
    if (node)
        m_Item = nullptr;
    return node;
}

poVRKNode* poNetworkItemWizard::RunReplace(wxWindow* parent, const wxString& title)
{
    poNetworkItemWizard* wizard = new poNetworkItemWizard(parent, true);
    wizard->SetTitle(title);
    // The node must be taken before Destroy, because the wizard deletes an item it still holds.
    // Cancel gives null.
    poVRKNode* node = wizard->Run() ? wizard->TakeReplacementNode() : nullptr;
    // A wxWidgets window is disposed of with Destroy, not with delete, so that its pending events
    // can still be handled.
    wizard->Destroy();
    return node;
}

void poNetworkItemWizard::Install()
{
    // The hook takes a plain function pointer, which RunReplace can be because it is static.
    poNodeHooks::s_RunReplaceWizard = &RunReplace;
}
