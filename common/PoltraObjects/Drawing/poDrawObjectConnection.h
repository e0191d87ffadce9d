#pragma once

#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luColorProperty.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"

#include <wx/arrstr.h>
#include <wx/event.h>

#include <vector>

class luPool;

// Lines between fixtures, network items and universes: a chain from each
// joined object to the next, or with "Start connection" a star from the
// first to every other. The objects are kept as identifiers ("F12",
// "N10.0.0.5", "UA3") so the show file can name them, and followed as
// pointers while they are in the show.
//
// The identifiers are resolved when the pool or a joined object changes,
// never in the paint. An identifier whose object is removed from the show
// (or destroyed) is dropped; one that does not resolve for another reason
// (a show still loading, an ID or address being edited) is kept and saved,
// and joins its object again once one answers to it. The connection
// stands on its first joined object and follows it when it moves.
class poDrawObjectConnection : public poDrawObject
{
public:
    poDrawObjectConnection();
    ~poDrawObjectConnection() override;

    void SaveExtraToXml(wxXmlNode* objectElement) override;
    void LoadExtraFromXml(wxXmlNode* objectElement) override;
    // Never hit by a click; the rubber band and the lists select it.
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void GetVisibleBounds(double* left, double* top, double* right, double* bottom) override;

    // Joins the fixtures, network items and universes of the list, in its
    // order; other objects are passed over.
    void SetConnectedItems(const std::vector<luObjectWithProperties*>& objects);
    // Joins what the property grid shows: the user's selection.
    void ConnectSelection();
    // Takes the identifiers and joins the show objects that answer to them.
    // Malformed identifiers (an unknown letter, no universe type) are left
    // out; well-formed ones without an object are kept.
    void RestoreConnectedItems(wxArrayString identifiers);

    const wxArrayString& GetConnectedItems() const { return m_ConnectedItems; }
    // The joined objects in identifier order; null for one not found.
    const std::vector<luObjectWithProperties*>& GetItemList() const { return m_ItemList; }
    luObjectWithProperties* GetFirstItem() const;
    // The lines drawn, as pairs of joined objects (in world units).
    struct Line
    {
        double m_X1, m_Y1, m_X2, m_Y2;
    };
    std::vector<Line> GetLines() const;

    // The identifier of a show object; empty for an object that cannot be
    // joined.
    static wxString IdentifierOf(const luObjectWithProperties* object);
    static bool IsWellFormed(const wxString& identifier);

    luColorProperty m_Color;
    luBoolProperty m_StartConnection;

private:
    void OnPoolChanged(wxCommandEvent& event);
    void OnItemDeleted(wxCommandEvent& event);
    void OnItemChanged(wxCommandEvent& event);
    // Finds objects for the identifiers that have none.
    void ResolveMissing();
    // Drops the identifier of the object at index i.
    void DropAt(size_t i);
    void Watch(luObjectWithProperties* object);
    void Unwatch(luObjectWithProperties* object);
    void WatchPool();
    // Stands on the first joined object.
    void FollowFirst();

    wxArrayString m_ConnectedItems;
    std::vector<luObjectWithProperties*> m_ItemList;
    // Receives the pool's and the joined objects' notices.
    wxEvtHandler m_Listener;
    luPool* m_Pool = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poDrawObjectConnection);
};
