#include "scene/ProgramIcon.h"

#include "scene/TaijiFigure.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The picture is laid out on a square of DesignSize units and scaled to the
// size asked for, so small icons keep the proportions of large ones.
constexpr int DesignSize = 1024;
constexpr double SquareMargin = 40; // from the edge to the rounded square
constexpr double SquareCornerRadius = 210;
constexpr int FigureRadius = 330; // the Taiji figure
constexpr double RingWidth = 32;  // the white ring round it
// The ring reaches this far into the figure: were their anti-aliased edges to
// meet on the same circle, the pink below would show through as a hairline.
constexpr double RingOverlap = 6;

} // namespace

double ProgramIconFigureRadius(int size)
{
    return double(FigureRadius) * size / DesignSize;
}

QImage ProgramIcon(int size)
{
    if (size < 1)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(double(size) / DesignSize, double(size) / DesignSize);

    const QRectF square(SquareMargin, SquareMargin, DesignSize - 2 * SquareMargin,
                        DesignSize - 2 * SquareMargin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(ProgramIconPink));
    painter.drawRoundedRect(square, SquareCornerRadius, SquareCornerRadius);

    // The symbol in one colour: white fish, and fish in the square's pink,
    // one above the other with the white one on the left.
    constexpr int centre = DesignSize / 2;
    TTaijiFigure figure;
    figure.DrawTaijiUpDown(painter, centre, centre, FigureRadius, 0, ProgramIconWhite,
                           ProgramIconPink, ProgramIconWhite, ProgramIconPink);

    // The ring outlines the pink half, which would otherwise merge with the
    // square.
    const double ringRadius = FigureRadius - RingOverlap + RingWidth / 2;
    QPen ring(QColor::fromRgba(ProgramIconWhite), RingWidth);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(centre, centre), ringRadius, ringRadius);
    return image;
}

QIcon ProgramWindowIcon()
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256, 512})
        icon.addPixmap(QPixmap::fromImage(ProgramIcon(size)));
    return icon;
}
