/*
 * Works out positions without moving anything: Place picks one of three layouts and returns one
 * point per object, in list order. Lines and the circle's end point use DirectionAngle, a
 * half-turn angle completed by a sign, while places on the circle come from the full angles of
 * AngleFrom. Snapping can act twice, on the circle's end point before its angle is taken and on
 * the finished places.
 */
#include "common/Views/PlanView/poCanvasArrangement.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"

#include <cmath>

namespace
{
const double kPi = 3.14159265;
const double kFullTurn = 6.2831853;

// The direction from p1 to p2 as the arrangement takes it.
double DirectionAngle(poCanvasArrangement::Point p1, poCanvasArrangement::Point p2)
{
    // The arctangent of the slope is the same for a direction and its opposite, so callers add the
    // sign of dx. With dx 0 the angle alone tells up from down.
    const float dx = static_cast<float>(p2.x - p1.x);
    if (dx != 0)
        return std::atan(static_cast<float>(p2.y - p1.y) / dx);
    return p1.y > p2.y ? -kPi / 2 : kPi / 2;
}
} // namespace

poCanvasArrangement::Point poCanvasArrangement::PointAtDistance(Point p1, Point p2, double d)
{
    const double a = DirectionAngle(p1, p2);
    // Restores leftward directions: from (0,0) towards (-3,0) the angle is 0 and the sign -1, so d
    // = 2 gives (-2,0).
    const double sign = static_cast<float>(p2.x - p1.x) < 0 ? -1.0 : 1.0;
    return Point{p1.x + sign * std::cos(a) * d, p1.y + sign * std::sin(a) * d};
}

double poCanvasArrangement::AngleFrom(Point centre, Point point)
{
    const double ex = point.x - centre.x;
    const double ey = point.y - centre.y;
    if (ex == 0)
        return centre.y > point.y ? -kPi / 2 : kPi / 2;
    const double b = std::atan(ey / std::fabs(ex));
    // b ignores the side, so points left of the centre are mirrored: offset (-1,1) has b = pi/4
    // and gives 3pi/4.
    if (ex < 0)
        return b > 0 ? kPi - b : -kPi - b;
    return b;
}

std::vector<poCanvasArrangement::Point> poCanvasArrangement::Place(
    const poArrangeSettings& settings, Point p1, Point p2, Point p3,
    const std::vector<luCanvasObjectWithProperties*>& objects, const Snapper& snap)
{
    const size_t n = objects.size();
    std::vector<Point> places(n);
    if (n == 0)
        return places;
    if (settings.m_Mode == poArrangeSettings::Array)
    {
        const int columns = settings.m_Columns > 0 ? settings.m_Columns : 1;
        // Rounds up so that a part-filled row counts: 23 objects in 10 columns make 3 rows.
        const int rows = static_cast<int>((n + columns - 1) / columns);
        const float columnStep = columns > 1 ? static_cast<float>((p2.x - p1.x) / (columns - 1)) : 0.0f;
        const float rowStep = rows > 1 ? static_cast<float>((p3.y - p1.y) / (rows - 1)) : 0.0f;
        double xo = 0, yo = 0;
        for (size_t i = 0; i < n; ++i)
        {
            if (!settings.m_Align)
            {
                places[i] = Point{p1.x + (i % columns) * columnStep, p1.y + (i / columns) * rowStep};
                continue;
            }
            // Aligned objects are packed by their own sizes from p1; p2 and p3 play no part.
            places[i] = Point{p1.x + xo, p1.y + yo};
            xo += objects[i]->GetWidth();
            if ((i + 1) % columns == 0)
            {
                xo = 0;
                yo += objects[i]->GetHeight();
            }
        }
    }
    else if (settings.m_Mode == poArrangeSettings::Line)
    {
        const float dx = static_cast<float>(p2.x - p1.x), dy = static_cast<float>(p2.y - p1.y);
        const double a = DirectionAngle(p1, p2);
        const double sign = dx < 0 ? -1.0 : 1.0;
        const double ux = sign * std::cos(a), uy = sign * std::sin(a);
        const double step = n > 1 ? std::sqrt(dx * dx + dy * dy) / (n - 1) : 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            if (!settings.m_Align)
            {
                places[i] = Point{p1.x + i * step * ux, p1.y + i * step * uy};
                continue;
            }
            if (i == 0)
            {
                places[i] = p1;
                continue;
            }
            // Here p2 gives only the direction: each gap is the sum of both neighbours' edge
            // distances.
            const double gap = objects[i - 1]->GetEdgeDistance(static_cast<float>(a)) +
                               objects[i]->GetEdgeDistance(static_cast<float>(a));
            places[i] = Point{places[i - 1].x + gap * ux, places[i - 1].y + gap * uy};
        }
    }
    else
    {
        const float dx = static_cast<float>(p2.x - p1.x), dy = static_cast<float>(p2.y - p1.y);
        const double r = std::sqrt(dx * dx + dy * dy);
        // Pulls p3 onto the circle through p2. Snapping may move it off again, but then only its
        // angle counts, as r stays.
        p3 = PointAtDistance(p1, p3, r);
        if ((settings.m_Snap & 1) && snap)
            p3 = snap(p3);
        const double a0 = AngleFrom(p1, p2);
        const double a1 = AngleFrom(p1, p3);
        double span = a1 - a0;
        if (span < 0)
            span += kFullTurn;
        // An end on the start ray spreads the objects round the whole
        // circle, whichever way they run (turned round, the span would put
        // the last object on the first).
        const bool wholeCircle = span == 0;
        // The counterclockwise way is the rest of the turn, walked with a negative step: from pi/2
        // to 0 the span is 3pi/2, becomes pi/2, and three objects stand at pi/2, pi/4 and 0.
        if (settings.m_CounterClockwise)
            span = kFullTurn - span;
        double step = 0;
        if (wholeCircle)
            step = kFullTurn / n;
        else if (n > 1)
            step = span / (n - 1);
        if (settings.m_CounterClockwise)
            step = -step;
        for (size_t i = 0; i < n; ++i)
            places[i] = Point{p1.x + r * std::cos(a0 + i * step), p1.y + r * std::sin(a0 + i * step)};
    }
    if ((settings.m_Snap & 2) && snap)
    {
        for (Point& place : places)
            place = snap(place);
    }
    return places;
}
