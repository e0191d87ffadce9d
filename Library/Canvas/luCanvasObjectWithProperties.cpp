/*
 * Gives a plan object its box, its place, its hit tests and the frame of its drawing. Size and
 * position meet in GetBox, which the click and band tests share, and in TranslateToObject, which
 * runs before the virtual drawing methods. The tests leave out the border, while GetEdgeDistance
 * measures to the full box. Until m_Position has its two children, the object reads as at the
 * origin and moves have no effect.
 */
#include "Library/Canvas/luCanvasObjectWithProperties.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(luCanvasObjectWithProperties, luObjectWithProperties);

luCanvasObjectWithProperties::luCanvasObjectWithProperties(luPropertyGrid* grid)
    : luObjectWithProperties(grid)
{
    SetSize(50, 50, false);
}

void luCanvasObjectWithProperties::SetSize(float width, float height, bool centred)
{
    const double smallest = 2.0 * m_Border;
    // With the border of 2.5 the limit is 5: a width of 4 or 5 becomes 6, so the inner size stays
    // above zero.
    m_Width = width > smallest ? width : smallest + 1.0;
    m_Height = height > smallest ? height : smallest + 1.0;
    if (centred)
    {
        m_OffsetX = -width / 2.0;
        m_OffsetY = -height / 2.0;
    }
    else
    {
        m_OffsetX = 0;
        m_OffsetY = 0;
    }
}

void luCanvasObjectWithProperties::GetInnerSize(double* width, double* height) const
{
    if (width)
        *width = static_cast<float>(m_Width - 2.0f * m_Border);
    if (height)
        *height = static_cast<float>(m_Height - 2.0f * m_Border);
}

void luCanvasObjectWithProperties::GetPosition(double* x, double* y) const
{
    // An object whose derived class has not set up its position yet stands
    // at the origin.
    const bool hasPosition = m_Position.GetChildCount() >= 2;
    if (x)
        *x = hasPosition ? m_Position.GetValue(0) : 0.0;
    if (y)
        *y = hasPosition ? m_Position.GetValue(1) : 0.0;
}

void luCanvasObjectWithProperties::SetPosition(float x, float y, bool withOffset)
{
    if (m_Position.GetChildCount() < 2)
        return;
    if (withOffset)
    {
        // With centred offsets the point passed in is the corner: a width of 40 gives an offset of
        // -20, so x = 100 is stored as 120.
        x = static_cast<float>(x - m_OffsetX);
        y = static_cast<float>(y - m_OffsetY);
    }
    m_Position.SetValue(x, 0);
    m_Position.SetValue(y, 1);
}

void luCanvasObjectWithProperties::MoveBy(double dx, double dy)
{
    if (m_Position.GetChildCount() < 2)
        return;
    m_Position.SetValue(static_cast<float>(m_Position.GetValue(0) + dx), 0);
    m_Position.SetValue(static_cast<float>(m_Position.GetValue(1) + dy), 1);
}

void luCanvasObjectWithProperties::GetBox(double* left, double* top, double* right, double* bottom) const
{
    double x = 0, y = 0, width = 0, height = 0;
    GetPosition(&x, &y);
    GetInnerSize(&width, &height);
    *left = x - width / 2.0;
    *right = x + width / 2.0;
    *top = y - height / 2.0;
    *bottom = y + height / 2.0;
}

bool luCanvasObjectWithProperties::HitTest(double x, double y)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    GetBox(&left, &top, &right, &bottom);
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool luCanvasObjectWithProperties::IntersectsRect(wxRect rect, bool touch)
{
    // The last column of a wxRect is x + width - 1: x 10 and width 5 cover 10 to 14. A width of -5
    // swaps the ends and covers 4 to 10.
    int left = rect.x, right = rect.x + rect.width - 1;
    if (rect.width < 1)
    {
        left = rect.x + rect.width - 1;
        right = rect.x;
    }
    int top = rect.y, bottom = rect.y + rect.height - 1;
    if (rect.height < 1)
    {
        top = rect.y + rect.height - 1;
        bottom = rect.y;
    }

    double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    GetBox(&boxLeft, &boxTop, &boxRight, &boxBottom);
    if (touch)
    {
        // The + 1 undoes the inclusive edges. The box is rounded and kept at least 1 wide and
        // high, since wxRect finds no overlap with an empty rectangle.
        const wxRect band(left, top, right - left + 1, bottom - top + 1);
        const wxRect box(static_cast<int>(std::lround(boxLeft)), static_cast<int>(std::lround(boxTop)),
                         std::max(1, static_cast<int>(std::lround(boxRight - boxLeft))),
                         std::max(1, static_cast<int>(std::lround(boxBottom - boxTop))));
        return band.Intersects(box);
    }
    return boxLeft >= left && boxRight <= right && boxTop >= top && boxBottom <= bottom;
}

void luCanvasObjectWithProperties::TranslateToObject(wxGraphicsContext* gc)
{
    double x = 0, y = 0;
    GetPosition(&x, &y);
    // Without offsets this is the left and top of GetBox: x = 100, width 50 and border 2.5 give
    // 77.5. The move adds to the context's transform, so a second call without a restore would
    // shift twice.
    gc->Translate(static_cast<float>(x + m_OffsetX - m_Width * 0.5) + m_Border,
                  static_cast<float>(y + m_OffsetY - m_Height * 0.5) + m_Border);
}

void luCanvasObjectWithProperties::Draw(wxGraphicsContext* gc, float scale, bool translate)
{
    if (!gc)
        return;
    if (translate)
        TranslateToObject(gc);
    DrawObject(gc, scale);
}

void luCanvasObjectWithProperties::DrawDetails(wxGraphicsContext* gc, float scale, bool translate, int extra)
{
    if (!gc)
        return;
    if (translate)
        TranslateToObject(gc);
    DrawObjectDetails(gc, scale, extra);
}

void luCanvasObjectWithProperties::DrawObject(wxGraphicsContext*, float) {}

void luCanvasObjectWithProperties::DrawObjectDetails(wxGraphicsContext*, float, int) {}

void luCanvasObjectWithProperties::Rotate90() {}

uint64_t luCanvasObjectWithProperties::GetDrawnState(float, int) const
{
    return 0;
}

uint64_t luCanvasObjectWithProperties::MixDrawnState(uint64_t stamp, uint64_t value)
{
    // The value is spread over all bits first, so that values a small
    // step apart (a level 127 to 128) change the stamp as much as any
    // other; then folded in order, so that two swapped values differ too.
    value ^= value >> 33;
    // The shifts and the odd multipliers can be undone, so two different values folded into the
    // same stamp give different results. The added constant makes a zero count too: stamp 0 and
    // value 0 do not stay 0.
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    return (stamp ^ value) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

uint64_t luCanvasObjectWithProperties::MixDrawnState(uint64_t stamp, const wxString& text)
{
    // Read in place: the string's own buffer, not a copy.
    const wxStringCharType* characters = text.wx_str();
    const size_t length = text.length();
    // The length goes in first, so that texts folded one after another keep their borders: "ab"
    // then "c" is another sequence than "a" then "bc".
    stamp = MixDrawnState(stamp, static_cast<uint64_t>(length));
    for (size_t i = 0; i < length; ++i)
        stamp = MixDrawnState(stamp, static_cast<uint64_t>(characters[i]));
    return stamp;
}

uint64_t luCanvasObjectWithProperties::MixDrawnState(uint64_t stamp, const uint8_t* bytes, size_t count)
{
    if (!bytes)
        return MixDrawnState(stamp, uint64_t{0});
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        uint64_t word = 0;
        // Copied, since the bytes need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + i, 8);
        stamp = MixDrawnState(stamp, word);
    }
    // The count leads the last word, so trailing zeros matter: one zero byte gives 0x0100, two
    // give 0x020000.
    uint64_t rest = count;
    for (; i < count; ++i)
        rest = (rest << 8) | bytes[i];
    return MixDrawnState(stamp, rest);
}

float luCanvasObjectWithProperties::GetEdgeDistance(float angle) const
{
    // The quadrant limits as the plan view has always used them.
    const double fullTurn = 6.2831853;
    const float quarter = 1.570796325f;
    const float half = 3.14159265f;
    const float threeQuarters = 4.7123889750000005f;
    if (!std::isfinite(angle))
        return 0.0f;
    // fmod keeps the sign, so a negative angle is lifted by one turn: -0.5 becomes about 5.78.
    double turned = std::fmod(static_cast<double>(angle), fullTurn);
    if (turned < 0)
        turned += fullTurn;
    const float a = static_cast<float>(turned);
    if (m_Width == 0)
        return 0.0f;

    const float halfWidth = static_cast<float>(m_Width / 2.0);
    const float halfHeight = static_cast<float>(m_Height / 2.0);
    // The angle of the corner tells which side the ray meets. For a 50 by 30 box it is about 0.54:
    // an angle of 0.5 meets the right side at 25 / cos(0.5), about 28.5, and a quarter turn meets
    // a horizontal side at 15.
    const float corner = std::atan(halfHeight / halfWidth);
    const float fromRight = std::min(a, static_cast<float>(fullTurn) - a);
    const float fromLeft = std::fabs(a - half);
    if (fromRight <= corner)
        return halfWidth / std::cos(fromRight);
    if (fromLeft <= corner)
        return halfWidth / std::cos(fromLeft);
    const float fromVertical = a < half ? std::fabs(a - quarter) : std::fabs(a - threeQuarters);
    return halfHeight / std::cos(fromVertical);
}
