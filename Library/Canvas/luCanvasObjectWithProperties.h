#pragma once

#include "Library/Canvas/luCanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

#include <wx/gdicmn.h>

#include <cstddef>
#include <cstdint>

class wxGraphicsContext;

// The base of every object the plan view draws. Adds a place (a position
// property, so it is edited, saved and undone like any value) and a box size
// in world units, hit tests for clicks and rubber bands, and the frame of
// the drawing: the base moves the context to the object, the derived class
// draws.
class luCanvasObjectWithProperties : public luObjectWithProperties
{
public:
    explicit luCanvasObjectWithProperties(luPropertyGrid* grid = nullptr);
    ~luCanvasObjectWithProperties() override = default;

    // True when the point lies in the box (inner size centred on the
    // position), edges included.
    virtual bool HitTest(double x, double y);
    // With touch: the band and the box overlap; without: the box lies
    // wholly inside the band. A band of negative width or height extends to
    // the left of or above its corner.
    virtual bool IntersectsRect(wxRect rect, bool touch);
    // When translate is set, moves the context's origin to the top-left
    // corner of the inner area; then the derived class draws. The caller
    // saves and restores the context's state around the call.
    virtual void Draw(wxGraphicsContext* gc, float scale, bool translate);
    virtual void DrawDetails(wxGraphicsContext* gc, float scale, bool translate, int extra);
    virtual void DrawObject(wxGraphicsContext* gc, float scale);
    virtual void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra);
    virtual void Rotate90();
    // A stamp of what DrawObjectDetails draws at that scale and with those
    // extras that can change without a property notice (levels, status,
    // link states, texts a reply sets): equal stamps draw the same picture.
    // The plan view compares the stamps of the objects in view on its tick
    // and repaints only when one differs, so this runs 20 times a second
    // per object and must stay cheap: no allocation, no text built. The
    // base draws nothing live: a constant.
    virtual uint64_t GetDrawnState(float scale, int extra) const;

    // Fold a value, the characters of a text or a run of bytes into a
    // drawn-state stamp.
    static uint64_t MixDrawnState(uint64_t stamp, uint64_t value);
    static uint64_t MixDrawnState(uint64_t stamp, const wxString& text);
    static uint64_t MixDrawnState(uint64_t stamp, const uint8_t* bytes, size_t count);

    // A side not larger than twice the border becomes twice the border plus
    // one. Centred, the offsets become minus half the sizes passed in.
    void SetSize(float width, float height, bool centred);
    void GetInnerSize(double* width, double* height) const;
    void GetPosition(double* x, double* y) const;
    void SetPosition(float x, float y, bool withOffset);
    void MoveBy(double dx, double dy);
    // The distance from the centre to the edge of the full box in the
    // direction of the angle (radians).
    float GetEdgeDistance(float angle) const;

    double GetWidth() const { return m_Width; }
    double GetHeight() const { return m_Height; }
    double GetOffsetX() const { return m_OffsetX; }
    double GetOffsetY() const { return m_OffsetY; }
    float GetBorder() const { return m_Border; }
    bool IsMoved() const { return m_Moved; }
    void SetMoved(bool moved) { m_Moved = moved; }
    luCanvasPositionProperty& GetPositionProperty() { return m_Position; }

protected:
    // The box in world units: left, top, right, bottom.
    void GetBox(double* left, double* top, double* right, double* bottom) const;

    luCanvasPositionProperty m_Position;
    double m_Width = 50;
    double m_Height = 50;
    double m_OffsetX = 0;
    double m_OffsetY = 0;
    float m_Border = 2.5f;
    bool m_Moved = false;

private:
    // Moves the context's origin to the top-left corner of the object's
    // drawing area.
    void TranslateToObject(wxGraphicsContext* gc);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(luCanvasObjectWithProperties);
};
