#include "i18n/Zovududerudavo.h"
#include "support/LanguageRows.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

namespace {

// Every text a language can put on screen: all entries, and the footer and
// maker lines in both their forms, with and without a web address.
QStringList TextsOf(int language)
{
    QStringList texts;
    for (int id = 0; id < TextIdCount; ++id)
        texts << LanguageText(language, static_cast<TextId>(id), QString());
    const QString site = QStringLiteral("https://swirlmond.example");
    texts << LanguageText(language, TxtFooterLine, site)
          << LanguageText(language, TxtAboutMakerLine, site);
    return texts;
}

// Qt's box engine, which draws every character as an empty box, has no font
// file behind it and so no character map.
bool HasFontFile(const QRawFont& font)
{
    return !font.fontTable("cmap").isEmpty();
}

// Shapes the text as a label would draw it, with Qt's font fallback, and
// counts the glyphs that would show as empty boxes. They come two ways: a
// character that neither the font nor any font Qt falls back to has comes
// out as glyph 0 of a real font; a script for which no installed font
// declares support at all is given to the box engine.
int MissingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1.0e6);
    layout.endLayout();
    int missing = 0;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (!HasFontFile(run.rawFont()))
            missing += static_cast<int>(glyphs.size());
        else
            missing += static_cast<int>(std::count(glyphs.begin(), glyphs.end(), 0U));
    }
    return missing;
}

// The code points of the text that cannot be drawn on their own, for the
// failure message.
QString MissingCodePoints(const QString& text, const QFont& font)
{
    QStringList points;
    const QList<uint> ucs4 = text.toUcs4();
    for (const uint codePoint : ucs4) {
        const char32_t character = codePoint;
        if (MissingGlyphs(QString::fromUcs4(&character, 1), font) > 0)
            points << QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
    }
    return points.join(u' ');
}

// The installed families that have a glyph for the character, looked up
// font by font rather than through the layout's fallback.
QStringList FamiliesWith(uint character)
{
    QStringList families;
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : installed) {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        if (HasFontFile(font) && font.supportsCharacter(character))
            families << family;
    }
    return families;
}

QtMessageHandler PreviousHandler = nullptr;

// Shaping a script no font supports makes Qt warn once per family it tries;
// the rows that do so on purpose would bury the log in those lines.
void DropOpenTypeWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        message.trimmed().startsWith(QStringLiteral("OpenType support missing")))
        return;
    PreviousHandler(type, context, message);
}

} // namespace

class TestCatalogueGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PreviousHandler = qInstallMessageHandler(DropOpenTypeWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(PreviousHandler); }

    void textsHaveGlyphs_data();
    void textsHaveGlyphs();
};

void TestCatalogueGlyphs::textsHaveGlyphs_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("family"); // empty: the application's font
    QTest::addColumn<bool>("drawable");
    QTest::addColumn<QString>("uncovered"); // a character no installed font may have
    for (int language = 0; language < LanguageCount; ++language) {
        const QStringList texts = TextsOf(language);
        // The scene window and the platform-styled controls use the
        // application's font, most dialog controls name Segoe UI, and the
        // title banner starts with the language's default caption font;
        // none of the named ones need exist here, the fallback must cover.
        QTest::addRow("%s, application font", LanguageNames[language])
            << texts << QString() << true << QString();
        QTest::addRow("%s, Segoe UI", LanguageNames[language])
            << texts << QStringLiteral("Segoe UI") << true << QString();
        QTest::addRow("%s, default caption font", LanguageNames[language])
            << texts << LanguageText(language, TxtTitleFontDefault, QString()) << true << QString();
    }
    // Scripts that no font the program installs covers: the check must find
    // their characters missing, alone and inside a covered text. Ol Chiki
    // has no writing system of its own in Qt's font database and ends in a
    // real font's glyph 0; Tamil has one, with no family, and goes to the box
    // engine.
    const QStringList olChiki = {QStringLiteral("ᱚᱞ ᱪᱤᱠᱤ"), QStringLiteral("Settings ᱚ")};
    const QStringList tamil = {QStringLiteral("தமிழ்"), QStringLiteral("Settings தமிழ்")};
    QTest::newRow("Ol Chiki, application font")
        << olChiki << QString() << false << QStringLiteral("ᱚ");
    QTest::newRow("Ol Chiki, Segoe UI")
        << olChiki << QStringLiteral("Segoe UI") << false << QStringLiteral("ᱚ");
    QTest::newRow("Tamil, application font") << tamil << QString() << false << QStringLiteral("த");
    QTest::newRow("Tamil, Segoe UI")
        << tamil << QStringLiteral("Segoe UI") << false << QStringLiteral("த");
}

void TestCatalogueGlyphs::textsHaveGlyphs()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, family);
    QFETCH(bool, drawable);
    QFETCH(QString, uncovered);
    const QFont font = family.isEmpty() ? QFont() : QFont(family);

    if (!drawable) {
        const QStringList covering = FamiliesWith(uncovered.toUcs4().constFirst());
        if (!covering.isEmpty())
            QSKIP(qPrintable(uncovered + QStringLiteral(" is covered here by ") +
                             covering.join(QStringLiteral(", "))));
    }
    QStringList faults;
    for (const QString& text : texts) {
        const int missing = MissingGlyphs(text, font);
        if (drawable && missing > 0)
            faults << QStringLiteral("%1 lacks %2").arg(text, MissingCodePoints(text, font));
        else if (!drawable && missing == 0)
            faults << text + QStringLiteral(" was found drawable");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCatalogueGlyphs)
#include "test_catalogue_glyphs.moc"
