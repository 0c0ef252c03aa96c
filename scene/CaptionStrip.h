#pragma once

#include <QGlyphRun>
#include <QPointF>
#include <QString>

#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

// A one-line text shaped once and then drawn any number of times at moving
// positions. Drawing costs only the glyphs in view, so a marquee over a very
// long caption takes no longer per frame than one over a short caption.
class TCaptionStrip
{
public:
    // Shapes text in font as drawn on device; positions are in the device's
    // logical units.
    void Shape(const QString& text, const QFont& font, const QPaintDevice* device);
    void Clear();

    // Draws the text with its top-left corner at topLeft, the baseline one
    // font ascent below it, leaving out glyphs that cannot reach the band
    // visibleLeft..visibleRight.
    void Draw(QPainter& painter, QPointF topLeft, qreal visibleLeft, qreal visibleRight) const;

    // How far the shaped text reaches to the right of its start.
    qreal Advance() const { return FAdvance; }

private:
    // A font with its decorations; Reach is how far one of its glyphs can
    // stand out from its position.
    struct TStyle
    {
        QGlyphRun Run; // holds no glyphs
        qreal Reach = 0;
    };

    // The glyphs of one font in one stretch of text, as one drawText draws
    // them with their own underline. Its glyphs lie in Begin..End of the
    // glyph arrays, ordered by x, so the part in view is found by bisection.
    struct TRun
    {
        std::size_t Style = 0;
        std::size_t Begin = 0;
        std::size_t End = 0;
        qreal Left = 0;       // first glyph position
        qreal Right = 0;      // last glyph position
        qreal RightSoFar = 0; // the largest Right of this and the runs before
    };

    void AddRun(const QGlyphRun& glyphRun, QPointF shift);
    void CloseRun(TRun run);

    std::vector<TStyle> FStyles;
    std::vector<quint32> FGlyphs;
    std::vector<QPointF> FPositions;
    std::vector<TRun> FRuns; // ordered by Left
    qreal FAdvance = 0;
    qreal FMaxReach = 0;
    mutable std::vector<QPointF> FSlicePositions; // kept to spare an allocation per frame
};
