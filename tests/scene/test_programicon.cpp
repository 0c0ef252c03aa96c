#include "scene/ProgramIcon.h"

#include <QTest>

#include <cmath>

namespace {

// The pixel at a point given relative to the picture's centre, in units of
// the figure's radius.
QRgb figurePixel(const QImage& image, double dx, double dy)
{
    const double centre = image.width() / 2.0;
    const double r = ProgramIconFigureRadius(image.width());
    return image.pixel(int(std::floor(centre + dx * r)), int(std::floor(centre + dy * r)));
}

} // namespace

class TestProgramIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picture_data();
    void picture();
    void windowIconSizes();
    void noSize();
};

void TestProgramIcon::picture_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("512") << 512;
    QTest::newRow("256") << 256;
    QTest::newRow("89") << 89;
    QTest::newRow("64") << 64;
}

void TestProgramIcon::picture()
{
    QFETCH(int, size);
    const QImage image = ProgramIcon(size);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());

    // Outside the rounded square: transparent corners.
    const int last = size - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);

    // Inside the square, near each edge's middle, between the square's edge
    // and the ring: the pink.
    const int inset = int(size * 0.09);
    const int middle = size / 2;
    for (const QPoint edge : {QPoint(middle, inset), QPoint(middle, last - inset),
                              QPoint(inset, middle), QPoint(last - inset, middle)})
        QCOMPARE(image.pixel(edge), ProgramIconPink);

    // The figure, one fish above the other: the white half on the left, the
    // pink half on the right, each head with an eye of the other colour.
    QCOMPARE(figurePixel(image, -0.85, 0), ProgramIconWhite);
    QCOMPARE(figurePixel(image, 0.85, 0), ProgramIconPink);
    QCOMPARE(figurePixel(image, 0.2, -0.75), ProgramIconWhite); // upper head
    QCOMPARE(figurePixel(image, -0.2, 0.75), ProgramIconPink);  // lower head
    QCOMPARE(figurePixel(image, 0, -0.5), ProgramIconPink);     // the upper head's eye
    QCOMPARE(figurePixel(image, 0, 0.5), ProgramIconWhite);     // the lower head's eye

    // The white ring round the figure keeps the pink half apart from the
    // square.
    QCOMPARE(figurePixel(image, 1.04, 0), ProgramIconWhite);
    QCOMPARE(figurePixel(image, 0, 1.04), ProgramIconWhite);
    QCOMPARE(figurePixel(image, 1.25, 0), ProgramIconPink);
}

// Every size the window icon offers is the picture drawn at that size.
void TestProgramIcon::windowIconSizes()
{
    const QIcon icon = ProgramWindowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256, 512})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    for (const QSize& size : sizes) {
        const QImage image =
            icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image, ProgramIcon(size.width()));
    }
}

void TestProgramIcon::noSize()
{
    QVERIFY(ProgramIcon(0).isNull());
    QVERIFY(ProgramIcon(-5).isNull());
}

QTEST_MAIN(TestProgramIcon)
#include "test_programicon.moc"
