#pragma once

#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"

#include <vector>

class luPool;
class poUniverse;

// The wizard "Add Universe": how many universes to add, their name, their
// type and the ID of the first one. It only fills a template universe;
// AddUniverses makes the show's universes from it. GUI thread.
class poUniverseWizard : public luWizard
{
public:
    enum
    {
        CountPageId = 6002,
        TypePageId = 6003,
        IdPageId = 6004,
    };

    explicit poUniverseWizard(wxWindow* parent);
    // Deletes the template unless BuildTemplateUniverse handed it out.
    ~poUniverseWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // The first ID after every universe of that type in the pool (g_Pool):
    // the highest ID + 1, else 0 for Art-Net and 1 for sACN and Brevant;
    // 0 for any other type or without a pool.
    static int NextFreeId(poUniverseType type);

    // After the wizard ended with OK: the template with the chosen type and
    // first ID, its type applied. The caller owns it from then on.
    poUniverse* BuildTemplateUniverse();

    int GetCount() const { return m_Count; }
    poUniverseType GetType() const { return m_Type; }
    int GetFirstId() const { return m_FirstId; }
    bool GetHexFlag() const { return m_Hex; }
    const luStringProperty& GetIdText() const { return m_IdText; }
    // Null once handed out.
    poUniverse* GetTemplate() const { return m_Template; }

    // " 1", " 2" ... (style 0) or " A" ... " Z", " AA" ... (style 1) for
    // the index 0, 1, ...: what tells apart universes added together.
    static wxString EnumerationSuffix(int index, int style);

    // Turns the template into count universes of the pool: with a count of
    // 1 the template itself, otherwise copies named after it with the
    // suffixes of the style and IDs counting up from its ID, after which
    // the template is deleted. Each is placed, selected and added with
    // notification, inside one bulk update when there are several. Adding
    // stops at the first universe the pool refuses or whose ID lies outside
    // its type's range; that one is deleted. For sACN the first universe
    // then joins its group again (the template left it when deleted).
    // Returns the universes added, in order; the template is always taken.
    static std::vector<poUniverse*> AddUniverses(poUniverse* templateUniverse, int count, int style,
                                                 luPool* pool);

    // After the wizard ended with OK (its return code): builds the template
    // and adds the universes to the pool as AddUniverses does, with the
    // count chosen. After Cancel nothing is added and the template is
    // deleted. The "Add Universe" command runs the wizard and then calls
    // this.
    std::vector<poUniverse*> AddUniversesToPool(luPool* pool, int style);

private:
    // First ID when the Art-Net text is not a hexadecimal number of 0..FFFF:
    // the proposal the page started with.
    int ReadHexId() const;

    poUniverse* m_Template;
    poUniverseType m_Type;
    int m_FirstId = 0;
    int m_Count = 1;
    bool m_Hex;
    luStringProperty m_IdText;
};
