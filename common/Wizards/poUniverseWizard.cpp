/*
 * Asks for the name, number, type and first ID of new universes and adds them to the pool. The
 * pages fill a template universe and a few members; AddUniversesToPool then completes the template
 * and passes it to AddUniverses, which adds it as it is or makes numbered copies of it. The
 * template has one owner at a time: the wizard, until BuildTemplateUniverse hands it out, then
 * AddUniverses, which puts it into the pool or deletes it.
 */
#include "common/Wizards/poUniverseWizard.h"
#include "common/PoltraObjects/Universe/poUniverseEnumeration.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
// The highest ID each type's spin page offers.
int MaximumSpinId(poUniverseType type)
{
    switch (type)
    {
    case poUNIVERSE_TYPE_ARTNET:
        return 255;
    case poUNIVERSE_TYPE_BREVANT:
        return 128;
    // sACN ends up here; its universe numbers run up to 63999.
    default:
        return 63999;
    }
}

// Placing and selecting come before Add, so the universe already has both when the pool announces
// it. If ok comes back false, the universe still belongs to the caller, who must delete it.
void PlaceSelectAndTryAdd(poUniverse* universe, luPool* pool, std::vector<poUniverse*>* added, bool* ok)
{
    if (poUniverseHooks::s_PlaceNewObject)
        poUniverseHooks::s_PlaceNewObject(universe);
    universe->SetSelected(true, true, 0);
    *ok = pool->Add(universe, true);
    if (*ok)
        added->push_back(universe);
}
} // namespace

poUniverseWizard::poUniverseWizard(wxWindow* parent)
    : luWizard(parent, _("Add Universe"), wxBitmap(GetWizardXpm())), m_Template(new poUniverse),
      m_Type(g_DefaultUniverseType), m_Hex(g_ArtNetHex)
{
    // A setting that names no type would show the first button while
    // keeping a type that no universe can have.
    if (m_Type < poUNIVERSE_TYPE_SACN || m_Type > poUNIVERSE_TYPE_BREVANT)
        m_Type = poUNIVERSE_TYPE_SACN;
    m_Template->SetName(_("Universe"));
    m_IdText.Init(nullptr, "Universe ID");
}

poUniverseWizard::~poUniverseWizard()
{
    // Null once BuildTemplateUniverse or a cancelled run has dealt with the template, which makes
    // this a harmless no-op.
    delete m_Template;
}

luWizardPage* poUniverseWizard::CreatePage(int afterId, luWizardPage* previous)
{
    switch (afterId)
    {
    case StartId:
    {
        luStringProperty* name =
            m_Template ? dynamic_cast<luStringProperty*>(m_Template->FindProperty("GenericName")) : nullptr;
        return new luWizardPageTextAndSpinCtrl(
            this, CountPageId, previous, _("Universe name"), name ? name->GetValue() : wxString(), name,
            &m_Count, _("Number of universes"), 1, 65535, _("Choose how many universes you want\nto add"));
    }
    case CountPageId:
    {
        // Listed in the order of the type constants, because the page works directly on m_Type.
        wxArrayString choices;
        choices.Add("sACN");
        choices.Add("Art-Net");
        choices.Add("Brevant");
        return new luWizardPageRadio(this, TypePageId, previous, &m_Type, _("Universe Type"), choices,
                                     wxString());
    }
    case TypePageId:
        // Built again after every change of type, so the proposal follows it.
        m_FirstId = NextFreeId(m_Type);
        // A text page stands in for the spin control here, so that the ID can be typed in
        // hexadecimal: a proposal of 26 is shown as "1A". m_FirstId keeps the proposal as the
        // fallback for ReadHexId.
        if (m_Type == poUNIVERSE_TYPE_ARTNET && m_Hex)
        {
            m_IdText.AssignValue(wxString::Format("%X", m_FirstId));
            return new luWizardPageTextCtrl(this, IdPageId, previous, _("Universe ID"), m_IdText.GetValue(),
                                            &m_IdText, wxString());
        }
        return new luWizardPageSpinCtrl(this, IdPageId, previous, &m_FirstId, _("Universe ID"), 1,
                                        MaximumSpinId(m_Type), _("Choose the ID of the first universe"));
    default:
        return nullptr;
    }
}

int poUniverseWizard::NextFreeId(poUniverseType type)
{
    wxString query;
    // The answer when no universe of the type exists: Art-Net counts from 0, the others from 1.
    int none = 1;
    switch (type)
    {
    case poUNIVERSE_TYPE_SACN:
        query = "GenericDescription==Universe, GenericUniverse Type==sACN";
        break;
    case poUNIVERSE_TYPE_ARTNET:
        query = "GenericDescription==Universe, GenericUniverse Type==Art-Net";
        none = 0;
        break;
    case poUNIVERSE_TYPE_BREVANT:
        query = "GenericDescription==Universe, GenericUniverse Type==Brevant";
        break;
    default:
        return 0;
    }
    if (!g_Pool)
        return none;
    // Starts below every valid ID, so that a universe with ID 0 counts as found: a lone Art-Net
    // universe 0 gives 1, while none at all gives 0. Gaps are not filled; IDs 1, 2 and 7 give 8.
    long long highest = -1;
    for (luObjectWithProperties* object : *g_Pool->Query(query))
    {
        const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
        if (universe)
            highest = std::max<long long>(highest, universe->GetUniverseId());
    }
    if (highest < 0)
        return none;
    // Universe IDs can be larger than an int holds, so the sum is made in 64 bits and capped
    // before the cast.
    return static_cast<int>(std::min<long long>(highest + 1, 0x7fffffff));
}

int poUniverseWizard::ReadHexId() const
{
    const wxString text = wxString(m_IdText.GetValue()).Trim(true).Trim(false);
    // Four digits reach at most FFFF, or 65535, so the sum below cannot overflow.
    if (text.empty() || text.length() > 4)
        return m_FirstId;
    int value = 0;
    for (wxUniChar c : text)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = static_cast<int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<int>(c - 'a') + 10;
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<int>(c - 'A') + 10;
        // One wrong character rejects the whole text: "0x1A" gives the proposal, not 26.
        if (digit < 0)
            return m_FirstId;
        // For "1A" the value goes from 1 to 1 * 16 + 10 = 26.
        value = value * 16 + digit;
    }
    return value;
}

poUniverse* poUniverseWizard::BuildTemplateUniverse()
{
    poUniverse* universe = m_Template;
    if (!universe)
        return nullptr;
    universe->SetUniverseType(m_Type);
    const int id = m_Type == poUNIVERSE_TYPE_ARTNET && m_Hex ? ReadHexId() : m_FirstId;
    // Negative numbers become 0, since the cast to unsigned would turn them into huge IDs.
    universe->SetUniverseId(static_cast<uint32_t>(std::max(id, 0)));
    universe->ApplyType();
    // Gives up ownership, so the destructor will not delete a universe the caller now holds. A
    // second call returns null, which AddUniverses answers with an empty list.
    m_Template = nullptr;
    return universe;
}

wxString poUniverseWizard::EnumerationSuffix(int index, int style)
{
    return poUniverseEnumeration::Suffix(index, style);
}

std::vector<poUniverse*> poUniverseWizard::AddUniverses(poUniverse* templateUniverse, int count, int style,
                                                        luPool* pool)
{
    std::vector<poUniverse*> added;
    if (!templateUniverse)
        return added;
    if (!pool || count < 1)
    {
        // The template is taken even when nothing can be added, so callers never have to clean up
        // after this method.
        delete templateUniverse;
        return added;
    }

    bool ok = false;
    if (count == 1)
    {
        // A single universe is the template itself and keeps its name without a suffix.
        PlaceSelectAndTryAdd(templateUniverse, pool, &added, &ok);
        if (!ok)
            delete templateUniverse;
        return added;
    }

    const wxString name = templateUniverse->GetName();
    const poUniverseType type = templateUniverse->GetUniverseType();
    const long long firstId = templateUniverse->GetUniverseId();
    // Every exit from the loop below is a break, not a return, so that EndUpdate is reached and
    // the bulk update is closed.
    pool->BeginUpdate();
    for (int i = 0; i < count; ++i)
    {
        poUniverse* universe = new poUniverse;
        // The copy brings the template's name and ID with it, so both are set anew: "Universe"
        // with first ID 5, count 3 and style 0 gives "Universe 1" to "Universe 3" with IDs 5, 6
        // and 7.
        universe->CopyFrom(templateUniverse);
        universe->SetName(name + EnumerationSuffix(i, style));
        universe->SetUniverseType(type);
        // Counted in 64 bits so that passing the 32-bit limit shows instead of wrapping to 0.
        // After 4294967295 the next ID is capped for the setter, but the test below sees the
        // uncapped value and ends the run.
        const long long id = firstId + i;
        universe->SetUniverseId(static_cast<uint32_t>(std::min<long long>(id, 0xffffffffLL)));
        // Counting on past the type's last ID would make universes that the
        // next load of the show drops; the run ends there instead.
        if (id > 0xffffffffLL || !universe->ApplyType())
        {
            delete universe;
            break;
        }
        PlaceSelectAndTryAdd(universe, pool, &added, &ok);
        // Universes added before the refusal stay in the pool and in the returned list.
        if (!ok)
        {
            delete universe;
            break;
        }
    }
    pool->EndUpdate();

    // The template leaves its sACN group as it goes, which is the first
    // universe's group.
    delete templateUniverse;
    // Needed only on this path, because a single universe is never deleted here and so never
    // leaves its group. The test for an empty list also protects front().
    if (type == poUNIVERSE_TYPE_SACN && !added.empty() && poUniverseHooks::s_JoinAcnUniverse)
        poUniverseHooks::s_JoinAcnUniverse(static_cast<int>(added.front()->GetUniverseId()));
    return added;
}

std::vector<poUniverse*> poUniverseWizard::AddUniversesToPool(luPool* pool, int style)
{
    if (GetReturnCode() != wxID_OK)
    {
        // Gone at once rather than with the window, whose deletion may come
        // after the show it was made for (and its undo history) is gone.
        delete m_Template;
        // Keeps the destructor from deleting the template a second time.
        m_Template = nullptr;
        return std::vector<poUniverse*>();
    }
    const int count = m_Count;
    return AddUniverses(BuildTemplateUniverse(), count, style, pool);
}
