/*
 * Data-driven QtTest cases for StripLineBreaks and IsBlankText. Each *_data slot declares columns
 * and named rows, and QtTest runs the matching slot once per row, which reads the columns with
 * QFETCH and compares the helper's result. QTEST_APPLESS_MAIN runs them without creating an
 * application object.
 */
#include "base/TextHelpers.h"

#include <QTest>

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void stripLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no breaks") << "one line"
                                   << "one line";
        // CR LF, a lone CR and a lone LF each vanish with nothing left in their place, so the four
        // letters join into "abcd".
        QTest::newRow("every kind of break") << "a\r\nb\rc\nd"
                                             << "abcd";
        // Only break characters go; the spaces on either side of the LF remain, leaving two
        // spaces.
        QTest::newRow("blanks around breaks kept") << "end \n start"
                                                   << "end  start";
        QTest::newRow("only breaks") << "\r\n\n"
                                     << "";
    }

    void stripLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);

        QCOMPARE(StripLineBreaks(text), expected);
    }

    void blankText_data();
    void blankText();
};

void TestTextHelpers::blankText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("spaces") << QStringLiteral("   ") << true;
    QTest::newRow("tab, CR, LF") << QStringLiteral("\t\r\n") << true;
    // Rows 44 to 47 expect every character up to U+0020 to count as blank, control characters
    // included.
    QTest::newRow("all control characters") << QStringLiteral("\x01\x1f") << true;
    QTest::newRow("U+0020 is the last blank") << QStringLiteral("\x20") << true;
    QTest::newRow("U+0021") << QStringLiteral("!") << false;
    // DEL and the Unicode spaces lie above U+0020, so the test expects them not to count as blank.
    QTest::newRow("DEL") << QStringLiteral("\x7f") << false;
    QTest::newRow("no-break space") << QStringLiteral("\u00A0") << false;
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << false;
    // A single non-blank character makes the whole text non-blank, whatever surrounds it.
    QTest::newRow("name between spaces") << QStringLiteral("  a.mp3  ") << false;
}

void TestTextHelpers::blankText()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankText(text), blank);
}

QTEST_APPLESS_MAIN(TestTextHelpers)
#include "test_texthelpers.moc"
