/*
 * Tests for the title banner and its helpers: mirroring, measuring and fitting caption text, the
 * marquee's layout arithmetic, when a still caption is redrawn or a marquee restarts, the pixels
 * the banner draws, and how the main window places and fills its panels. Most layout tests run
 * through TBannerFixture, whose draw() calls UpdateTitlePanels once and returns the placement, so
 * each call is one frame that moves a running marquee one step. The fixture's fake measurer gives
 * every character a fixed width, which makes positions exact numbers. ApplyChange alters one input
 * between two drawings and feeds the refresh and restart tables. Picture tests compare the
 * banner's bitmap with fresh drawings made through TCaptionStrip or drawText, and window tests
 * build a TForm_Main and read AppSettings.
 */
#include "i18n/Zovududerudavo.h"
#include "scene/BannerText.h"
#include "scene/CaptionStrip.h"
#include "scene/ImageView.h"
#include "scene/Scene.h"
#include "scene/TitleBanner.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Its QString holds two UTF-16 units, so tests that cut, reverse or piece text can check that the
// two halves always stay together; the fake measurer counts it as PairWidth.
const QString Emoji = QStringLiteral("\U0001F600"); // one surrogate pair

// Pixels a decoration may end apart between a shaped strip and drawText.
constexpr int MaxDecorationPixels = 8;

// Widths chosen by the test: every UTF-16 unit is UnitWidth wide unless
// listed, a surrogate pair is PairWidth wide and a lone surrogate
// LoneSurrogateWidth, and listed neighbours add a kerning amount. Counts the
// units it measures.
class TFakeMeasurer final : public TTextMeasurer
{
public:
    // A width of -1 marks a unit with no chosen width, so unitWidth falls back to UnitWidth; 0
    // stays a real width, which the combining mark in KernedMeasurer uses.
    TFakeMeasurer() { FWidths.fill(-1); }

    // Walks the units left to right. A high surrogate followed by a low one adds PairWidth and
    // skips its second unit; a lone surrogate adds LoneSurrogateWidth; any other unit adds its own
    // width plus the kerning with the unit before it. Example with KernedMeasurer: "AV" is 10 + 10
    // - 3 = 17, and "ABe" with a combining acute is 10 + 10 + 10 + 0 = 30.
    float Width(QStringView text) const override
    {
        // Counts every unit passed in, both halves of a pair included, summed over all calls, so
        // fitTitleToWidthSearchesTheCut can bound the total work of a search.
        UnitsMeasured += text.size();
        double width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A pair never kerns with its neighbours, because the unit before the next character
            // is the low surrogate and kerning ignores units of 128 and above.
            if (IsSurrogatePairAt(text, i)) {
                width += PairWidth;
                ++i;
                continue;
            }
            // Kerning is looked up even for a lone surrogate, but it then always comes out 0.
            width += text[i].isSurrogate() ? LoneSurrogateWidth : unitWidth(text[i]);
            if (i > 0)
                width += kerning(text[i - 1], text[i]);
        }
        return float(width);
    }
    // Any text, empty or not, is LineHeight high, so the fixture's caption height and its vertical
    // centring stay constant numbers.
    float Height(QStringView) const override { return LineHeight; }

    // The table covers every UTF-16 unit, so any char16_t is a valid index.
    void setWidth(char16_t unit, float width) { FWidths.at(unit) = width; }
    void setKerning(char16_t left, char16_t right, float amount)
    {
        // Only units below 128 have a slot; at() rejects a larger unit, so kerning can be chosen
        // for ASCII pairs only.
        FKerning.at(left * 128 + right) = amount;
    }

    // Default widths for units, surrogate pairs and lone surrogates; tests may change them after
    // construction.
    float UnitWidth = 10;
    float PairWidth = 20;
    float LoneSurrogateWidth = 5;
    float LineHeight = 30;
    // Mutable so the const Width can count what it measures.
    mutable qint64 UnitsMeasured = 0;

private:
    // Returns the chosen width when one was set (not negative), and UnitWidth otherwise.
    float unitWidth(QChar c) const
    {
        if (c.unicode() < FWidths.size() && FWidths.at(c.unicode()) >= 0)
            return FWidths.at(c.unicode());
        return UnitWidth;
    }
    float kerning(QChar left, QChar right) const
    {
        // Pairs with any unit of 128 or more, surrogate halves included, never kern.
        if (left.unicode() >= 128 || right.unicode() >= 128)
            return 0;
        return FKerning.at(left.unicode() * 128 + right.unicode());
    }

    // Filled with -1 by the constructor; kerning starts at 0 for every pair.
    std::array<float, 0x10000> FWidths{};
    std::array<float, std::size_t(128) * 128> FKerning{};
};

// Kerned letters of several widths, a combining mark of no width, and a pair
// whose kerning makes a prefix narrower than the one before it.
std::shared_ptr<TFakeMeasurer> KernedMeasurer()
{
    // Shared because the banner fixture and the fit tests both hold measurers through
    // std::shared_ptr.
    auto m = std::make_shared<TFakeMeasurer>();
    m->setWidth(u'i', 4);
    m->setWidth(u'W', 16);
    m->setWidth(u' ', 5);
    // A combining mark adds no width, so a letter with its mark is as wide as the letter alone.
    m->setWidth(u'\u0301', 0);
    m->setKerning(u'A', u'V', -3);
    m->setKerning(u'V', u'A', -3);
    m->setKerning(u'T', u'o', -2);
    // Every lower-case letter before ^ kerns by -2, and the line after overrides that for z.
    for (char16_t c = u'a'; c <= u'z'; ++c)
        m->setKerning(c, u'^', -2);
    // More than the width of ^: "z^" is narrower than "z".
    m->setKerning(u'z', u'^', -12);
    // With this measurer "z" is 10 wide and "z^" is 10 + 10 - 12 = 8, so a longer prefix can be
    // narrower than a shorter one and prefix widths do not grow steadily.
    return m;
}

// A reproducible text over the kerned alphabet with marks and surrogate pairs.
QString KernedText(int length, quint32 seed)
{
    // Twelve units: eleven ASCII characters and a combining acute, so some marks follow a space or
    // another mark.
    static const QString alphabet = QStringLiteral("AVTo iWxyz^") + QChar(0x0301);
    // A fixed seed gives the same text on every run, so rows built from it stay reproducible.
    QRandomGenerator random(seed);
    QString text;
    while (text.size() < length) {
        // A pick equal to the alphabet's size, one value more than its last index, adds the emoji
        // instead, so each of the thirteen choices is equally likely.
        const int pick = int(random.bounded(quint32(alphabet.size() + 1)));
        // An emoji added when one unit is still missing leaves the text one unit longer than
        // asked; KernedText(5000, 7) may hold 5001 units.
        if (pick == alphabet.size())
            text += Emoji;
        else
            text += alphabet.at(pick);
    }
    return text;
}

// The rule the cut must agree with: one character as a reader sees it off
// the end at a time.
QString PlainFit(const TTextMeasurer& measurer, QString text, float maxWidth)
{
    // Stops on empty text, and on a NaN maxWidth because a comparison with NaN is false, so such
    // text comes back whole.
    while (!text.isEmpty() && MeasureTitleWidth(measurer, text) > maxWidth) {
        // Builds a new finder each time because the text has changed since the last cut.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.toEnd();
        // toPreviousBoundary from the end gives where the last grapheme cluster starts; max with 0
        // covers the -1 the finder returns when there is no boundary, which empties the text.
        text.truncate(std::max<qsizetype>(0, finder.toPreviousBoundary()));
    }
    return text;
}

// The bounding box of the pixels at least minAlpha opaque; empty if none.
QRect InkBounds(const QImage& image, int minAlpha = 128)
{
    // A null QRect united with a 1x1 rect becomes that rect, so the bounds grow from nothing and
    // stay null when no pixel qualifies.
    QRect bounds;
    // Straight ARGB32 makes each scan line an array of QRgb whose alpha can be read directly,
    // whatever format the source has.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) >= minAlpha)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Counts exact matches of one straight ARGB colour, so only pixels fully covered by the text
// colour count; anti-aliased edges do not.
int CountPixels(const QImage& image, QRgb color)
{
    // Converts first so the QRgb comparison is made on non-premultiplied values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Each scan line is counted in one pass with std::count over its width.
        count += int(std::count(line, line + argb.width(), color));
    }
    return count;
}

// The pixels where two pictures of one size differ, as a box; empty if none.
QRect DifferenceBounds(const QImage& a, const QImage& b, const QRect& area)
{
    // The area must lie inside both images; pixels are compared by exact QRgb value.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A banner laid out with the fake measurer: 800 x 50 logical units, shown at
// scale 1, with a title 200 units wide.
struct TBannerFixture
{
    // The title is twenty letters of 10 units, so 200 units wide with the default fake measurer;
    // other settings keep their defaults, so the marquee is off.
    TBannerFixture()
    {
        control.Visible = true;
        control.Width = 800;
        control.Height = 50;
        control.Scale = 1;
        settings.Title = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        // The banner shares the measurer, so widths a test sets after construction still reach the
        // layout.
        banner.SetTextMeasurer(measurer);
    }

    // Each call is one frame: with the marquee on it moves the caption one step. The returned
    // reference is the banner's own placement, which the next call overwrites; tests that keep a
    // value copy it into a TCaptionPlacement.
    const TCaptionPlacement& draw()
    {
        banner.UpdateTitlePanels(settings, control);
        return banner.Placement();
    }

    // Fake widths, not a font, decide the layout, which keeps positions whole numbers.
    std::shared_ptr<TFakeMeasurer> measurer = std::make_shared<TFakeMeasurer>();
    TAppSettings settings;
    TBannerControl control;
    // Declared after settings and control; the constructor sets its measurer once the members
    // above exist.
    TTitleBanner banner;
};

// Changes made to the inputs between two drawings.
enum TChange : int
{
    chNone,
    chTitle,
    chFontName,
    chFontSize,
    chBold,
    chItalic,
    chUnderline,
    chStrikeout,
    chColor,
    chLED,
    chLEDStyle,
    chWidth,
    chHeight,
    chScaleAboveTolerance,
    chScaleWithinTolerance,
    chHideAndShow,
};

// Most cases only change a value and leave the next drawing to the caller. chLED and chHideAndShow
// draw once in between, so the banner sees a frame in the other state and then the original inputs
// again.
void ApplyChange(TBannerFixture& f, TChange change)
{
    TAppSettings& s = f.settings;
    switch (change) {
    case chNone:
        break;
    case chTitle:
        // Appending a character changes the title text while keeping it non-blank.
        s.Title += QLatin1Char('!');
        break;
    case chFontName:
        s.TitleFontName = QStringLiteral("Serif");
        break;
    case chFontSize:
        // A concrete size in place of the default, whatever that default is.
        s.TitleFontSize = 17.5f;
        break;
    case chBold:
        // The font flags are flipped rather than set, so the change holds whatever the fixture
        // started with.
        s.TitleFontBold = !s.TitleFontBold;
        break;
    case chItalic:
        s.TitleFontItalic = !s.TitleFontItalic;
        break;
    case chUnderline:
        s.TitleFontUnderline = !s.TitleFontUnderline;
        break;
    case chStrikeout:
        s.TitleFontStrikeout = !s.TitleFontStrikeout;
        break;
    case chColor:
        s.TitleFontColor = 0xFF00FF00;
        break;
    case chLED:
        // Off for one drawing and on again.
        s.LED = !s.LED;
        f.draw();
        s.LED = !s.LED;
        break;
    case chLEDStyle:
        // Swaps between the two horizontal styles; any other style becomes right to left.
        s.LEDStyle = s.LEDStyle == lsRightToLeft ? lsLeftToRight : lsRightToLeft;
        break;
    case chWidth:
        f.control.Width = 640;
        break;
    case chHeight:
        f.control.Height = 64;
        break;
    case chScaleAboveTolerance:
        // 0.002 lies above the 0.001 tolerance named in the tables and 0.0005 below it, so the two
        // cases sit on either side of it.
        f.control.Scale += 0.002;
        break;
    case chScaleWithinTolerance:
        f.control.Scale += 0.0005;
        break;
    case chHideAndShow:
        f.control.Visible = false;
        f.draw();
        f.control.Visible = true;
        break;
    }
}

// Shared by the refresh and restart tables; what "expected" means is given by the table using it.
void AddChangeColumns()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("expected");
}

} // namespace

class TestTitleBanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The text helpers.
    void mirrorTitle_data();
    // Each slot with a _data partner runs once per row of that table.
    void mirrorTitle();
    void measureTitleWidth_data();
    void measureTitleWidth();
    void fitTitleToWidth_data();
    void fitTitleToWidth();
    void fitTitleToWidthSearchesTheCut();
    void fontMeasurerKeepsLongTextsFinite();

    // Layout and marquee arithmetic.
    void automaticFontSize_data();
    void automaticFontSize();
    void stillCaptionIsCutAndCentred_data();
    void stillCaptionIsCutAndCentred();
    void rightToLeft();
    void leftToRight();
    void bottomToTop();
    void horizontalStylesScrollTheWholeTitle();
    void unknownStyleMovesRightToLeft();

    // Refresh and restart.
    void stillCaptionRefresh_data();
    void stillCaptionRefresh();
    void marqueeRestart_data();
    void marqueeRestart();
    void nanFontSizeAlwaysCountsAsChanged();
    void blankTitle_data();
    void blankTitle();
    void hiddenOrEmptyBannerChangesNothing();
    void bitmapSize_data();
    void bitmapSize();

    // Pictures.
    void stillCaptionPixels_data();
    void stillCaptionPixels();
    void hugeCaptionSize_data();
    void hugeCaptionSize();
    void marqueeEntersFromTheRight();
    void colourChangeKeepsTheMarqueeGoing();
    void stripDrawsLikeDrawText_data();
    void stripDrawsLikeDrawText();
    void stripKeepsDecorations();
    void marqueeFramesMatchFreshDrawings_data();
    void marqueeFramesMatchFreshDrawings();
    void longCaptionMarqueeShowsText();
    void changedPixelsHoldEveryChange_data();
    void changedPixelsHoldEveryChange();

    // The window.
    void panelsFollowSettings_data();
    void panelsFollowSettings();
    void footerLabel();
    void marqueeStepsOncePerFrame();
    void renderedFrame();
};

// --- Text helpers ---------------------------------------------------------

void TestTitleBanner::mirrorTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mirrored");
    // MirrorTitle reverses the order of what a reader sees as characters and swaps the opening and
    // closing halves of the listed quotes and brackets.
    QTest::newRow("quotes around two letters")
        << QStringLiteral("\u201CAB\u201D") << QStringLiteral("\u201CBA\u201D");
    QTest::newRow("full-width parentheses around Han")
        << QStringLiteral("\uFF08\u592A\uFF09") << QStringLiteral("\uFF08\u592A\uFF09");
    // ASCII brackets are only reversed like any other character, so "(AB)" comes out as ")BA(".
    QTest::newRow("ASCII parentheses are not swapped")
        << QStringLiteral("(AB)") << QStringLiteral(")BA(");
    // Each of the seven pairs gets two rows, opener to closer and closer to opener, fourteen rows
    // in all.
    const std::array<std::pair<char16_t, char16_t>, 7> pairs{{{u'\u2018', u'\u2019'},
                                                              {u'\u201C', u'\u201D'},
                                                              {u'\u300A', u'\u300B'},
                                                              {u'\u300C', u'\u300D'},
                                                              {u'\u300E', u'\u300F'},
                                                              {u'\u3010', u'\u3011'},
                                                              {u'\uFF08', u'\uFF09'}}};
    for (const auto& [open, close] : pairs) {
        QTest::addRow("U+%04X becomes its partner", unsigned(open))
            << QString(QChar(open)) << QString(QChar(close));
        QTest::addRow("U+%04X becomes its partner", unsigned(close))
            << QString(QChar(close)) << QString(QChar(open));
    }
    QTest::newRow("surrogate pair keeps its order")
        << (QStringLiteral("a") + Emoji + QStringLiteral("b"))
        << (QStringLiteral("b") + Emoji + QStringLiteral("a"));
    // Reversing the clusters gives closing bracket, A, emoji, opening bracket; swapping the
    // brackets then turns that back into opening bracket, A, emoji, closing bracket.
    QTest::newRow("pair inside brackets")
        << (QStringLiteral("\u300A") + Emoji + QStringLiteral("A\u300B"))
        << (QStringLiteral("\u300AA") + Emoji + QStringLiteral("\u300B"));
    // A high surrogate with no partner is taken as one character on its own and moves as a whole.
    QTest::newRow("lone surrogate is one character") << QStringLiteral("A\xD83D"
                                                                       "B")
                                                     << QStringLiteral("B\xD83D"
                                                                       "A");
    QTest::newRow("empty") << QString() << QString();

    // What a reader sees as one character stays one.
    const QString chinaFlag = QStringLiteral("\U0001F1E8\U0001F1F3");
    // A thumb with a skin-tone modifier: two pairs that a reader sees as one sign.
    const QString thumbDark = QStringLiteral("\U0001F44D\U0001F3FF");
    QTest::newRow("flag stays a flag") << (QStringLiteral("A") + chinaFlag + QStringLiteral("B"))
                                       << (QStringLiteral("B") + chinaFlag + QStringLiteral("A"));
    QTest::newRow("two flags keep their letters")
        << (chinaFlag + QStringLiteral("\U0001F1FA\U0001F1F8"))
        << (QStringLiteral("\U0001F1FA\U0001F1F8") + chinaFlag);
    QTest::newRow("emoji with a skin tone")
        << (QStringLiteral("x") + thumbDark) << (thumbDark + QStringLiteral("x"));
    // Each base letter keeps its marks after it, in their order.
    QTest::newRow("letters with combining marks")
        << QStringLiteral("e\u0301a\u0323\u0302") << QStringLiteral("a\u0323\u0302e\u0301");
    QTest::newRow("Hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD")
                            << QStringLiteral("\u05DD\u05D5\u05DC\u05E9");
    // Qt clusters Indic and South-East Asian scripts by syllables; the emoji,
    // flags and marks of other scripts beside them keep their own clusters.
    QTest::newRow("Hindi with an emoji")
        << QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 \U0001F600")
        << QStringLiteral("\U0001F600 \u0938\u094D\u0924\u0947\u092E\u0928");
    QTest::newRow("flag before Hindi")
        << (QStringLiteral("\U0001F1EE\U0001F1F3 \u092D\u093E\u0930\u0924"))
        << (QStringLiteral("\u0924\u0930\u092D\u093E \U0001F1EE\U0001F1F3"));
    QTest::newRow("accented letter before Hindi")
        << QStringLiteral("e\u0301 \u0928\u092E") << QStringLiteral("\u092E\u0928 e\u0301");
    QTest::newRow("Malayalam sign on a digit beside an emoji")
        << (QStringLiteral("1\u0D02") + Emoji + QStringLiteral("B"))
        << (QStringLiteral("B") + Emoji + QStringLiteral("1\u0D02"));
    QTest::newRow("Thai with an emoji") << (QStringLiteral("\u0E44\u0E17\u0E22") + Emoji)
                                        << (Emoji + QStringLiteral("\u0E22\u0E17\u0E44"));
    // Texts whose clusters would regroup once reversed stay as they are.
    QTest::newRow("mark with nothing before it")
        << QStringLiteral("\u0301ab") << QStringLiteral("\u0301ab");
    // Three regional indicators: reversing would pair them differently, so the text is kept.
    QTest::newRow("odd run of flag letters")
        << (chinaFlag + QStringLiteral("\U0001F1FA")) << (chinaFlag + QStringLiteral("\U0001F1FA"));
}

void TestTitleBanner::mirrorTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, mirrored);
    QCOMPARE(MirrorTitle(text), mirrored);
    // Mirroring twice returns the text for every row, those left unchanged included, so mirroring
    // is its own inverse.
    QCOMPARE(MirrorTitle(MirrorTitle(text)), text);
}

void TestTitleBanner::measureTitleWidth_data()
{
    QTest::addColumn<QString>("text");
    // Says whether MeasureTitleWidth must measure in pieces, decided by whether the whole text
    // reaches PiecewiseMeasureFrom.
    QTest::addColumn<bool>("piecewise");

    // "AV" kerns by -3, so pieces measured alone lose the kerning across
    // their borders and the two ways of measuring give different widths.
    const auto pairs = [](int count) { return QStringLiteral("AV").repeated(count); };
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("short") << pairs(3) << false;
    // 3277 pairs: 6554 units of 10 less 6553 kernings of 3 = 45881.
    QTest::newRow("wide, under the limit") << pairs(3277) << false;
    // 4682 pairs: 93640 - 28089 = 65551, over the limit.
    QTest::newRow("at the limit") << pairs(4682) << true;
    // A pair across unit 50 would be split by plain 50-unit pieces.
    QString straddling = QStringLiteral("x").repeated(49) + Emoji;
    // Forty-nine units of x put the emoji's two halves at units 49 and 50; pairs of AV then fill
    // the text up to 10000 units.
    while (straddling.size() < 10000)
        straddling += QStringLiteral("AV");
    QTest::newRow("pair across a piece border") << straddling << true;
}

void TestTitleBanner::measureTitleWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, piecewise);
    // Kerning across piece borders makes the piecewise sum differ from one measurement of the
    // whole, which lets the test tell the two ways apart.
    const auto m = KernedMeasurer();
    // A pair split between two pieces would show up as far too wide.
    m->LoneSurrogateWidth = 5000;
    // Empty text counts as 0 wide without calling the measurer.
    const float whole = text.isEmpty() ? 0.0f : m->Width(text);
    QCOMPARE(whole >= PiecewiseMeasureFrom, piecewise);

    // Below the threshold the expected value is the single measurement of the whole text.
    float expected = whole;
    if (piecewise) {
        double sum = 0;
        for (qsizetype start = 0; start < text.size();) {
            // Pieces are MeasurePieceLength units, or whatever is left at the end.
            qsizetype length = std::min<qsizetype>(MeasurePieceLength, text.size() - start);
            // A piece that would end on a high surrogate is one unit shorter, so the pair starts
            // the next piece instead of being split.
            if (text.at(start + length - 1).isHighSurrogate())
                --length;
            sum += m->Width(QStringView(text).mid(start, length));
            start += length;
        }
        expected = float(sum);
        // Each border between two A V units loses a -3 kerning, so a sum equal to the whole would
        // mean no pieces were measured.
        QVERIFY(expected != whole);
    }
    QCOMPARE(MeasureTitleWidth(*m, text), expected);
}

void TestTitleBanner::fitTitleToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("maxWidth");
    QTest::addColumn<bool>("kerned");
    QTest::addColumn<QString>("expected");

    // Ten units per letter with the plain fake measurer.
    const QString abcde = QStringLiteral("ABCDE"); // 50 wide
    QTest::newRow("fits exactly") << abcde << 50.0f << false << abcde;
    // 50 is over 49.99, so one letter goes and "ABCD", 40 wide, remains.
    QTest::newRow("one character too wide") << abcde << 49.99f << false << QStringLiteral("ABCD");
    QTest::newRow("nothing fits") << abcde << 9.0f << false << QString();
    QTest::newRow("negative width") << abcde << -1.0f << false << QString();
    QTest::newRow("empty") << QString() << 100.0f << false << QString();
    // Every comparison with NaN is false, so nothing is found too wide.
    QTest::newRow("NaN width keeps the text")
        << abcde << std::numeric_limits<float>::quiet_NaN() << false << abcde;
    // "A" plus the emoji is 10 + 20 = 30, over 25; the pair goes as one and leaves "A".
    QTest::newRow("surrogate pair goes whole")
        << (QStringLiteral("A") + Emoji) << 25.0f << false << QStringLiteral("A");
    // A flag is two pairs, 40 units, so the text is 50 wide; the whole flag goes and leaves "A".
    QTest::newRow("flag goes whole")
        << QStringLiteral("A\U0001F1E8\U0001F1F3") << 45.0f << false << QStringLiteral("A");
    // With the plain measurer the mark is 10 wide, so the text is 40; the e goes with its mark and
    // "AB", 20 wide, stays.
    QTest::newRow("letter goes with its mark")
        << QStringLiteral("ABe\u0301") << 35.0f << false << QStringLiteral("AB");
    QTest::newRow("surrogate pair after Hindi goes whole")
        << (QStringLiteral("\u0928") + Emoji) << 25.0f << false << QStringLiteral("\u0928");
    QTest::newRow("flag after Malayalam goes whole") << QStringLiteral("\u0D05\U0001F1E8\U0001F1F3")
                                                     << 45.0f << false << QStringLiteral("\u0D05");
    // Digit, sign and emoji are 40 wide. Dropping the emoji leaves the digit with its sign at 20,
    // still over 15, and they go together, so nothing remains.
    QTest::newRow("Malayalam sign stays on its digit beside an emoji")
        << (QStringLiteral("1\u0D02") + Emoji) << 15.0f << false << QString();
    // "A" plus the emoji plus "B" is 40; dropping B leaves 30, which fits exactly.
    QTest::newRow("surrogate pair that fits stays")
        << (QStringLiteral("A") + Emoji + QStringLiteral("B")) << 30.0f << false
        << (QStringLiteral("A") + Emoji);
    // 655 lies between 65 letters (650) and 66 (660), so 65 remain.
    QTest::newRow("just past the first probe")
        << QStringLiteral("x").repeated(200) << 655.0f << false << QStringLiteral("x").repeated(65);

    // Long texts: the same cut as the plain rule, whatever the search does.
    const auto kerned = KernedMeasurer();
    // "abcz" is 40, over 39, yet "abcz^" is 10 * 5 - 12 = 38 and fits; removing one cluster at a
    // time from the end stops at "abcz^", so a search that treats widths as always growing would
    // cut too deep.
    const QString narrowing = QStringLiteral("abcz^xxxxxxxx");
    QTest::newRow("a longer prefix that kerning makes narrower")
        << narrowing << 39.0f << true << PlainFit(*kerned, narrowing, 39.0f);
    const auto addLong = [&](const char* name, const QString& text, float maxWidth) {
        QTest::newRow(name) << text << maxWidth << true << PlainFit(*kerned, text, maxWidth);
    };
    // Expected values come from PlainFit, so whatever search FitTitleToWidth uses, it must agree
    // with removing one cluster at a time, on long texts with marks, pairs and kerning.
    const QString longText = KernedText(5000, 7);
    addLong("long text, banner-wide cut", longText, 1920.0f);
    addLong("long text, narrow cut", longText, 37.0f);
    addLong("long text, cut deep inside", longText, 31000.5f);
    addLong("long text, fits whole", longText, 1.0e6f);
    for (quint32 seed = 1; seed <= 4; ++seed) {
        const QString text = KernedText(700, seed);
        for (const float maxWidth : {100.0f, 999.0f, 3001.0f}) {
            QTest::addRow("kerned text %u, %g wide", seed, double(maxWidth))
                << text << maxWidth << true << PlainFit(*kerned, text, maxWidth);
        }
    }
}

void TestTitleBanner::fitTitleToWidth()
{
    QFETCH(QString, text);
    QFETCH(float, maxWidth);
    QFETCH(bool, kerned);
    QFETCH(QString, expected);
    const std::shared_ptr<TFakeMeasurer> m =
        kerned ? KernedMeasurer() : std::make_shared<TFakeMeasurer>();
    const QString fitted = FitTitleToWidth(*m, text, maxWidth);
    QCOMPARE(fitted, expected);
    // No result ends with the unit 0xD83D, a high surrogate, so no pair is left half cut.
    QVERIFY(!fitted.endsWith(QChar(0xD83D)));
}

// A pasted caption of 100 000 characters is cut by a search, not by one
// measurement per removed character.
void TestTitleBanner::fitTitleToWidthSearchesTheCut()
{
    TFakeMeasurer m;
    // 100 000 units of 10 each.
    const QString text = QStringLiteral("0123456789").repeated(10000);
    const float maxWidth = 1920;
    const QString fitted = FitTitleToWidth(m, text, maxWidth);
    // 1920 / 10 = 192 units fit, so the first 192 characters remain.
    QCOMPARE(fitted, text.left(qsizetype(maxWidth / m.UnitWidth)));
    // UnitsMeasured sums all calls, so under a tenth of the text means the search never measured
    // most prefixes.
    QVERIFY2(m.UnitsMeasured < text.size() / 10,
             qPrintable(QStringLiteral("%1 units measured").arg(m.UnitsMeasured)));

    // Nothing fits: the search still ends early.
    m.UnitsMeasured = 0;
    // A maximum of 5 is under one unit's width, so nothing fits.
    QCOMPARE(FitTitleToWidth(m, text, 5), QString());
    QVERIFY(m.UnitsMeasured < text.size() / 10);
}

// Qt sums advances in fixed point; a long text in a large font would wrap
// around if measured in one piece.
void TestTitleBanner::fontMeasurerKeepsLongTextsFinite()
{
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    QFont font;
    // A large pixel size makes one W wide enough that 100 000 of them would exceed what
    // fixed-point advances can hold.
    font.setPixelSize(900);
    const TFontMeasurer measurer(font, &device);
    const QString unit = QStringLiteral("W");
    // One W measured alone gives the reference width.
    const float one = measurer.Width(unit);
    QVERIFY(one > 0);
    const QString text = unit.repeated(100000);
    const float width = measurer.Width(text);
    QVERIFY(width > 0);
    // The long text must measure within 1% of 100 000 single widths, which a wrapped-around sum
    // would miss.
    QVERIFY(std::abs(width - one * 100000) < one * 100000 * 0.01f);
}

// --- Layout and marquee arithmetic ----------------------------------------

void TestTitleBanner::automaticFontSize_data()
{
    QTest::addColumn<float>("titleFontSize");
    QTest::addColumn<double>("bannerHeight");
    QTest::addColumn<float>("expected");
    // Automatic sizes are half the banner's height: 50 gives 25 and 120 gives 60.
    QTest::newRow("automatic in a banner 50 high") << 0.0f << 50.0 << 25.0f;
    QTest::newRow("negative means automatic") << -4.0f << 50.0 << 25.0f;
    QTest::newRow("NaN means automatic")
        << std::numeric_limits<float>::quiet_NaN() << 50.0 << 25.0f;
    QTest::newRow("automatic in a banner 120 high") << 0.0f << 120.0 << 60.0f;
    QTest::newRow("chosen size") << 12.0f << 50.0 << 12.0f;
    // A chosen size is kept even when larger than the banner.
    QTest::newRow("chosen size larger than the banner") << 80.0f << 50.0 << 80.0f;
}

void TestTitleBanner::automaticFontSize()
{
    QFETCH(float, titleFontSize);
    QFETCH(double, bannerHeight);
    QFETCH(float, expected);
    TBannerFixture f;
    f.settings.TitleFontSize = titleFontSize;
    f.control.Height = bannerHeight;
    f.control.Scale = 2; // the size is logical, whatever the pixel scale
    f.draw();
    QCOMPARE(f.banner.Placement().FontSize, expected);

    // The font as drawn has the metrics of a font of that many pixels.
    QImage plain(10, 10, QImage::Format_ARGB32_Premultiplied);
    // The reference font is the caption font with its size set in pixels to the expected value.
    QFont reference = f.banner.CaptionFont();
    reference.setPixelSize(int(expected));
    // Measured against the banner's own bitmap, which at scale 2 has a device pixel ratio of 2, so
    // the font must still have the height of a font of that many logical pixels.
    const QFontMetricsF drawn(f.banner.CaptionFont(), &f.banner.Bitmap());
    const QFontMetricsF wanted(reference, &plain);
    // Half a pixel of tolerance allows for rounding in the font metrics.
    QVERIFY2(std::abs(drawn.height() - wanted.height()) < 0.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(drawn.height()).arg(wanted.height())));
}

void TestTitleBanner::stillCaptionIsCutAndCentred_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    const QString letters = QStringLiteral("ABCDEFGHIJ");
    // "ABCDE" is 50 wide in an 800 banner: x = (800 - 50) / 2 = 375; y = (50 - 30) / 2 = 10 from
    // LineHeight 30.
    QTest::newRow("short title") << QStringLiteral("ABCDE") << QStringLiteral("ABCDE") << 375.0f
                                 << 10.0f;
    QTest::newRow("exactly the banner's width")
        << letters.repeated(8) << letters.repeated(8) << 0.0f << 10.0f;
    // 100 letters are 1000 wide; the first 80, 800 wide, fit and start at 0.
    QTest::newRow("wider than the banner")
        << letters.repeated(10) << letters.repeated(8) << 0.0f << 10.0f;
    // With i set to 5, "ABCi" is 35 wide: (800 - 35) / 2 = 382.5.
    QTest::newRow("odd width centres on a half")
        << QStringLiteral("ABC") + QChar(u'i') << QStringLiteral("ABC") + QChar(u'i') << 382.5f
        << 10.0f;
}

void TestTitleBanner::stillCaptionIsCutAndCentred()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(float, x);
    QFETCH(float, y);
    TBannerFixture f;
    // Gives i an odd width so the last row centres on a half unit.
    f.measurer->setWidth(u'i', 5);
    f.settings.Title = title;
    const TCaptionPlacement p = f.draw();
    QCOMPARE(p.Text, text);
    QCOMPARE(p.X, x);
    QCOMPARE(p.Y, y);
    QCOMPARE(p.Height, f.measurer->LineHeight);
    // A still caption stays where it is however often it is drawn.
    QCOMPARE(f.draw().X, x);
}

// 800 wide, a text 200 wide: 800, 798, ... -198, then the offset reaches
// 1000 and wraps, and the text starts again at 800.
void TestTitleBanner::rightToLeft()
{
    TBannerFixture f;
    f.control.Width = 800;
    f.settings.LED = true;
    f.settings.LEDStyle = lsRightToLeft;
    // Two units per drawing: after 500 drawings the offset has gone 1000 units, the banner's 800
    // plus the text's 200.
    for (int i = 0; i < 500; ++i) {
        const TCaptionPlacement p = f.draw();
        QCOMPARE(p.X, float(800 - 2 * i));
        QCOMPARE(p.Y, 10.0f);
        QCOMPARE(p.Width, 200.0f);
        QCOMPARE(p.Text, f.settings.Title);
    }
    // After the wrap the offset is back at 0, and the next drawings start again at 800 and 798.
    QCOMPARE(f.banner.State().FLEDScrollX, 0.0f);
    QCOMPARE(f.draw().X, 800.0f);
    QCOMPARE(f.draw().X, 798.0f);
}

// Starts with the right end at the right edge; after the wrap enters from the
// left, x = -200.
void TestTitleBanner::leftToRight()
{
    TBannerFixture f;
    f.settings.LED = true;
    f.settings.LEDStyle = lsLeftToRight;
    // The first position is 800 - 200 = 600, the text's right end on the banner's right edge; 100
    // drawings of two units bring its left end to the right edge.
    for (int i = 0; i < 100; ++i) {
        const TCaptionPlacement p = f.draw();
        QCOMPARE(p.X, float(600 + 2 * i));
        // This style shows the mirrored title.
        QCOMPARE(p.Text, MirrorTitle(f.settings.Title));
    }
    QCOMPARE(f.banner.State().FLEDScrollX, 0.0f);
    // After the wrap the text starts wholly off the left edge, 200 units out.
    QCOMPARE(f.draw().X, -200.0f);
    QCOMPARE(f.draw().X, -198.0f);
}

// One unit per drawing, from just below the bottom edge until it has left
// above the top; the text is the title cut to the banner's width.
void TestTitleBanner::bottomToTop()
{
    TBannerFixture f;
    f.settings.LED = true;
    f.settings.LEDStyle = lsBottomToTop;
    f.settings.Title = QStringLiteral("ABCDEFGHIJ").repeated(10); // 1000 wide
    const float h = 50;
    const float th = f.measurer->LineHeight;
    // 50 + 30 = 80 drawings, one unit each, take the top of the text from the bottom edge until
    // the text has passed above the top.
    for (int i = 0; i < int(h + th); ++i) {
        const TCaptionPlacement p = f.draw();
        QCOMPARE(p.Y, h - float(i));
        QCOMPARE(p.X, 0.0f);
        QCOMPARE(p.Width, 800.0f);
    }
    // 100 letters of 10 are cut to the 80 that fit the 800-unit width.
    QCOMPARE(f.banner.State().FFittedTitleText, f.settings.Title.left(80));
    QCOMPARE(f.banner.State().FLEDScrollY, 0.0f);
    QCOMPARE(f.banner.State().FLEDScrollX, 0.0f);
    QCOMPARE(f.draw().Y, h);

    // A new title restarts at the bottom edge; the drawing after that is one unit up, and the
    // 50-wide text is centred at (800 - 50) / 2 = 375.
    f.settings.Title = QStringLiteral("ABCDE");
    f.draw();
    const TCaptionPlacement p = f.draw();
    QCOMPARE(p.X, 375.0f);
    QCOMPARE(p.Y, h - 1);
}

void TestTitleBanner::horizontalStylesScrollTheWholeTitle()
{
    // Both horizontal styles scroll the whole 100 letters, 1000 units, rather than the cut text.
    for (const int style : {int(lsLeftToRight), int(lsRightToLeft)}) {
        TBannerFixture f;
        f.settings.LED = true;
        f.settings.LEDStyle = style;
        f.settings.Title = QStringLiteral("ABCDEFGHIJ").repeated(10);
        const TCaptionPlacement p = f.draw();
        QCOMPARE(p.Width, 1000.0f);
        QCOMPARE(p.Text.size(), 100);
        // The cut title is still kept for the vertical style.
        QCOMPARE(f.banner.State().FFittedTitleText.size(), 80);
    }
}

// Style 7 is none of the named styles and moves like right to left: 800, then 798, with the title
// not mirrored.
void TestTitleBanner::unknownStyleMovesRightToLeft()
{
    TBannerFixture f;
    f.settings.LED = true;
    f.settings.LEDStyle = 7;
    QCOMPARE(f.draw().X, 800.0f);
    QCOMPARE(f.draw().X, 798.0f);
    QCOMPARE(f.banner.Placement().Text, f.settings.Title);
}

// --- Refresh and restart ---------------------------------------------------

void TestTitleBanner::stillCaptionRefresh_data()
{
    AddChangeColumns(); // expected: the still caption is redrawn
    // The marquee is off here, so each row asks whether the still caption needs drawing again.
    QTest::newRow("nothing") << int(chNone) << false;
    QTest::newRow("title") << int(chTitle) << true;
    QTest::newRow("font name") << int(chFontName) << true;
    QTest::newRow("font size") << int(chFontSize) << true;
    QTest::newRow("bold") << int(chBold) << true;
    QTest::newRow("italic") << int(chItalic) << true;
    QTest::newRow("underline") << int(chUnderline) << true;
    QTest::newRow("strike-out") << int(chStrikeout) << true;
    QTest::newRow("colour") << int(chColor) << true;
    // The style only matters to a marquee, so with the marquee off it does not redraw.
    QTest::newRow("LED style alone") << int(chLEDStyle) << false;
    QTest::newRow("width") << int(chWidth) << true;
    QTest::newRow("height") << int(chHeight) << true;
    QTest::newRow("scale by more than 0.001") << int(chScaleAboveTolerance) << true;
    QTest::newRow("scale by less than 0.001") << int(chScaleWithinTolerance) << false;
    // Hiding and showing again with the same inputs leaves the still caption as it was.
    QTest::newRow("hidden and shown") << int(chHideAndShow) << false;
}

void TestTitleBanner::stillCaptionRefresh()
{
    QFETCH(int, change);
    QFETCH(bool, expected);
    TBannerFixture f;
    f.draw();
    // Right after a drawing with unchanged inputs nothing is due.
    QVERIFY(!f.banner.TitleRefreshDue(f.settings, f.control));
    ApplyChange(f, TChange(change));
    QCOMPARE(f.banner.TitleRefreshDue(f.settings, f.control), expected);
    f.draw();
    // The drawing after the change clears the due state again.
    QVERIFY(!f.banner.TitleRefreshDue(f.settings, f.control));

    // The marquee, while its banner is shown, is due every frame.
    f.settings.LED = true;
    QVERIFY(f.banner.TitleRefreshDue(f.settings, f.control));
    f.control.Visible = false;
    // A hidden banner is never due, marquee or not.
    QVERIFY(!f.banner.TitleRefreshDue(f.settings, f.control));
}

void TestTitleBanner::marqueeRestart_data()
{
    AddChangeColumns(); // expected: the marquee restarts
    // Here the marquee runs, and each row asks whether the change sends it back to where it
    // starts.
    QTest::newRow("nothing") << int(chNone) << false;
    QTest::newRow("title") << int(chTitle) << true;
    QTest::newRow("font name") << int(chFontName) << true;
    QTest::newRow("font size") << int(chFontSize) << true;
    QTest::newRow("bold") << int(chBold) << true;
    QTest::newRow("italic") << int(chItalic) << true;
    QTest::newRow("underline") << int(chUnderline) << true;
    QTest::newRow("strike-out") << int(chStrikeout) << true;
    // Colour and scale changes redraw the caption but keep its place.
    QTest::newRow("colour") << int(chColor) << false;
    // ApplyChange draws once with the marquee off, so it comes back on from its start.
    QTest::newRow("LED off and on") << int(chLED) << true;
    QTest::newRow("LED style") << int(chLEDStyle) << true;
    QTest::newRow("width") << int(chWidth) << true;
    QTest::newRow("height") << int(chHeight) << true;
    QTest::newRow("scale by more than 0.001") << int(chScaleAboveTolerance) << false;
    QTest::newRow("scale by less than 0.001") << int(chScaleWithinTolerance) << false;
    QTest::newRow("hidden and shown") << int(chHideAndShow) << true;
}

// A restart puts the caption where a banner drawing for the first time
// puts it; otherwise the marquee goes on one step further.
void TestTitleBanner::marqueeRestart()
{
    QFETCH(int, change);
    QFETCH(bool, expected);
    TBannerFixture f;
    f.settings.LED = true;
    f.settings.LEDStyle = lsRightToLeft;
    for (int i = 0; i < 5; ++i)
        f.draw();
    const float before = f.banner.State().FLEDScrollX;
    ApplyChange(f, TChange(change));
    const TCaptionPlacement p = f.draw();

    // A fixture drawing for the first time with the same inputs shows where a restart puts the
    // caption.
    TBannerFixture fresh;
    // Copies the changed settings and control; fresh's own measurer has the same default widths as
    // f's.
    fresh.settings = f.settings;
    fresh.control = f.control;
    const TCaptionPlacement first = fresh.draw();
    QCOMPARE(p.X == first.X && p.Y == first.Y, expected);
    if (!expected)
        QCOMPARE(f.banner.State().FLEDScrollX, before + HorizontalMarqueeStep);
}

// NaN differs from everything, itself too: the caption is redrawn and the
// marquee restarted at every drawing.
void TestTitleBanner::nanFontSizeAlwaysCountsAsChanged()
{
    TBannerFixture f;
    f.settings.TitleFontSize = std::numeric_limits<float>::quiet_NaN();
    f.draw();
    // The NaN size is compared as changed every time, so the caption is due even right after a
    // drawing.
    QVERIFY(f.banner.TitleRefreshDue(f.settings, f.control));
    f.settings.LED = true;
    f.settings.LEDStyle = lsRightToLeft;
    // Each drawing restarts the marquee, so it stays at its entry position of 800.
    QCOMPARE(f.draw().X, 800.0f);
    QCOMPARE(f.draw().X, 800.0f);
}

void TestTitleBanner::blankTitle_data()
{
    QTest::addColumn<QString>("blank");
    QTest::addColumn<bool>("led");
    QTest::newRow("empty, still") << QString() << false;
    QTest::newRow("spaces, still") << QStringLiteral("   ") << false;
    // Spaces and control characters count as blank, like the empty title.
    QTest::newRow("spaces and controls, marquee") << QStringLiteral(" \t\x01 \n") << true;
    QTest::newRow("empty, marquee") << QString() << true;
}

// A blank title leaves the banner empty and the marquee where it stood; the
// title that ends it restarts the marquee.
void TestTitleBanner::blankTitle()
{
    QFETCH(QString, blank);
    QFETCH(bool, led);
    TBannerFixture f;
    f.settings.LED = led;
    f.settings.LEDStyle = lsRightToLeft;
    // Ten drawings leave ink in the banner: a still caption centred, or a marquee 18 units in from
    // the right edge.
    for (int i = 0; i < 10; ++i)
        f.draw();
    QVERIFY(!InkBounds(f.banner.Bitmap(), 1).isEmpty());
    // The offset before the blank title; it must stay unchanged through the blank drawing.
    const float scrollX = f.banner.State().FLEDScrollX;

    const QString title = f.settings.Title;
    f.settings.Title = blank;
    f.draw();
    QVERIFY(InkBounds(f.banner.Bitmap(), 1).isEmpty());
    QCOMPARE(f.banner.State().FFittedTitleText, QString());
    // The blank text itself is kept as the last title, while the fitted text is empty.
    QCOMPARE(f.banner.State().FLastTitleText, blank);
    QCOMPARE(f.banner.State().FLEDScrollX, scrollX);
    QCOMPARE(f.banner.Placement().Text, QString());
    // Only the marquee is due again at once.
    QCOMPARE(f.banner.TitleRefreshDue(f.settings, f.control), led);

    f.settings.Title = title;
    // The marquee restarts at its entry position of 800; a still caption is centred: (800 - 200) /
    // 2 = 300.
    if (led)
        QCOMPARE(f.draw().X, 800.0f);
    else
        QCOMPARE(f.draw().X, 300.0f);
}

// A hidden banner only notes that it was hidden; one without a size is
// skipped altogether.
void TestTitleBanner::hiddenOrEmptyBannerChangesNothing()
{
    TBannerFixture f;
    f.settings.LED = true;
    f.draw();
    // Copies of the state and the picture after one drawing, for comparison after the hidden
    // drawing.
    const TBannerState drawn = f.banner.State();
    const QImage bitmap = f.banner.Bitmap();

    f.control.Visible = false;
    f.settings.Title = QStringLiteral("other");
    f.draw();
    // Only the visibility is recorded; the new title is not taken up while hidden.
    QCOMPARE(f.banner.State().FLastTopVisible, false);
    QCOMPARE(f.banner.State().FLEDScrollX, drawn.FLEDScrollX);
    QCOMPARE(f.banner.State().FLastTitleText, drawn.FLastTitleText);
    QCOMPARE(f.banner.Bitmap(), bitmap);

    // Zero width, zero height, negative width and a height of 0.4 are all skipped alike.
    for (const auto& size : {QSizeF(0, 50), QSizeF(800, 0), QSizeF(-5, 50), QSizeF(800, 0.4)}) {
        TBannerFixture g;
        g.control.Width = size.width();
        g.control.Height = size.height();
        g.draw();
        QCOMPARE(g.banner.State().FLastTopVisible, false);
        // -1 shows that no size was ever recorded.
        QCOMPARE(g.banner.State().FLastTitleW, -1);
        QCOMPARE(g.banner.State().FLastTitleText, QString());
        QVERIFY(g.banner.ImageTopMaster() == nullptr);
        QVERIFY(g.banner.Bitmap().isNull());
    }
}

void TestTitleBanner::bitmapSize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<float>("recordedScale");
    // The logical size is rounded to whole units and multiplied by the scale for the bitmap's
    // pixels.
    QTest::newRow("scale 1") << 1920.0 << 120.0 << 1.0 << QSize(1920, 120) << QSize(1920, 120)
                             << 1.0f;
    QTest::newRow("scale 1.5") << 800.0 << 50.0 << 1.5 << QSize(800, 50) << QSize(1200, 75) << 1.5f;
    // 800.5 goes to 800 and 51.5 to 52, each half to its even neighbour.
    QTest::newRow("halves go to the even neighbour")
        << 800.5 << 51.5 << 1.0 << QSize(800, 52) << QSize(800, 52) << 1.0f;
    // 801 * 1.25 = 1001.25 gives 1001 pixels; 50 * 1.25 = 62.5 goes to the even 62.
    QTest::newRow("pixel halves too")
        << 801.0 << 50.0 << 1.25 << QSize(801, 50) << QSize(1001, 62) << 1.25f;
    // A scale of 0 or below is taken as 1 for both the bitmap and the recorded scale.
    QTest::newRow("scale 0 counts as 1")
        << 640.0 << 40.0 << 0.0 << QSize(640, 40) << QSize(640, 40) << 1.0f;
    QTest::newRow("negative scale counts as 1")
        << 640.0 << 40.0 << -2.0 << QSize(640, 40) << QSize(640, 40) << 1.0f;
}

void TestTitleBanner::bitmapSize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, scale);
    QFETCH(QSize, logical);
    QFETCH(QSize, pixels);
    QFETCH(float, recordedScale);
    TBannerFixture f;
    f.control.Width = width;
    f.control.Height = height;
    f.control.Scale = scale;
    f.draw();
    QCOMPARE(f.banner.Bitmap().size(), pixels);
    // The bitmap carries the scale as its device pixel ratio, so it is painted in logical units.
    QCOMPARE(f.banner.Bitmap().devicePixelRatio(), qreal(recordedScale));
    QCOMPARE(f.banner.State().FLastTitleW, logical.width());
    QCOMPARE(f.banner.State().FLastTitleH, logical.height());
    QCOMPARE(f.banner.State().FLastTitleScale, recordedScale);
    QVERIFY(f.banner.State().FLastTopVisible);
    // The drawing records every input, so nothing is due right after it.
    QVERIFY(!f.banner.TitleRefreshDue(f.settings, f.control));
}

// --- Pictures --------------------------------------------------------------

void TestTitleBanner::stillCaptionPixels_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

// In the caption font, gold, centred in the banner; transparent around it.
void TestTitleBanner::stillCaptionPixels()
{
    QFETCH(double, scale);
    // A real font this time, not the fake measurer, so the positions checked are approximate.
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = QStringLiteral("Taiji \u592A\u6781");
    TBannerControl control{true, 800, 50, scale};
    banner.UpdateTitlePanels(settings, control);
    const QImage& bitmap = banner.Bitmap();
    QCOMPARE(bitmap.size(), QSize(int(800 * scale), int(50 * scale)));
    // A corner pixel of value 0 shows the background is fully transparent.
    QCOMPARE(bitmap.pixel(0, 0), 0u);

    const QRect ink = InkBounds(bitmap);
    QVERIFY(!ink.isEmpty());
    // The middle of the ink's pixel span, divided by the scale to give logical units.
    const double inkCentre = (ink.left() + ink.right() + 1) / 2.0 / scale;
    const double layoutCentre = banner.Placement().X + banner.Placement().Width / 2.0;
    // The layout is centred exactly; the ink may sit a few units off because glyphs do not fill
    // their advances evenly.
    QVERIFY2(std::abs(layoutCentre - 400) < 0.01, qPrintable(QString::number(layoutCentre)));
    QVERIFY2(std::abs(inkCentre - 400) < 4, qPrintable(QString::number(inkCentre)));
    QVERIFY(ink.top() > 0 && ink.bottom() < bitmap.height() - 1);
    // Text 25 units high takes a good part of a 50-unit banner.
    QVERIFY(ink.height() > 12 * scale);
    // Fully gold pixels must be many; the count grows with the square of the scale.
    QVERIFY(CountPixels(bitmap, 0xFFFFD700) > 40 * scale * scale);
}

void TestTitleBanner::hugeCaptionSize_data()
{
    QTest::addColumn<float>("size");
    QTest::addColumn<bool>("led");
    QTest::addColumn<double>("scale");
    // Sizes from below the 65535 limit to the largest float, the limit itself and one past it
    // included.
    const std::array<float, 6> sizes{1e4f, 65535.0f, 65536.0f,
                                     1e6f, 3e38f,    std::numeric_limits<float>::max()};
    for (const float size : sizes) {
        for (const bool led : {false, true}) {
            for (const double scale : {1.0, 2.0}) {
                QTest::addRow("%g, %s, scale %g", double(size), led ? "marquee" : "still", scale)
                    << size << led << scale;
            }
        }
    }
}

// Qt draws a font of more than 65535 pixels as rows of small empty boxes;
// a caption never comes out so. Still, not one character of it fits and it
// shows nothing; as a marquee it is as wide as its size makes it.
void TestTitleBanner::hugeCaptionSize()
{
    QFETCH(float, size);
    QFETCH(bool, led);
    QFETCH(double, scale);
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = QStringLiteral("Swirlmond");
    settings.TitleFontName = QStringLiteral("DejaVu Sans");
    settings.TitleFontSize = size;
    settings.LED = led;
    settings.LEDStyle = lsLeftToRight; // the text's end is in view at once
    const TBannerControl control{true, 1920, 120, scale};

    banner.UpdateTitlePanels(settings, control);

    const TCaptionPlacement& placement = banner.Placement();
    // The font size is capped at 65535, whatever larger size is asked for.
    QCOMPARE(placement.FontSize, std::min(size, 65535.0f));
    if (led) {
        // The marquee keeps the whole mirrored title and is not cut to the banner.
        QCOMPARE(placement.Text, MirrorTitle(settings.Title));
        // Nine letters are several em wide; the boxes would take 32 units each.
        QVERIFY2(placement.Width > 2 * placement.FontSize,
                 qPrintable(QString::number(placement.Width)));
    } else {
        // Still, no character fits the banner, so the text is empty and no pixel has any alpha.
        QCOMPARE(placement.Text, QString());
        QCOMPARE(InkBounds(banner.Bitmap(), 1), QRect());
    }
}

void TestTitleBanner::marqueeEntersFromTheRight()
{
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = QStringLiteral("Swirlmond");
    settings.LED = true;
    settings.LEDStyle = lsRightToLeft;
    TBannerControl control{true, 800, 50, 1};
    banner.UpdateTitlePanels(settings, control);
    // The first drawing puts the text just beyond the right edge, so not a single pixel has ink.
    QVERIFY(InkBounds(banner.Bitmap(), 1).isEmpty()); // just beyond the right edge
    for (int i = 0; i < 20; ++i)
        banner.UpdateTitlePanels(settings, control);
    const QRect ink = InkBounds(banner.Bitmap());
    QVERIFY(!ink.isEmpty());
    // The 21st drawing puts the text 40 units in from the right edge.
    QVERIFY2(ink.left() >= 760 && ink.left() < 766, qPrintable(QString::number(ink.left())));
}

// A new colour shows in the next frame at the next position.
void TestTitleBanner::colourChangeKeepsTheMarqueeGoing()
{
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = QStringLiteral("ABC");
    settings.LED = true;
    settings.LEDStyle = lsLeftToRight;
    TBannerControl control{true, 800, 50, 1};
    // Ten drawings set the marquee running in the default gold colour.
    for (int i = 0; i < 10; ++i)
        banner.UpdateTitlePanels(settings, control);
    const float x = banner.Placement().X;
    QVERIFY(CountPixels(banner.Bitmap(), 0xFFFFD700) > 0);
    settings.TitleFontColor = 0xFF00FF00;
    banner.UpdateTitlePanels(settings, control);
    // The colour change does not restart: the caption is one step further on.
    QCOMPARE(banner.Placement().X, x + HorizontalMarqueeStep);
    // Not one gold pixel is left over from earlier frames.
    QCOMPARE(CountPixels(banner.Bitmap(), 0xFFFFD700), 0);
    QVERIFY(CountPixels(banner.Bitmap(), 0xFF00FF00) > 0);
}

void TestTitleBanner::stripDrawsLikeDrawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("decorated");
    const QString latin = QStringLiteral("Swirlmond turns, yin and yang. ");
    const QString mixed = QStringLiteral("Taiji \u592A\u6781 \u962E yin-yang ");
    QTest::newRow("short, in place") << latin << 20.0 << false;
    QTest::newRow("long Latin, start in view") << latin.repeated(200) << 300.0 << false;
    // A negative x puts the text's start far off the left edge, so only glyphs deep inside the
    // text are in view.
    QTest::newRow("long Latin, far along") << latin.repeated(200) << -40000.25 << false;
    QTest::newRow("long mixed scripts, far along") << mixed.repeated(300) << -61234.5 << false;
    // Without spaces, pieces meet between clusters: no accent leaves its letter.
    QTest::newRow("long text without spaces, far along")
        << QStringLiteral("\u592A\u6781abc").repeated(1000) << -70000.0 << false;
    // A piece of 2048 units would end between the e and its accent; the
    // place where pieces meet is in view.
    const QString accented = QStringLiteral("x") + QStringLiteral("e\u0301").repeated(3000);
    QFont font;
    font.setPixelSize(25);
    // The advance of the first 2047 units; placing it at 400 puts that point of the text in the
    // middle of the 800-wide strip.
    const qreal border = QFontMetricsF(font).horizontalAdvance(accented.left(2047));
    QTest::newRow("accented letters without spaces, across a piece border")
        << accented << 400 - border << false;
    // A caption that reads right to left is laid out as drawText lays it
    // out, its direction taken from its first letter: the "!" ends up left.
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD!");
    QTest::newRow("Hebrew, in place") << hebrew << 20.0 << false;
    QTest::newRow("Hebrew with Latin, in place")
        << (hebrew + QStringLiteral(" Swirlmond 2.0 ") + hebrew) << 20.0 << false;
    QTest::newRow("long Hebrew, far along") << (hebrew + u' ').repeated(400) << -30000.5 << false;
    // Each font has its own underline: the Han glyphs come from a fallback.
    QTest::newRow("mixed scripts underlined and struck out") << mixed << 20.0 << true;
    QTest::newRow("long mixed scripts decorated, far along")
        << mixed.repeated(300) << -61234.5 << true;
}

// The shaped strip shows what one drawText of the whole text shows, while
// drawing only the glyphs in view.
void TestTitleBanner::stripDrawsLikeDrawText()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(bool, decorated);
    QImage strip(800, 50, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QImage whole = strip;
    QFont font;
    font.setPixelSize(25);
    font.setUnderline(decorated);
    font.setStrikeOut(decorated);
    const qreal y = 5;

    TCaptionStrip shaped;
    // Shaped once against the strip image, so the glyphs use that device's metrics.
    shaped.Shape(text, font, &strip);
    {
        QPainter painter(&strip);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Draws only the glyphs falling between 0 and the strip's width, at x and y as the text's
        // top-left.
        shaped.Draw(painter, QPointF(x, y), 0, strip.width());
    }
    {
        QPainter painter(&whole);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // drawText takes its point as the baseline, so the ascent is added to match the strip's
        // top.
        painter.drawText(QPointF(x, y + QFontMetricsF(font, &whole).ascent()), text);
    }
    QVERIFY(!InkBounds(whole).isEmpty());
    int differing = 0;
    for (int py = 0; py < whole.height(); ++py) {
        for (int px = 0; px < whole.width(); ++px) {
            // Only alpha differences over 64 count, so small anti-aliasing differences are
            // ignored.
            if (std::abs(qAlpha(whole.pixel(px, py)) - qAlpha(strip.pixel(px, py))) > 64)
                ++differing;
        }
    }
    // Glyphs match exactly; an underline may end a pixel apart where fonts meet.
    QVERIFY2(differing <= MaxDecorationPixels,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    const qreal advance = QFontMetricsF(font, &whole).horizontalAdvance(text);
    // The strip's total advance must match drawText's within 0.1% plus one unit.
    QVERIFY(std::abs(shaped.Advance() - advance) < advance * 0.001 + 1);
}

void TestTitleBanner::stripKeepsDecorations()
{
    TAppSettings settings;
    settings.Title = QStringLiteral("Swirlmond");
    settings.LED = true;
    settings.LEDStyle = lsRightToLeft;
    const TBannerControl control{true, 800, 60, 1};
    const auto inkRows = [&](bool underline, bool strikeout) {
        TTitleBanner banner;
        settings.TitleFontUnderline = underline;
        settings.TitleFontStrikeout = strikeout;
        // Two hundred drawings bring the text well inside the banner, so its decorations are in
        // view.
        for (int i = 0; i < 200; ++i)
            banner.UpdateTitlePanels(settings, control);
        return banner.Bitmap();
    };
    const QImage plain = inkRows(false, false);
    const QImage underlined = inkRows(true, false);
    const QImage struck = inkRows(false, true);
    // An underline puts ink below the lowest ink of the plain text.
    QVERIFY(InkBounds(underlined).bottom() > InkBounds(plain).bottom());
    // A strike-out line adds ink across the gaps between letters.
    QVERIFY(CountPixels(struck, 0xFFFFD700) > CountPixels(plain, 0xFFFFD700));
}

void TestTitleBanner::marqueeFramesMatchFreshDrawings_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("underline");
    for (const int style : {int(lsRightToLeft), int(lsLeftToRight)}) {
        const char* name = style == lsRightToLeft ? "right to left" : "left to right";
        for (const double scale : {1.0, 2.0, 1.5, 1.25})
            QTest::addRow("%s, scale %g", name, scale) << style << scale << false;
        QTest::addRow("%s, underlined", name) << style << 1.0 << true;
    }
}

// Frame after frame, through the wrap, the banner shows exactly what drawing
// the caption afresh at that place shows, however it got there.
void TestTitleBanner::marqueeFramesMatchFreshDrawings()
{
    QFETCH(int, style);
    QFETCH(double, scale);
    QFETCH(bool, underline);
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = QStringLiteral("Swirlmond \u592A\u6781");
    settings.LED = true;
    settings.LEDStyle = style;
    settings.TitleFontUnderline = underline;
    const TBannerControl control{true, 300, 50, scale};
    banner.UpdateTitlePanels(settings, control);

    // A copy of the banner's bitmap keeps its size and device pixel ratio; detach gives it its own
    // pixels so filling it leaves the banner untouched.
    QImage fresh = banner.Bitmap();
    fresh.detach();
    TCaptionStrip strip;
    // The strip is shaped once from the banner's own text and font and redrawn at each placement.
    strip.Shape(banner.Placement().Text, banner.CaptionFont(), &fresh);
    // Enough drawings for the caption to cross the 300-unit banner and its own width, plus 20, so
    // the marquee wraps exactly once.
    const int frames = int((300 + banner.Placement().Width) / HorizontalMarqueeStep) + 20;
    int wraps = 0;
    float lastX = banner.Placement().X;
    for (int i = 0; i < frames; ++i) {
        banner.UpdateTitlePanels(settings, control);
        const TCaptionPlacement& p = banner.Placement();
        // A jump of more than one step between frames is counted as a wrap.
        wraps += std::abs(p.X - lastX) > HorizontalMarqueeStep ? 1 : 0;
        lastX = p.X;
        fresh.fill(Qt::transparent);
        {
            QPainter painter(&fresh);
            painter.setFont(banner.CaptionFont());
            painter.setPen(QColor::fromRgba(settings.TitleFontColor));
            strip.Draw(painter, QPointF(p.X, p.Y), 0, 300);
        }
        // Any pixel left over from earlier frames, or missing, makes the banner differ from the
        // fresh drawing.
        if (banner.Bitmap() != fresh)
            QFAIL(qPrintable(QStringLiteral("frame %1 at x = %2 differs").arg(i).arg(p.X)));
    }
    // Exactly one wrap shows the comparison covered frames on both sides of it.
    QCOMPARE(wraps, 1);
}

void TestTitleBanner::changedPixelsHoldEveryChange_data()
{
    QTest::addColumn<bool>("led");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("title");
    const QString caption = QStringLiteral("Swirlmond \u592A\u6781");
    for (const double scale : {1.0, 2.0, 1.5}) {
        QTest::addRow("left to right, scale %g", scale)
            << true << int(lsLeftToRight) << scale << caption;
        QTest::addRow("right to left, scale %g", scale)
            << true << int(lsRightToLeft) << scale << caption;
        QTest::addRow("bottom to top, scale %g", scale)
            << true << int(lsBottomToTop) << scale << caption;
        // Style 0 with the marquee off: a still caption.
        QTest::addRow("still, scale %g", scale) << false << 0 << scale << caption;
    }
    QTest::newRow("caption wider than the banner")
        << true << int(lsRightToLeft) << 1.0 << caption.repeated(8);
}

// Frame after frame, and through changes of colour, caption and direction,
// every pixel of the banner that differs from the frame before lies in what
// the banner says it changed; the rest of the picture need not be shown again.
void TestTitleBanner::changedPixelsHoldEveryChange()
{
    QFETCH(bool, led);
    QFETCH(int, style);
    QFETCH(double, scale);
    QFETCH(QString, title);
    TTitleBanner banner;
    TAppSettings settings;
    settings.Title = title;
    settings.LED = led;
    settings.LEDStyle = style;
    const TBannerControl control{true, 300, 50, scale};
    banner.UpdateTitlePanels(settings, control);
    // The first drawing reports its whole bitmap as changed.
    QCOMPARE(banner.ChangedPixels(), banner.Bitmap().rect());

    int changedFrames = 0;
    for (int i = 0; i < 500; ++i) {
        // At set frames the colour changes, the title becomes short, then blank, then comes back,
        // and finally the style moves on.
        if (i == 120)
            settings.TitleFontColor = 0xFF20C0FF;
        if (i == 240)
            settings.Title = QStringLiteral("Ab");
        if (i == 300)
            settings.Title = QStringLiteral("   ");
        if (i == 330)
            settings.Title = title;
        // (style + 1) % 3 takes the next of the three style values used in the table.
        if (i == 400)
            settings.LEDStyle = (style + 1) % 3;
        QImage before = banner.Bitmap();
        // A deep copy, so the comparison still sees the previous frame after the banner draws
        // again.
        before.detach();
        banner.UpdateTitlePanels(settings, control);
        const QImage& after = banner.Bitmap();
        const QRect changed = banner.ChangedPixels();
        // When the bitmap's size changes the whole new bitmap must be reported as changed.
        if (after.size() != before.size()) {
            QCOMPARE(changed, after.rect());
            continue;
        }
        // The reported area lies inside the bitmap or is empty.
        QVERIFY(after.rect().contains(changed) || changed.isEmpty());
        changedFrames += changed.isEmpty() ? 0 : 1;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y) && !changed.contains(x, y))
                    QFAIL(qPrintable(QStringLiteral("frame %1: (%2, %3) changed outside %4, %5 "
                                                    "%6 x %7")
                                         .arg(i)
                                         .arg(x)
                                         .arg(y)
                                         .arg(changed.x())
                                         .arg(changed.y())
                                         .arg(changed.width())
                                         .arg(changed.height())));
            }
        }
    }
    // At least one frame must report a change, so an always-empty area cannot pass.
    QVERIFY(changedFrames > 0);
    // A hidden banner changes nothing.
    banner.UpdateTitlePanels(settings, TBannerControl{false, 300, 50, scale});
    // A hidden drawing reports no changed pixels.
    QVERIFY(banner.ChangedPixels().isEmpty());
}

// However far a 100 000-character caption has gone, the banner shows text.
void TestTitleBanner::longCaptionMarqueeShowsText()
{
    TTitleBanner banner;
    TAppSettings settings;
    // 100 000 characters of a repeated Latin and Han caption.
    settings.Title = QStringLiteral("Swirlmond \u592A\u6781 ").repeated(8334).left(100000);
    settings.LED = true;
    settings.LEDStyle = lsLeftToRight;
    TBannerControl control{true, 1920, 120, 1};
    // Three drawings move the text three steps in from its start.
    for (int i = 0; i < 3; ++i)
        banner.UpdateTitlePanels(settings, control);
    QVERIFY(banner.Placement().Width > 1.0e6f);
    // Left to right starts with the text's right end at the right edge; by now that end is two
    // steps beyond it.
    QCOMPARE(banner.Placement().X, 1920 + 2 * HorizontalMarqueeStep - banner.Placement().Width);
    const QRect ink = InkBounds(banner.Bitmap());
    QVERIFY(!ink.isEmpty());
    // The ink starts near the left edge and covers over half the width, so text deep inside the
    // caption is drawn.
    QVERIFY(ink.left() < 100 && ink.width() > 1920 / 2);
}

// --- The window -------------------------------------------------------------

void TestTitleBanner::panelsFollowSettings_data()
{
    QTest::addColumn<bool>("duilian");
    QTest::addColumn<bool>("jingwen");
    for (const bool duilian : {true, false}) {
        for (const bool jingwen : {true, false})
            QTest::addRow("Duilian %d, Jingwen %d", duilian, jingwen) << duilian << jingwen;
    }
}

// The banner and both couplet panels go with Duilian, the bottom strip and
// its label with Jingwen; a marquee without its banner does not move.
void TestTitleBanner::panelsFollowSettings()
{
    QFETCH(bool, duilian);
    QFETCH(bool, jingwen);
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(1920, 1080));
    AppSettings.Duilian = duilian;
    AppSettings.Jingwen = jingwen;
    AppSettings.LED = true;
    AppSettings.Title = QStringLiteral("Swirlmond");
    // Applies AppSettings to the window, showing or hiding the panels and drawing the banner.
    form.ApplySettingsNow();
    QCOMPARE(!form.imageTop()->isHidden(), duilian);
    QCOMPARE(!form.imageLeft()->isHidden(), duilian);
    QCOMPARE(!form.imageRight()->isHidden(), duilian);
    QCOMPARE(!form.imageBottom()->isHidden(), jingwen);
    QCOMPARE(form.footerLabel()->isVisibleTo(&form), jingwen);
    // The banner records itself as shown only when its panel is.
    QCOMPARE(form.banner().State().FLastTopVisible, duilian);

    const float scrollX = form.banner().State().FLEDScrollX;
    form.Timer_AnimationTimer();
    // An animation frame moves the marquee only while the banner is shown.
    QCOMPARE(form.banner().State().FLEDScrollX != scrollX, duilian);

    // The side panels fill the height between the panels that are shown.
    const int top = duilian ? 120 : 0;
    const int bottom = jingwen ? 120 : 0;
    if (duilian) {
        // The banner is 120 rows high across the whole width; the side panels are 240 wide at
        // either edge.
        QCOMPARE(form.imageTop()->geometry(), QRect(0, 0, 1920, 120));
        QCOMPARE(form.imageLeft()->geometry(), QRect(0, top, 240, 1080 - top - bottom));
        QCOMPARE(form.imageRight()->geometry(), QRect(1680, top, 240, 1080 - top - bottom));
    }
    // The couplet panels never get a picture.
    QVERIFY(form.imageLeft()->bitmap() == nullptr);
    QVERIFY(form.imageRight()->bitmap() == nullptr);
    QVERIFY(form.imageBottom()->bitmap() == nullptr);
}

void TestTitleBanner::footerLabel()
{
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(1920, 1080));
    // Lay the strip out as showing the window would.
    form.imageBottom()->layout()->setGeometry(form.imageBottom()->rect());
    const QLabel* label = form.footerLabel();
    QCOMPARE(label->parentWidget(), form.imageBottom());
    QCOMPARE(label->text(), CatalogueText(TxtFooterLine));
    // The text is centred inside the label, while the label itself sits at the strip's right end.
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // At the far right, as wide as its text.
    QCOMPARE(label->geometry().right(), form.imageBottom()->width() - 1);
    // The label's width is its size hint, so it is no wider than its text.
    QCOMPARE(label->width(), label->sizeHint().width());
}

// The marquee moves once per animation frame and once per still redraw.
void TestTitleBanner::marqueeStepsOncePerFrame()
{
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(1920, 1080));
    AppSettings.LED = true;
    AppSettings.LEDStyle = lsRightToLeft;
    AppSettings.Title = QStringLiteral("Swirlmond");
    // The restart and the drawing that follows it leave the offset one step on.
    form.ApplySettingsNow(); // restarts: the offset is one step on
    QCOMPARE(form.banner().State().FLEDScrollX, HorizontalMarqueeStep);
    for (int i = 0; i < 4; ++i)
        form.Timer_AnimationTimer();
    // Four animation frames add four steps, five in all.
    QCOMPARE(form.banner().State().FLEDScrollX, 5 * HorizontalMarqueeStep);
    // The top panel shows the banner's own bitmap, the same object, not a copy.
    QCOMPARE(form.imageTop()->bitmap(), &form.banner().Bitmap());

    // A colour change applied while the marquee runs keeps its place.
    AppSettings.TitleFontColor = 0xFF00FFFF;
    form.ApplySettingsNow();
    // Applying settings again draws one more step without restarting.
    QCOMPARE(form.banner().State().FLEDScrollX, 6 * HorizontalMarqueeStep);
}

// The composed picture: gold text centred in the top 120 rows, and the scene
// itself everywhere else but the footer label, so nothing is drawn in the
// couplet panels.
void TestTitleBanner::renderedFrame()
{
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(1920, 1080));
    AppSettings.Title = QStringLiteral("Swirlmond \u592A\u6781");
    AppSettings.AutoChangeFillColor = true; // the background stays at FillColor
    form.ApplySettingsNow();
    form.Timer_AnimationTimer();
    QVERIFY(AppSettings.Duilian && AppSettings.Jingwen);

    // The window as shown, in RGB so it can be compared with the composed scene.
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(1920, 1080));
    QImage scene(shot.size(), QImage::Format_RGB32);
    {
        QPainter painter(&scene);
        // The reference is the scene alone, composed over the background fill at scale 1, with no
        // panels.
        ComposeFrame(painter, scene.rect(), form.backgroundFill(), form.scene().Buffer(), 1.0);
    }
    const QString saveDir = qEnvironmentVariable("SWIRLMOND_SAVE_FRAMES");
    // When the environment variable names a folder, the grabbed picture is saved there for
    // viewing.
    if (!saveDir.isEmpty())
        shot.save(QDir(saveDir).filePath(QStringLiteral("banner_frame.png")));

    const QRect couplets(0, 120, 1920, 1080 - 240);
    // The couplet panels between the banner and the strip draw nothing, so the scene shows through
    // unchanged.
    QCOMPARE(DifferenceBounds(shot, scene, couplets), QRect());
    // The label's geometry is relative to the bottom strip, so it is moved down 1080 - 120 rows
    // into window coordinates.
    const QRect label = form.footerLabel()->geometry().translated(0, 1080 - 120);
    // The strip left of the label must show the scene unchanged as well.
    const QRect strip(0, 1080 - 120, label.left(), 120);
    QCOMPARE(DifferenceBounds(shot, scene, strip), QRect());

    const QRect banner(0, 0, 1920, 120);
    // Only the caption differs from the scene inside the banner, so these bounds are the text's.
    const QRect text = DifferenceBounds(shot, scene, banner);
    QVERIFY(!text.isEmpty());
    const double centre = (text.left() + text.right() + 1) / 2.0;
    // The text's middle lies within 6 pixels of 960, the middle of the 1920-pixel width.
    QVERIFY2(std::abs(centre - 960) < 6, qPrintable(QString::number(centre)));
    QVERIFY(text.top() > 10 && text.bottom() < 110);
    QVERIFY(text.width() > 200 && text.height() > 30);
    // Over 500 fully gold pixels in the banner rows show the caption is drawn in gold.
    QVERIFY(CountPixels(shot.copy(banner), qRgb(0xFF, 0xD7, 0x00)) > 500);
}

QTEST_MAIN(TestTitleBanner)
#include "test_titlebanner.moc"
