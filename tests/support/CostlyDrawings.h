#pragma once

// Small plain drawings whose shapes reach far outside the canvas: drawing one costs vertices times reach in
// device pixels, however few its bytes.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace kelbotest {

// Points within ±reach, the same ones each time.
inline QByteArray farPoints(int count, double reach, const char* separator = " ")
{
    QByteArray points;
    quint32 state = 12345;
    const auto next = [&state, reach] {
        state = state * 1103515245u + 12345u;
        return (double((state >> 8) & 0xffff) / 0x8000 - 1) * reach;
    };
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            points += separator;
        points += QByteArray::number(next(), 'f', 1) + ',' + QByteArray::number(next(), 'f', 1);
    }
    return points;
}

inline QByteArray drawingOf(const QByteArray& body, const QByteArray& canvas = "width=\"32\" height=\"32\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + canvas + ">" + body + "</svg>";
}

// One filled path of this many vertices within ±reach.
inline QByteArray farPath(int vertices, double reach)
{
    return drawingOf("<path fill=\"red\" d=\"M" + farPoints(vertices, reach, " L") + " Z\"/>");
}

// A path within ±10, scaled 30,000 times by two groups.
inline QByteArray scaledGroups(int vertices)
{
    return drawingOf("<g transform=\"scale(100)\"><g transform=\"scale(300)\"><path fill=\"red\" d=\"M"
                     + farPoints(vertices, 10, " L") + " Z\"/></g></g>");
}

// A path within ±10 on a canvas 0.001 units wide.
inline QByteArray tinyViewBox(int vertices)
{
    return drawingOf("<path fill=\"red\" d=\"M" + farPoints(vertices, 10, " L") + " Z\"/>",
                     "width=\"32\" height=\"32\" viewBox=\"0 0 0.001 0.001\"");
}

// A stroked polyline within ±30,000, without fill.
inline QByteArray strokedPolyline(int vertices)
{
    return drawingOf("<polyline fill=\"none\" stroke=\"red\" stroke-width=\"2\" points=\""
                     + farPoints(vertices, 30000) + "\"/>");
}

// Many triangles, each a subpath of its own, across ±10⁶.
inline QByteArray manySubpaths(int subpaths)
{
    const QList<QByteArray> points = farPoints(3 * subpaths, 1e6).split(' ');
    QByteArray d;
    for (int i = 0; i + 2 < points.size(); i += 3)
        d += 'M' + points.at(i) + " L" + points.at(i + 1) + " L" + points.at(i + 2) + " Z";
    return drawingOf("<path fill=\"red\" d=\"" + d + "\"/>");
}

// The family, each costing seconds to draw, with its name.
inline QList<QPair<QByteArray, QByteArray>> costlyDrawings()
{
    return {
        { "far-coordinates-1000", farPath(1000, 1e6) },
        { "far-coordinates-5000", farPath(5000, 1e6) },
        { "far-coordinates-20000", farPath(20000, 1e6) },
        { "scaled-groups-5000", scaledGroups(5000) },
        { "tiny-viewbox-5000", tinyViewBox(5000) },
        { "stroked-polyline-40000", strokedPolyline(40000) },
        { "many-subpaths-2000", manySubpaths(2000) },
    };
}

} // namespace kelbotest
