// The fixture's properties, show-file form, links and actions in one piece:
// each reads the same patch and parameter block. Drawing, levels, free IDs and
// the kept element of a missing mode live in classes of their own.
#include "common/PoltraObjects/Fixture/poFixture.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/FixtureLibrary/poLibMacroStep.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixtureDrawing.h"
#include "common/PoltraObjects/Fixture/poFixtureHooks.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Fixture/poFixtureParameterBlocks.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"
#include "common/PoltraObjects/Fixture/poFreeFixtureIds.h"
#include "common/PoltraObjects/Fixture/poKeptFixtureElement.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/RDM/poRdmUid.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <cstdio>

// Holds one fixture's editable properties, its binding to a library mode, and the actions that
// drive its parameters. Binding a mode rebuilds the patch parts and one contiguous parameter
// block; RefreshPatch then connects each parameter to its place in the patch. Commands put levels
// on parameter layers, and OnTick advances the running macro, the delayed macro, the test and the
// fades from there. UpdateStatus condenses the parameters' top layers into the Status property.
// While loading, a fixture must be bound to its mode before its properties are read, and one whose
// mode is not found keeps its original element for the next save.
wxIMPLEMENT_DYNAMIC_CLASS(poFixture, luCanvasObjectWithProperties);

namespace
{
// The full flags of the ID. CopyFrom and LoadFixturesFromXml drop the unique flag while they write
// an ID and then put these flags back, so a flag added here applies again after both.
const unsigned kIdFlags = luPROPERTY_UNIQUE | luPROPERTY_LIST_COLUMN;
// The notify flag makes a patch edit reach OnPropertyChanged, which calls RefreshPatch; without it
// the parameters would keep their old addresses. Every Init of the patch has to pass these flags
// again.
const unsigned kPatchFlags = luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER;
// The state of a partner or RDM text with nothing to show. SetPartner and SetRdmUidText take the
// hidden flag off, ClearPartner and ClearRdmUid put it back.
const unsigned kPartnerHidden = luPROPERTY_READONLY | luPROPERTY_HIDDEN;
// Milliseconds over which the intensity is released when a macro that took it over has ended.
const int kRestoreFade = 5000;

bool IsLevel(int level)
{
    return level >= 0 && level <= 255;
}

// Shared by every fixture (the choices keep one counted copy of their
// entries); GUI thread.
const wxPGChoices& StatusChoices()
{
    // The value of each entry is the layer constant itself, with 0 for a fixture that no layer
    // drives. UpdateStatus relies on this: it writes the highest top layer straight into the
    // property. The choices are never deleted, so they stay valid for fixtures destroyed late in
    // the program's exit.
    static const wxPGChoices* states = []
    {
        wxPGChoices* choices = new wxPGChoices;
        choices->Add("Idle", 0);
        choices->Add("Controlled", LayerControl);
        choices->Add("Locked", LayerLock);
        choices->Add("Running Test", LayerTest);
        choices->Add("Highlight", LayerHighlight);
        choices->Add("Running Macro", LayerMacro);
        return choices;
    }();
    return *states;
}

// The font of the fixture boxes; every fixture holds a counted copy.
const wxFont& BoxFont()
{
    // Made on the first call, not at program start, because a wxFont needs a running wxWidgets
    // application.
    static const wxFont* font = new wxFont(GetBoldFont(-1));
    return *font;
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

poFixture::poFixture() : luCanvasObjectWithProperties(nullptr)
{
    // -1 stands for a role without a parameter. RefreshPatch overwrites the whole array once a
    // library mode is bound.
    std::fill(std::begin(m_RoleIndexes), std::end(m_RoleIndexes), -1);
    BuildProperties();
    SetXmlName("Fixture");
    // The drawing frame already centres the box on the position; a centring
    // offset on top would paint the fixture half a box up and left of the
    // place where clicks find it.
    SetSize(BoxSize, BoxSize, false);
    SetUndoController(g_UndoController);
    SetPropertyGrid(g_PropertyGrid);
    m_Font = BoxFont();
}

wxObject* poFixture::CreateObject()
{
    return new poFixture;
}

// Sets up every property with its default and adds it to the fixture. Other code finds properties
// by names built from category and label, as in the query "GenericDescription==Fixture" or the key
// prefix "Patch_Information", so renaming a category or label here also breaks those lookups.
void poFixture::BuildProperties()
{
    m_GenericCategory.Init(this, "Generic");
    AddProperty(&m_GenericCategory);

    m_Id.Init(this, "ID", wxPG_LABEL, kIdFlags, 1);
    // The range and the pool belong to the uniqueness check of the ID, so both are set before the
    // property is added.
    m_Id.SetRange(1, MaxId);
    m_Id.SetPool(g_Pool);
    AddProperty(&m_Id);
    m_Id.SetName("GenericFixtureID");

    m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, _("New Fixture"));
    AddProperty(&m_Name);
    m_Location.Init(this, "Location", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Location);
    m_Note.Init(this, "Note", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Note);
    m_Info.Init(this, "Info", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxEmptyString);
    AddProperty(&m_Info);
    // The object type: queries pick fixtures by it, so it is never
    // translated.
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Fixture");
    AddProperty(&m_Description);
    m_Manufacturer.Init(this, "Manufacturer", wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_READONLY,
                        _("Manufacturer"));
    AddProperty(&m_Manufacturer);
    m_Type.Init(this, "Type", wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_READONLY, _("Type"));
    AddProperty(&m_Type);
    m_Mode.Init(this, "Mode", wxPG_LABEL, luPROPERTY_LIST_COLUMN | luPROPERTY_READONLY, wxEmptyString);
    AddProperty(&m_Mode);
    // Without SaveRDMMatch the UID is neither saved nor loaded; the choice
    // is fixed for the fixture's life.
    m_RdmUidText.Init(this, "RDM UID", wxPG_LABEL,
                      g_SaveRDMMatch ? kPartnerHidden : kPartnerHidden | luPROPERTY_NOT_SAVED, wxEmptyString);
    AddProperty(&m_RdmUidText);
    m_PartnerText.Init(this, "Partner", wxPG_LABEL, kPartnerHidden, wxEmptyString);
    AddProperty(&m_PartnerText);

    m_Status.Init(this, "Status", StatusChoices(), wxPG_LABEL,
                  luPROPERTY_READONLY | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN, 0);
    AddProperty(&m_Status);

    m_PlanViewCategory.Init(this, "Plan view");
    AddProperty(&m_PlanViewCategory);
    m_Color.Init(this, "Color", wxPG_LABEL, 0, wxColour(150, 150, 150));
    AddProperty(&m_Color);
    m_Position.Init(this, "Position");
    AddProperty(&m_Position);

    m_PatchCategory.Init(this, "Patch Information");
    AddProperty(&m_PatchCategory);
    // A stand-by patch of one part with a footprint of one, used until SetLibFixture sets it up
    // again with the parts of the mode.
    m_Patch.Init(this, wxArrayString(1, "All"), std::vector<int>(1, 1), kPatchFlags);
    AddProperty(&m_Patch);
}

poFixture::~poFixture()
{
    // Every universe that lists the fixture lets it go, not only those its
    // parameters point at.
    const std::vector<poUniverse*> universes = m_Universes;
    // The member is emptied and the loop runs over a copy, so a universe that calls back into
    // DetachUniverse while it lets the fixture go cannot invalidate the iteration.
    m_Universes.clear();
    for (poUniverse* universe : universes)
        universe->RemovePatchedFixture(this, true);
    poPatchRegistrar::Unregister(this);
    // Parameters go after the universes and the registrar have let go of the fixture, so neither
    // can reach a parameter that is already destroyed.
    DeleteParameters();
    if (m_RdmDevice)
    {
        // The pointer is kept in a local because UnlinkFixture may clear m_RdmDevice on its way.
        // Comparing the two afterwards shows whether the device has already cut the link.
        poFixtureRdmDevice* device = m_RdmDevice;
        device->UnlinkFixture(false);
        // A device that did not cut its side leaves no pointer here.
        if (m_RdmDevice == device)
        {
            device->ForgetFixture();
            m_RdmDevice = nullptr;
        }
    }
    ClearPartner();
}

// ---------------------------------------------------------------------------
// Library binding

void poFixture::SetLibFixture(poLibFixture* libFixture)
{
    // A null mode changes nothing: the present binding, the parameters and a kept element all
    // stay. Loading depends on this, as a mode that the library does not have leaves the fixture
    // unbound with its element intact.
    if (!libFixture)
        return;
    m_LibFixture = libFixture;
    // From now on the fixture writes itself.
    m_KeptElement.reset();
    // The texts that find the mode again when the show is loaded.
    m_Manufacturer.SetValue(libFixture->m_Manufacturer);
    m_Type.SetValue(libFixture->m_Fixture);
    m_Mode.SetValue(libFixture->m_Mode);
    wxArrayString names = libFixture->GetPartNames();
    const wxArrayInt counts = libFixture->GetPartFootprints();
    std::vector<int> footprints(counts.begin(), counts.end());
    // The patch needs at least one part, and a name for each footprint. With footprints {4, 2} and
    // the single name "Head", the loop below adds "Part 2", since the number is the count of names
    // so far plus one.
    if (footprints.empty())
        footprints.push_back(1);
    while (names.GetCount() < footprints.size())
        names.Add(wxString::Format("Part %d", static_cast<int>(names.GetCount()) + 1));
    m_Patch.Init(this, names, footprints, kPatchFlags);
    AddProperty(&m_Patch);
    // The parameters are built after the patch has its new parts and before RefreshPatch, which
    // walks them to look up their places in that patch.
    BuildParameters();
    RefreshPatch();
}

// Drops all parameters. The test pointer and the list are emptied before the block is destroyed,
// so nothing that runs during the destruction can find a half-destroyed parameter through the
// fixture. The list holds plain pointers; the block alone owns the objects.
void poFixture::DeleteParameters()
{
    m_TestParameter = nullptr;
    poFixtureParameterList parameters;
    parameters.swap(m_Parameters);
    poFixtureParameterBlocks::Destroy(m_ParameterBlock, m_ParameterBlockCount);
    m_ParameterBlock = nullptr;
    m_ParameterBlockCount = 0;
}

// Replaces the parameters with a fresh set for the bound mode and stops macro and test first.
// Every earlier poFixtureParameter pointer is invalid afterwards. Without a mode, or with a mode
// that has no parameters, the fixture ends up with an empty list and a null block.
void poFixture::BuildParameters()
{
    // The engines point into the old mode's macros and parameters.
    m_Macro = nullptr;
    m_MacroStep = nullptr;
    m_TestState = TestIdle;
    m_TestIndex = -1;
    DeleteParameters();
    if (!m_LibFixture)
        return;
    // One block for all: the tick walks every parameter of every fixture,
    // and a show has hundreds of thousands of them.
    const size_t count = m_LibFixture->m_Parameters.size();
    if (count == 0)
        return;
    m_ParameterBlock = poFixtureParameterBlocks::Create(count);
    m_ParameterBlockCount = count;
    m_Parameters.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Element i of the block, entry i of m_Parameters and parameter i of the library mode
        // always belong together. GetParameterAt is used with library indexes and StepFades walks
        // the block instead of the list, so both need this order.
        poFixtureParameter* parameter = &m_ParameterBlock[i];
        parameter->m_Fixture = this;
        parameter->m_LibParameter = m_LibFixture->m_Parameters[i];
        m_Parameters.push_back(parameter);
    }
}

// Kept apart from SetLibFixture, which leaves the colour alone; binding a mode therefore does not
// overwrite a colour the fixture already has.
void poFixture::ApplyLibraryColour(const poLibFixture* libFixture)
{
    if (libFixture)
        m_Color.SetValue(libFixture->m_Colour);
}

// Brings the role indexes, the parameters and the list of universes in line with the patch. It has
// to run after each change of the patch or the mode, and does so from SetLibFixture,
// LoadExtraFromXml and OnPropertyChanged.
void poFixture::RefreshPatch()
{
    if (m_LibFixture)
        std::copy(std::begin(m_LibFixture->m_RoleIndex), std::end(m_LibFixture->m_RoleIndex), m_RoleIndexes);
    for (poFixtureParameter* parameter : m_Parameters)
        parameter->UpdatePatch();
    // Universes of an earlier binding that no parameter uses any more.
    const std::vector<poUniverse*> universes = m_Universes;
    // Runs over a copy because the body erases entries from m_Universes.
    for (poUniverse* universe : universes)
    {
        const bool used =
            std::any_of(m_Parameters.begin(), m_Parameters.end(),
                        [universe](poFixtureParameter* p) { return p->GetUniverse() == universe; });
        if (used)
            continue;
        m_Universes.erase(std::remove(m_Universes.begin(), m_Universes.end(), universe), m_Universes.end());
        if (m_Patch.GetPartIndexes(universe).empty())
            universe->RemovePatchedFixture(this, true);
    }
}

// Binds the mode named by the attributes of the fixture's element. It must run before LoadFromXml,
// since the binding sets up the patch parts that the saved patch values are then read into. When
// the library is not loaded or does not know the mode, the fixture stays unbound.
void poFixture::LoadLibFixtureFromXml(wxXmlNode* element)
{
    if (!element)
        return;
    // The first "Generic" names the mode, as it gives every other property:
    // a later one binding instead would read the patch against one mode
    // and save the name of another.
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Generic")
            continue;
        const wxString manufacturer = child->GetAttribute("Manufacturer", wxEmptyString);
        const wxString type = child->GetAttribute("Type", wxEmptyString);
        const wxString mode = child->GetAttribute("Mode", wxEmptyString);
        if (g_FixtureLibrary)
            SetLibFixture(g_FixtureLibrary->GetLibFixture(manufacturer, type, mode));
        return;
    }
}

// Called for a universe that is to be forgotten: first each parameter drops its pointer, then the
// fixture drops its own entry. It does not call back into the universe, unlike the destructor and
// RefreshPatch.
void poFixture::DetachUniverse(poUniverse* universe)
{
    if (!universe)
        return;
    for (poFixtureParameter* parameter : m_Parameters)
        parameter->DetachUniverse(universe);
    m_Universes.erase(std::remove(m_Universes.begin(), m_Universes.end(), universe), m_Universes.end());
}

// ---------------------------------------------------------------------------
// Parameters

poFixtureParameter* poFixture::FindParameter(const wxString& name) const
{
    // Compares with the name in the library, so it finds nothing on an unbound fixture. The first
    // match wins when a mode uses a name twice.
    for (poFixtureParameter* parameter : m_Parameters)
    {
        if (parameter->GetLibParameter() && parameter->GetLibParameter()->m_Name == name)
            return parameter;
    }
    return nullptr;
}

poFixtureParameter* poFixture::FindParameterByLibParameter(const poLibParameter* libParameter) const
{
    if (!libParameter)
        return nullptr;
    for (poFixtureParameter* parameter : m_Parameters)
    {
        if (parameter->GetLibParameter() == libParameter)
            return parameter;
    }
    return nullptr;
}

poFixtureParameter* poFixture::GetParameterAt(int index) const
{
    // Any index outside the list, -1 included, gives null, so callers can pass an index from the
    // library without checking it first.
    if (index < 0 || static_cast<size_t>(index) >= m_Parameters.size())
        return nullptr;
    return m_Parameters[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// IDs and copies

unsigned poFixture::GetUniqueID(unsigned start, const luObjectWithPropertiesPool* list)
{
    if (!list)
    {
        wxFAIL_MSG("pool");
        return start;
    }
    // The answer lies within start .. start + count.
    const size_t count = list->GetCount();
    const unsigned last = count > UINT_MAX - start ? UINT_MAX : start + static_cast<unsigned>(count);
    return poFreeFixtureIds(*list, start, last).FirstFree(start);
}

void poFixture::CopyFrom(poFixture* source, const luObjectWithPropertiesPool* list, unsigned idOffset,
                         bool skipUniqueCheck)
{
    if (!source)
        return;
    // The texts are copied although SetLibFixture writes the first three again: when the source
    // has no mode bound, that call returns at once and the copied texts are all that names the
    // mode.
    m_Manufacturer.SetValue(source->m_Manufacturer.GetValue());
    m_Type.SetValue(source->m_Type.GetValue());
    m_Mode.SetValue(source->m_Mode.GetValue());
    m_Description.SetValue(source->m_Description.GetValue());
    m_Location.SetValue(source->m_Location.GetValue());
    m_Name.SetValue(source->m_Name.GetValue());

    const unsigned id = GetUniqueID(source->GetFixtureId() + idOffset, list);
    if (skipUniqueCheck)
    {
        // Without its flags the property takes the ID with no check against the pool, which spares
        // a second search after GetUniqueID has already found a free number. The flags must be
        // back before anyone edits the ID.
        m_Id.SetFlags(0);
        m_Id.SetValue(id);
        m_Id.SetFlags(kIdFlags);
    }
    else
    {
        m_Id.SetValue(id);
    }

    m_Color.SetValue(source->m_Color.GetValue());
    m_Status.SetValue(source->m_Status.GetValue());
    SetLibFixture(source->m_LibFixture);
}

// ---------------------------------------------------------------------------
// Partner

void poFixture::SetPartner(luObjectWithProperties* object)
{
    // Lets go of the former partner first, on both sides. An object that is no poNetworkItem, or
    // null, therefore just leaves the fixture without a partner. Only this side of a new link is
    // set here; the caller links the item, as LoadExtraFromXml does.
    if (m_Partner)
        ClearPartner();
    poNetworkItem* item = dynamic_cast<poNetworkItem*>(object);
    if (!item)
        return;
    m_Partner = item;
    // LoadExtraFromXml takes the address out of this text again when a show is opened, so the
    // blank after the colon and the comma after the address are part of the file format.
    m_PartnerText.SetValue("IP: " + item->GetIpAddressProperty().GetValue() + ", " +
                           item->GetNameProperty().GetValue());
    m_PartnerText.SetFlags(luPROPERTY_READONLY);
}

void poFixture::ClearPartner()
{
    if (!m_Partner)
        return;
    poNetworkItem* item = m_Partner;
    // Cleared before the item is told, so if the item calls back into ClearPartner the call
    // returns at the first test instead of recursing.
    m_Partner = nullptr;
    item->ClearPartner();
    m_PartnerText.SetValue(wxEmptyString);
    m_PartnerText.SetFlags(kPartnerHidden);
}

void poFixture::LoadExtraFromXml(wxXmlNode*)
{
    // The saved patch values are in place by now, so the parameters can look up their universes
    // and channels.
    RefreshPatch();
    const wxString text = m_PartnerText.GetValue();
    if (text.empty() || !g_Pool)
        return;
    // "IP: address, name": the address runs from after the first blank to
    // the first comma.
    wxString address = text.AfterFirst(' ');
    address = address.BeforeFirst(',');
    // The partner is saved as text only, so the link is restored by looking for a network item
    // with the same address. It must already be in the pool; otherwise the text stays and no link
    // is made.
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    for (luObjectWithProperties* object : items)
    {
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(object);
        if (!item || item->GetIpAddressProperty().GetValue() != address)
            continue;
        SetPartner(item);
        item->SetPartner(this);
    }
}

// ---------------------------------------------------------------------------
// RDM link

void poFixture::SetRdmUidText(const wxString& text)
{
    // A show saved while its device was away holds the marked text; opened
    // again it gets a mark of its own, and the marks must not pile up.
    const wxString uid = poRdmUid::StripMarks(text);
    // Exactly one leading star is kept when the text came with any: "**X" becomes "*X", while "X"
    // stays as it is. The star means that the device is not present at the moment.
    m_RdmUidText.SetValue(text.StartsWith("*") ? "*" + uid : uid);
    m_RdmUidText.SetFlags(m_RdmUidText.GetFlags() & ~luPROPERTY_HIDDEN);
    uint64_t number = 0;
    int subDevice = 0;
    if (poRdmUid::ParseText(uid, &number, &subDevice))
    {
        m_RdmUid = number;
        m_RdmSubDevice = subDevice;
    }
}

void poFixture::ClearRdmUid()
{
    m_RdmUidText.SetValue(wxEmptyString);
    m_RdmUidText.SetFlags(m_RdmUidText.GetFlags() | luPROPERTY_HIDDEN);
    m_RdmUid = 0;
    m_RdmSubDevice = 0;
}

// Keeps the star of the UID text in step with the device and tries to find a device for a fixture
// that is marked. A linked device that went offline gets the star added and the link cut; one that
// is online has the star removed. A fixture without UID text takes no part.
void poFixture::UpdateRdmLink(const std::vector<poFixtureRdmDevice*>& devices)
{
    wxString text = m_RdmUidText.GetValue();
    if (text.empty())
        return;
    if (m_RdmDevice)
    {
        const bool marked = text.StartsWith("*");
        if (m_RdmDevice->IsOnline() && marked)
        {
            m_RdmUidText.SetValue(text.AfterFirst('*'));
        }
        else if (!m_RdmDevice->IsOnline() && !marked)
        {
            m_RdmUidText.SetValue("*" + text);
            poFixtureRdmDevice* device = m_RdmDevice;
            // Cleared before the device is told to forget the fixture, so neither side is left
            // pointing at the other.
            m_RdmDevice = nullptr;
            device->ForgetFixture();
        }
        text = m_RdmUidText.GetValue();
    }
    // Only marked fixtures look for a device, and only once a search has found devices. A fixture
    // marked just above goes through the same lookup in this pass, as the text was read again.
    if (!g_RdmDevicesFound || !text.StartsWith("*"))
        return;
    // Sub-devices share their root's UID: the stored sub-device (0 for the
    // root) tells them apart.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
    {
        poFixtureRdmDevice* device = *it;
        if (device && device->GetUidNumber() == m_RdmUid && device->GetSubDevice() == m_RdmSubDevice &&
            device->IsOnline() && device->IsLoadFinished())
        {
            device->MatchFixture(this, false);
            return;
        }
    }
}

// One pass over all fixtures of the pool. The device list is collected once and shared by all of
// them; while no devices have been found it stays empty, but the fixtures are still visited so
// their stars follow the state of linked devices.
void poFixture::UpdateAllRdmLinks(luPool* pool)
{
    // The pass that asked is still waiting for the answer.
    if (!pool || poFixtureRdmDevice::IsMatchQuestionOpen())
        return;
    std::vector<poFixtureRdmDevice*> devices;
    if (g_RdmDevicesFound)
    {
        luObjectWithPropertiesPool objects;
        pool->QueryInto(&objects, "GenericDescription==RDM Device");
        for (luObjectWithProperties* object : objects)
        {
            if (poFixtureRdmDevice* device = dynamic_cast<poFixtureRdmDevice*>(object))
                devices.push_back(device);
        }
    }
    luObjectWithPropertiesPool fixtures;
    pool->QueryInto(&fixtures, "GenericDescription==Fixture");
    // The count serves as a mark: when it differs after a fixture was handled, a question was
    // asked in between, and the pointers in both lists may be stale.
    const unsigned questions = poFixtureRdmDevice::GetMatchQuestionCount();
    for (luObjectWithProperties* object : fixtures)
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixture->UpdateRdmLink(devices);
        // Devices and fixtures may have gone while a question was open;
        // the rest wait for the next pass.
        if (poFixtureRdmDevice::GetMatchQuestionCount() != questions)
            return;
    }
}

// ---------------------------------------------------------------------------
// Selection and grid edits

void poFixture::SetSelected(bool selected, bool notify, int extra)
{
    // Tested before the base class takes over the new state, since afterwards the change could no
    // longer be seen. While highlight mode is on, a fixture is thus highlighted as it is selected
    // and released as it is deselected.
    if (g_HighlightMode && selected != IsSelected())
    {
        ApplyParameterAction(selected ? ParameterActionHighlight : ParameterActionRelease, -1, LayerHighlight,
                             0);
    }
    luCanvasObjectWithProperties::SetSelected(selected, notify, extra);
}

void poFixture::OnPropertyChanged(const wxString& key)
{
    // The key starts with the category's name, with the blank of "Patch Information" turned into
    // an underscore. Edits of other properties need no work here.
    if (key.StartsWith("Patch_Information"))
        RefreshPatch();
}

void poFixture::AppendContextMenu(wxMenu* menu)
{
    if (poFixtureHooks::s_AppendContextMenu)
        poFixtureHooks::s_AppendContextMenu(this, menu);
}

void poFixture::OnContextMenuCommand(wxCommandEvent& command, wxWindow* window)
{
    if (poFixtureHooks::s_ContextMenuCommand)
        poFixtureHooks::s_ContextMenuCommand(this, command.GetId(), window);
}

// ---------------------------------------------------------------------------
// Timer

void poFixture::OnTick(int milliseconds)
{
    // The count identifies the tick for StepFades and so must rise before anything below runs.
    ++m_TickCount;
    // The running macro is stepped before a delayed one is started, so a macro that starts in this
    // tick does its first step now and its second at the next tick at the earliest.
    if (m_Macro && m_MacroLayer != 0)
        StepMacro(milliseconds);
    if (m_PendingMacroTime > 0)
    {
        m_PendingMacroTime -= milliseconds;
        if (m_PendingMacroTime <= 0)
        {
            m_PendingMacroTime = 0;
            StartMacro(m_PendingMacroName, m_PendingMacroLayer);
        }
    }
    if (m_TestState == TestRunning)
        StepTest(milliseconds);
    if (m_FadeTime > 0)
    {
        // The time is reduced first, but the fades still step in the tick that brings it to 0.
        // With 30 ms left and a tick of 40 ms, the remaining time becomes 0 and the parameters get
        // the full 40 ms, which lets them reach their end.
        m_FadeTime = std::max(0, m_FadeTime - milliseconds);
        StepFades(milliseconds);
    }
}

void poFixture::PrefetchForTick() const
{
    // Fetches the cache line for writing, because OnTick begins by raising this counter. It is
    // only a hint to the processor and changes no state.
    __builtin_prefetch(&m_TickCount, 1);
}

// Advances the fades of all parameters, at most once per tick. StepMacro, StepTest and OnTick can
// all ask for it in the same tick; without the stored tick number a fade would then run two or
// three times too fast.
void poFixture::StepFades(int elapsed)
{
    // Several passes of one tick may ask; the fades advance by the tick's
    // time once.
    if (m_FadeStepTick == m_TickCount)
        return;
    m_FadeStepTick = m_TickCount;
    // One tick walks every fixture of a big show: asking for the tick's
    // line of every parameter first lets them load side by side instead of
    // one cache miss after the other (the patch items are read only after a
    // patch change, see poFixtureParameter::Output), and the block
    // (which holds m_Parameters in order) is walked without the pointer
    // list (bench_fixtures, every parameter fading).
    for (size_t i = 0; i < m_ParameterBlockCount; ++i)
        m_ParameterBlock[i].PrefetchForStep();
    for (size_t i = 0; i < m_ParameterBlockCount; ++i)
        m_ParameterBlock[i].StepFade(elapsed);
}

void poFixture::RaiseFadeTime(int fade)
{
    // The fixture keeps one time for all its parameters, so it must cover the longest fade:
    // starting one of 500 ms while 3000 ms are left keeps the 3000. Shortening it would stop the
    // longer fade halfway.
    m_FadeTime = std::max(m_FadeTime, fade);
}

// ---------------------------------------------------------------------------
// Actions

void poFixture::StartControlFade()
{
    RaiseFadeTime(g_ControlFadeTime * 1000);
}

void poFixture::ApplyParameterAction(int action, int parameterIndex, int layer, int fade)
{
    // -1 asks for the user's control fade time, which is held in seconds and converted to
    // milliseconds here.
    if (fade == -1)
        fade = g_ControlFadeTime * 1000;
    // An unknown index is refused before anything is changed, so neither the fade time nor a
    // running test is touched, and the lookup further down cannot give null.
    if (parameterIndex != -1)
    {
        poFixtureParameter* parameter = GetParameterAt(parameterIndex);
        if (!parameter)
            return;
    }
    RaiseFadeTime(fade);
    // A release that takes the test layer off every parameter ends the test
    // as a whole; one that leaves the test layer leaves the test running.
    if (action == ParameterActionRelease && parameterIndex == -1 && (layer == -1 || layer == LayerTest) &&
        m_TestState != TestIdle)
    {
        // Only a library test running on the test layer is dropped here; a normal macro keeps its
        // pointer and goes on.
        if (m_TestIndex != -1 && m_MacroLayer == LayerTest)
            m_Macro = nullptr;
        m_TestState = TestIdle;
        m_TestIndex = -1;
        m_TestParameter = nullptr;
        for (poFixtureParameter* parameter : m_Parameters)
            parameter->EndTestFade();
    }
    auto apply = [action, layer, fade](poFixtureParameter* parameter)
    {
        switch (action)
        {
        case ParameterActionRelease:
            parameter->Release(layer, fade);
            break;
        case ParameterActionHighlight:
            parameter->SetHighlight(layer);
            break;
        case ParameterActionDefault:
            parameter->SetDefault(layer, fade);
            break;
        default:
            break;
        }
    };
    if (parameterIndex == -1)
    {
        for (poFixtureParameter* parameter : m_Parameters)
            apply(parameter);
    }
    else
    {
        apply(GetParameterAt(parameterIndex));
    }
    // Runs after all parameters have been changed, so the lists get one notice for the whole
    // action and not one for each parameter.
    UpdateStatus();
}

void poFixture::FadeIntensity(bool release, int fade, int layer)
{
    // Fixtures whose mode has no parameter of this name are left alone, with no fade time and no
    // status change.
    poFixtureParameter* intensity = FindParameter("Intensity");
    if (!intensity)
        return;
    if (release)
        intensity->Release(layer, fade);
    else
        intensity->SetLevel(0, fade);
    RaiseFadeTime(fade);
    UpdateStatus();
}

void poFixture::FadeIntensityForMacro(bool release, int fade)
{
    // Any value other than 0 tells ReleaseRestoredIntensity to let the intensity go when the macro
    // ends. It is noted first, so it is set even on a fixture without an intensity parameter.
    m_RestoreIntensity = release ? 2 : 1;
    FadeIntensity(release, fade, LayerControl);
}

void poFixture::LockParameters()
{
    for (poFixtureParameter* parameter : m_Parameters)
        parameter->Lock();
}

// Shows the highest layer active on any parameter as the fixture's status. This takes the layer
// constants to be ordered by importance: with one parameter controlled and another in a macro, the
// larger of the two constants is shown. An unchanged status returns early and sends no notice.
void poFixture::UpdateStatus()
{
    int status = 0;
    for (const poFixtureParameter* parameter : m_Parameters)
        status = std::max(status, parameter->GetTopLayer(LayerAll));
    if (status == m_Status.GetValue())
        return;
    m_Status.SetValue(status);
    // The lists refresh the fixture's row on the notice; a property grid
    // that shows the fixture takes the new Status over at its next tick.
    SetModified(nullptr, true);
    Send(luEVT_OBJECT_UPDATED, nullptr, -1, wxEmptyString);
}

// ---------------------------------------------------------------------------
// Macros

void poFixture::RunMacro(const wxString& name, int delay, int layer)
{
    if (delay == 0)
    {
        StartMacro(name, layer);
        return;
    }
    // There is room for one waiting macro only; a later call with a delay replaces the name, the
    // layer and the time of the one before. OnTick counts the time down and starts it.
    m_PendingMacroName = name;
    m_PendingMacroLayer = layer;
    m_PendingMacroTime = delay;
}

void poFixture::StartMacro(const wxString& name, int layer)
{
    // Takes the place of whatever macro was running. An unknown name, a fixture without a mode or
    // a macro without steps leaves none running.
    m_Macro = m_LibFixture ? m_LibFixture->FindMacro(name) : nullptr;
    if (!m_Macro || m_Macro->m_Steps.empty())
    {
        m_Macro = nullptr;
        return;
    }
    m_MacroStep = m_Macro->GetStep(0);
    m_MacroWait = 0;
    m_MacroLayer = layer;
    // The first step is carried out at once, and the next follows at the coming tick unless the
    // step set a wait.
    ExecuteMacroStep();
    UpdateStatus();
}

// Undoes what FadeIntensityForMacro left behind, once: the mark is cleared at the end, so later
// macros that did not touch the intensity release nothing.
void poFixture::ReleaseRestoredIntensity()
{
    if (m_RestoreIntensity == 0)
        return;
    if (poFixtureParameter* intensity = FindParameter("Intensity"))
        intensity->Release(LayerControl, kRestoreFade);
    RaiseFadeTime(kRestoreFade);
    m_RestoreIntensity = 0;
}

void poFixture::StepMacro(int elapsed)
{
    if (!m_Macro)
        return;
    // A paused test holds its steps as well as its fades.
    if (m_MacroLayer == LayerTest && m_TestState == TestPaused)
        return;
    // A wait of 100 with ticks of 40 ms goes to 60, 20 and -20, so the next step runs in the third
    // tick. What is left below zero is not carried over, because the next delay step writes its
    // own value.
    if (m_MacroWait != 0)
        m_MacroWait -= elapsed;
    if (m_MacroWait <= 0)
    {
        // A null step means that a loop step has just run, so the macro starts again at index 0.
        // Past the last step GetStep gives null, and that is what ends the macro.
        const int next = m_MacroStep ? m_MacroStep->m_StepIndex + 1 : 0;
        m_MacroStep = m_Macro->GetStep(next);
        if (m_MacroStep)
        {
            ExecuteMacroStep();
        }
        else
        {
            ReleaseRestoredIntensity();
            m_Macro = nullptr;
            UpdateStatus();
        }
    }
    // Fades begun by a step of this tick start moving now; the tick test in StepFades keeps
    // StepTest from advancing them again.
    if (m_TestState == TestRunning)
        StepFades(elapsed);
}

// Looks the step's name up in the library mode and uses the index found there on the fixture's own
// list, which works because BuildParameters keeps the library's order. The library parameter can
// be handed back for its default and highlight levels, and is not null whenever the result is not
// null.
poFixtureParameter* poFixture::StepParameter(const poLibMacroStep* step, poLibParameter** libParameter) const
{
    poLibParameter* found = m_LibFixture ? m_LibFixture->FindParameter(step->m_ParameterName) : nullptr;
    if (libParameter)
        *libParameter = found;
    return found ? GetParameterAt(found->m_Index) : nullptr;
}

void poFixture::ExecuteMacroStep()
{
    const poLibMacroStep* step = m_MacroStep;
    const int layer = m_MacroLayer;
    // Steps write only to the macro and test layers; on any other layer a macro moves through its
    // steps without effect on the parameters.
    if (!step || (layer != LayerMacro && layer != LayerTest))
        return;
    // Named tests scale their times by the speed given at start.
    auto scaled = [this](int time)
    { return static_cast<int>(static_cast<long long>(time) * m_TestPeriod / 10000); };
    // Macros set their layer at once; tests may fade.
    auto setLevel = [layer](poFixtureParameter* parameter, int level, int fade)
    {
        if (layer == LayerMacro)
            parameter->SetMacroLevel(level);
        else
            parameter->SetTestLevel(level, fade);
    };
    switch (step->m_Kind)
    {
    case StepSet:
        // Each set step allows the next delay of a test to wait again.
        m_TestDelayTaken = false;
        if (step->m_ParameterName == "all")
        {
            // The markers are not resolved for all parameters at once.
            for (poFixtureParameter* parameter : m_Parameters)
                setLevel(parameter, step->m_Level, 0);
        }
        else
        {
            poLibParameter* libParameter = nullptr;
            poFixtureParameter* parameter = StepParameter(step, &libParameter);
            if (!parameter)
                break;
            int level = step->m_Level;
            // Two levels are markers and no real levels: -3 stands for the default and -2 for the
            // highlight level of this parameter in the library. They must be replaced before the
            // level reaches the parameter. A level of -1 passes unchanged and releases the layer.
            if (level == -3)
                level = libParameter->m_Default;
            else if (level == -2)
                level = libParameter->m_Highlight;
            setLevel(parameter, level, scaled(step->m_FadeTime));
        }
        break;
    case StepDelay:
        if (layer == LayerMacro)
        {
            m_MacroWait = step->m_Level;
        }
        else if (!m_TestDelayTaken)
        {
            // A second delay without a set step between does not wait.
            m_TestDelayTaken = true;
            m_MacroWait = scaled(step->m_Level);
        }
        break;
    case StepRelease:
        if (poFixtureParameter* parameter = StepParameter(step, nullptr))
            setLevel(parameter, -1, 0);
        break;
    case StepReleaseAll:
        for (poFixtureParameter* parameter : m_Parameters)
            setLevel(parameter, -1, 0);
        break;
    case StepLoop:
        // Only the position is cleared; m_Macro stays set, so StepMacro takes step 0 at the next
        // tick. A loop therefore costs one tick and cannot spin within a single one.
        m_MacroStep = nullptr;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Tests

void poFixture::StartTest(int index, int speed, bool invert)
{
    // The built-in test divides by its speed and walks the parameters.
    if (index == -1 && (speed < 1 || m_Parameters.empty()))
        return;
    // Index -1 is the built-in test, other values name a test of the library. The speed has two
    // meanings: for the built-in test it is the milliseconds spent on each parameter, for a
    // library test the time scale used in ExecuteMacroStep.
    m_TestIndex = index;
    m_TestState = TestRunning;
    m_TestTime = 0;
    m_TestPeriod = speed;
    if (index == -1)
    {
        for (poFixtureParameter* parameter : m_Parameters)
        {
            // Parameters the user already controls keep their levels; the others are put on their
            // default, or its mirror when inverted, so a default of 55 becomes 200.
            if (parameter->GetTopLayer(LayerAll) == LayerControl)
                continue;
            const int value = parameter->GetLibParameter() ? parameter->GetLibParameter()->m_Default : 0;
            parameter->SetLevel(invert ? 255 - value : value, 0);
        }
        m_TestParameter = NextTestParameter(nullptr);
        // With no time elapsed this only sets the first parameter's level, so the test shows at
        // once and not after the first tick.
        StepTest(0);
        UpdateStatus();
        return;
    }
    m_Macro = g_FixtureLibrary ? g_FixtureLibrary->GetTest(index) : nullptr;
    if (!m_Macro)
    {
        // An index the library does not know puts the test back to idle, as if it had not been
        // started.
        m_TestState = TestIdle;
        m_TestIndex = -1;
        return;
    }
    if (m_Macro->m_Steps.empty())
    {
        m_Macro = nullptr;
        return;
    }
    m_MacroStep = m_Macro->GetStep(0);
    m_MacroWait = 0;
    m_MacroLayer = LayerTest;
    ExecuteMacroStep();
    UpdateStatus();
}

// Advances the test by one tick. A library test only needs its fades moved here, since StepMacro
// carries out its steps. The built-in test sweeps one parameter up and down for a period, then
// releases it and goes on to the next.
void poFixture::StepTest(int elapsed)
{
    if (m_TestState != TestRunning)
        return;
    if (m_TestIndex != -1)
    {
        StepFades(elapsed);
        return;
    }
    m_TestTime += elapsed;
    if (m_TestTime >= m_TestPeriod)
    {
        // The excess is kept, so the pace holds over many ticks: with a period of 1000 and a time
        // of 1030, the next parameter starts at 30.
        m_TestTime -= m_TestPeriod;
        if (m_TestParameter)
            m_TestParameter->SetTestLevel(-1, 0);
        m_TestParameter = NextTestParameter(m_TestParameter);
    }
    if (!m_TestParameter)
        return;
    // The sweep starts from the parameter's control level, so it begins and ends where the
    // parameter stood before the test.
    const int base = m_TestParameter->GetControlLevel();
    if (!IsLevel(base))
    {
        std::fputs("Value incorrect\n", stdout);
        return;
    }
    // One period covers 510 steps, up to 255, down to 0 and back to the start, by folding the
    // value at both ends. With a base of 100, half the period gives 355, folded to 510 - 355 = 155
    // on the way down; three quarters give 482, folded to 28.
    int level = static_cast<int>(static_cast<float>(base) +
                                 static_cast<float>(m_TestTime) / static_cast<float>(m_TestPeriod) * 510.0f);
    if (level > 255)
        level = 510 - level;
    if (level < 0)
        level = -level;
    level = std::min(level, 255);
    // The library's limit is applied last, so the sweep stays flat at the limit instead of passing
    // it.
    if (const poLibParameter* libParameter = m_TestParameter->GetLibParameter())
        level = std::min(level, libParameter->m_Limit);
    m_TestParameter->SetTestLevel(level, 0);
}

// Chooses the parameter the built-in test shows next. A parameter marked for repeating is returned
// every time, so the test stays on it. Otherwise the search goes round the list and passes over
// skipped parameters, unless all are skipped, when the first is used.
poFixtureParameter* poFixture::NextTestParameter(poFixtureParameter* current) const
{
    if (m_Parameters.empty())
        return nullptr;
    auto skipped = [](const poFixtureParameter* p)
    { return p->GetLibParameter() && p->GetLibParameter()->m_Skip; };
    for (poFixtureParameter* parameter : m_Parameters)
    {
        if (parameter->GetLibParameter() && parameter->GetLibParameter()->m_TestRepeat)
            return parameter;
    }
    if (std::all_of(m_Parameters.begin(), m_Parameters.end(), skipped))
        return m_Parameters.front();
    const size_t count = m_Parameters.size();
    // Starting at the last place makes the search begin with index 0 when there is no current
    // parameter. With four parameters and the current one at index 2, the order tried is 3, 0, 1,
    // 2, so a single usable parameter is found again.
    size_t place = count - 1;
    if (current)
    {
        auto it = std::find(m_Parameters.begin(), m_Parameters.end(), current);
        if (it != m_Parameters.end())
            place = static_cast<size_t>(it - m_Parameters.begin());
    }
    for (size_t step = 1; step <= count; ++step)
    {
        poFixtureParameter* candidate = m_Parameters[(place + step) % count];
        if (!skipped(candidate))
            return candidate;
    }
    return m_Parameters.front();
}

void poFixture::StopTest()
{
    if (m_TestIndex != -1)
        m_Macro = nullptr;
    // The state is set to idle before ApplyParameterAction is called below, which then skips its
    // own handling of a running test.
    m_TestState = TestIdle;
    m_TestIndex = -1;
    m_TestParameter = nullptr;
    for (poFixtureParameter* parameter : m_Parameters)
    {
        // The fade is ended before the layer is released, so no later fade step can write a test
        // level again.
        parameter->EndTestFade();
        parameter->SetTestLevel(-1, 0);
    }
    ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
    UpdateStatus();
}

void poFixture::TogglePauseTest()
{
    // A test that is idle stays idle. Time and position are kept while paused, so the test goes on
    // from where it stopped.
    if (m_TestState == TestRunning)
        m_TestState = TestPaused;
    else if (m_TestState == TestPaused)
        m_TestState = TestRunning;
}

wxString poFixture::GetTestText() const
{
    // Empty when no test runs. A library test shows its name; the built-in one shows the parameter
    // and its present level, as in "[Paused] Testing Dimmer Fine @ 127".
    if (m_TestState == TestIdle)
        return wxEmptyString;
    const wxString paused = m_TestState == TestPaused ? "[Paused] " : "";
    if (m_TestIndex != -1)
    {
        const poLibMacro* test = g_FixtureLibrary ? g_FixtureLibrary->GetTest(m_TestIndex) : nullptr;
        return paused + (test ? test->m_Name : wxString());
    }
    if (!m_TestParameter || !m_TestParameter->GetLibParameter())
        return wxEmptyString;
    const poLibParameter* libParameter = m_TestParameter->GetLibParameter();
    wxString text = "Testing " + libParameter->m_Name;
    if (libParameter->m_Fine)
        text += " Fine";
    text += wxString::Format(" @ %d", m_TestParameter->GetTestLevel());
    return paused + text;
}

// ---------------------------------------------------------------------------
// Drawing

void poFixture::DrawObject(wxGraphicsContext* gc, float scale)
{
    // Drawing reads the fixture through the reference passed here; this and the following methods
    // only forward, and keep no drawing state of their own.
    poFixtureDrawing::DrawObject(*this, gc, scale);
}

void poFixture::DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra)
{
    poFixtureDrawing::DrawObjectDetails(*this, gc, scale, extra);
}

uint64_t poFixture::GetDrawnState(float scale, int extra) const
{
    return poFixtureDrawing::DrawnState(*this, scale, extra);
}

void poFixture::DrawTypeHeader(wxGraphicsContext* gc, int firstColumn)
{
    poFixtureDrawing::DrawTypeHeader(*this, gc, firstColumn);
}

void poFixture::DrawValueRow(wxGraphicsContext* gc, int firstColumn, int viewMode)
{
    poFixtureDrawing::DrawValueRow(*this, gc, firstColumn, viewMode);
}

void poFixture::DrawLevelText(wxGraphicsContext* gc, int level, int viewMode, const poLibParameter* parameter,
                              int column, double xOffset)
{
    poFixtureDrawing::DrawLevelText(gc, level, viewMode, parameter, column, xOffset);
}

// ---------------------------------------------------------------------------
// Show file

void poFixture::KeepElement(const wxXmlNode* element)
{
    // The fixture is written once through the base class right after it was read, and that result
    // is stored beside the element. Later saves can compare against it and tell real edits from
    // what the fixture merely fails to represent. It must therefore be called after loading is
    // complete.
    m_KeptElement.reset();
    if (!element)
        return;
    wxXmlNode holder(wxXML_ELEMENT_NODE, "holder");
    luCanvasObjectWithProperties::SaveToXml(&holder);
    if (holder.GetChildren())
        m_KeptElement.reset(new poKeptFixtureElement(*element, *holder.GetChildren()));
}

const wxXmlNode* poFixture::GetKeptElement() const
{
    // Null means that the fixture writes itself; the node stays owned by the fixture and is gone
    // once a mode is bound.
    return m_KeptElement ? &m_KeptElement->GetElement() : nullptr;
}

void poFixture::SaveToXml(wxXmlNode* parent)
{
    if (!m_KeptElement)
    {
        luCanvasObjectWithProperties::SaveToXml(parent);
        return;
    }
    if (!parent)
        return;
    // The present state is written into a temporary node that is discarded with its children on
    // return. Build makes the element to save from it and the kept one, and AddChild hands that
    // element to the parent, which then owns it.
    wxXmlNode holder(wxXML_ELEMENT_NODE, "holder");
    luCanvasObjectWithProperties::SaveToXml(&holder);
    if (holder.GetChildren())
        parent->AddChild(m_KeptElement->Build(*holder.GetChildren()));
}

void LoadFixturesFromXml(wxXmlNode* section)
{
    if (!section || !g_Pool)
        return;
    int kept = 0;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "Fixture")
            continue;
        // The order matters from here on: relax the ID check, bind the mode, read the properties,
        // restore the flags, and only then add the fixture to the pool.
        poFixture* fixture = new poFixture;
        // IDs stay as written, duplicates included.
        fixture->GetIdProperty().SetFlags(luPROPERTY_LIST_COLUMN);
        fixture->LoadLibFixtureFromXml(element);
        fixture->LoadFromXml(element);
        fixture->GetIdProperty().SetFlags(kIdFlags);
        // No mode was found for the names in the element, or it names none.
        const bool unbound = !fixture->GetLibFixtureForEdit();
        if (unbound)
        {
            // Its patch claims nothing while it is unbound.
            fixture->GetPatch()->Init(fixture, wxArrayString(1, "All"), std::vector<int>(1, 1), kPatchFlags);
            ++kept;
        }
        const wxString uid = fixture->GetRdmUidText();
        // Skipped when UIDs are not saved in this session, because the text then takes no part in
        // loading. The star makes UpdateRdmLink look for the device, and SetRdmUidText also fills
        // in the numbers it compares.
        if (!uid.empty() && !(fixture->GetRdmUidProperty().GetFlags() & luPROPERTY_NOT_SAVED))
        {
            // The device has not been seen yet.
            fixture->SetRdmUidText("*" + uid);
        }
        // Kept as read, beside what the fixture makes of it once read
        // whole: the next save writes back the element with its changes.
        if (unbound)
            fixture->KeepElement(element);
        // The pool takes over the fixture only when Add succeeds; a refused one is still owned
        // here and must be deleted.
        if (!g_Pool->Add(fixture, false, false))
            delete fixture;
    }
    // One message for the whole section, so a show with many unknown fixtures does not open a
    // dialog for each.
    if (kept > 0)
    {
        luPrompt::Get().ShowMessage(
            nullptr,
            _("Some Fixtures could not be found in the current selected Fixture Library") + "\n" +
                wxString::Format(_("%d fixture(s) were kept unchanged and will be saved as they were read."),
                                 kept),
            _("Message"), wxOK);
    }
}

// ---------------------------------------------------------------------------
// Highlight mode

namespace
{
// The action on every parameter's highlight layer of the pool's selected
// fixtures.
void ApplyToSelectedFixtures(int action)
{
    for (poFixture* fixture : poFixture::GetSelectedFixtures(g_Pool))
        fixture->ApplyParameterAction(action, -1, LayerHighlight, 0);
}
} // namespace

// The pool's selected objects that are fixtures, in the order the query gives them. The list is a
// copy, so callers may change the selection while they walk it; the fixtures still belong to the
// pool. A null pool gives an empty list.
std::vector<poFixture*> poFixture::GetSelectedFixtures(luPool* pool)
{
    std::vector<poFixture*> fixtures;
    if (!pool)
        return fixtures;
    luObjectWithPropertiesPool selected;
    pool->QuerySelectedInto(&selected, "GenericDescription==Fixture");
    for (luObjectWithProperties* object : selected)
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixtures.push_back(fixture);
    }
    return fixtures;
}

void HighlightAllFixtures()
{
    // Covers the fixtures selected now; with the mode switched on, SetSelected takes care of those
    // selected or deselected later.
    ApplyToSelectedFixtures(ParameterActionHighlight);
    g_HighlightMode = true;
}

void ReleaseAllHighlights()
{
    // Releasing the selected fixtures is enough, because SetSelected has already released each one
    // that was deselected while the mode was on.
    ApplyToSelectedFixtures(ParameterActionRelease);
    g_HighlightMode = false;
}
