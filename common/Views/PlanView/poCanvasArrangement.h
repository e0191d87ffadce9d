#pragma once

#include <functional>
#include <vector>

class luCanvasObjectWithProperties;

// The choices of an arrangement, as the arrange wizard hands them over.
struct poArrangeSettings
{
    enum
    {
        Array = 0,
        Line = 1,
        Circle = 2,
    };
    int m_Mode = Array;
    // Bit 0: picked points snap to the grid; bit 1: placed positions do.
    int m_Snap = 1;
    int m_Columns = 10;
    int m_CounterClockwise = 0;
    bool m_Align = true;
};

// Where an arrangement puts objects: in an array, along a line or on a
// circle, from up to three picked points. No window and no undo: the plan
// view records the undo step and writes the places.
class poCanvasArrangement
{
public:
    struct Point
    {
        double x = 0;
        double y = 0;
    };
    typedef std::function<Point(Point)> Snapper;

    // The point at distance d from p1 in the direction of p2.
    static Point PointAtDistance(Point p1, Point p2, double d);

    // The places of the objects in their order. snap snaps a point to the
    // grid; it is used for p3 of a circle when bit 0 is set and for every
    // place when bit 1 is set.
    static std::vector<Point> Place(const poArrangeSettings& settings, Point p1, Point p2, Point p3,
                                    const std::vector<luCanvasObjectWithProperties*>& objects, const Snapper& snap);

    // The angle of the point seen from the centre, growing clockwise on
    // the screen, as the circle arrangement measures it.
    static double AngleFrom(Point centre, Point point);
};
