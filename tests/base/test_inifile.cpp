/*
 * Qt tests for TIniFile, which reads and writes INI settings files. Each test works on test.ini in
 * a fresh temporary folder made by init. It writes raw bytes first with writeFile and checks
 * results with fileBytes, so the exact byte layout is tested: encodings, line ends, comments and
 * line order. Data-driven tests pair a _data method that fills QTest rows with a test method that
 * fetches them. Other tests cover typed reads and writes, batched updates through BeginUpdate and
 * CommitUpdate, failed writes that must leave the file as it was, special files that must not be
 * read, and removal of stale temporaries left by an interrupted save.
 */
#include "base/AppError.h"
#include "base/IniFile.h"
#include "base/SmallFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#endif

#include "support/FileFaults.h"
#include "support/Warnings.h"

namespace {

// writeFile skips null arrays, so a row with NoFile starts with no test.ini at all. A non-null
// empty QByteArray("") creates an empty file instead.
const QByteArray NoFile; // a null array in a table: the file does not exist
// The UTF-8 byte-order mark, put in front of file contents to check that it is recognised on
// reading and kept on writing.
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// The section most tests use; iniWithKey always places its key under it, and rows that need
// another section name it themselves.
const QString Section = QStringLiteral("Settings");

#ifdef Q_OS_WIN
// The line end expected when TIniFile creates a file from nothing; existing files keep their own
// line ends, as the write rows show.
const QByteArray NewFileLineEnd = QByteArrayLiteral("\r\n");
#else
const QByteArray NewFileLineEnd = QByteArrayLiteral("\n");
#endif

// Byte order of the bytes utf16 produces.
enum class TUtf16
{
    LittleEndian,
    BigEndian,
};

// Encodes text as UTF-16 by hand, so each test controls byte order and the mark exactly. QString
// iterates UTF-16 units, so a character beyond the BMP comes out as its surrogate pair. Example:
// 'A' (0x0041) gives bytes 41 00 in little endian and 00 41 in big endian; the mark U+FEFF gives
// FF FE or FE FF.
QByteArray utf16(TUtf16 order, bool withBom, const QString& text)
{
    QByteArray bytes;
    // Splits one unit into its low and high byte and appends them in the chosen order; U+00EB
    // gives EB 00 little endian and 00 EB big endian.
    const auto add = [&](char16_t unit) {
        const char low = char(unit & 0xFF);
        const char high = char(unit >> 8);
        bytes.append(order == TUtf16::LittleEndian ? low : high);
        bytes.append(order == TUtf16::LittleEndian ? high : low);
    };
    if (withBom)
        add(0xFEFF);
    for (const QChar c : text)
        add(c.unicode());
    return bytes;
}

// Shorthand for the layout used most in these tests: little endian, led by the mark.
QByteArray utf16LeWithBom(const QString& text)
{
    return utf16(TUtf16::LittleEndian, true, text);
}

// One key under [Settings] with LF line ends. The value is pasted in byte for byte, so rows can
// store Latin-1 bytes, UTF-8 bytes or nothing.
QByteArray iniWithKey(const QByteArray& value)
{
    return "[Settings]\nKey=" + value + "\n";
}

} // namespace

// Qt Test runs init before each test function and each data row, so no row sees files left by
// another. A test may point FPath elsewhere, and the next init resets it.
class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Replaced in init; replacing it destroys the previous QTemporaryDir, which removes that
    // folder and what it holds.
    std::unique_ptr<QTemporaryDir> FDir;
    // Path of test.ini in FDir. init does not create the file, so a test that skips writeFile
    // starts without one.
    QString FPath;

    // Writes bytes as the whole content of FPath. WriteOnly truncates, so a second call replaces
    // the first content entirely, as readsTheFileOnce needs. A null array writes nothing and
    // leaves the path as it was.
    void writeFile(const QByteArray& bytes)
    {
        if (bytes.isNull())
            return;
        QFile file(FPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // An empty array when the file cannot be opened, so a missing file compares equal to
    // QByteArray(); updateIsStoredOnCommit relies on this.
    QByteArray fileBytes() const
    {
        QFile file(FPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        // The stale-temporary tests build their candidate names from test.ini, so this name must
        // match theirs.
        FPath = FDir->filePath(QStringLiteral("test.ini"));
    }

    // Each row gives raw file bytes and the key to look up under Settings. expected is what
    // ReadString must return; def marks rows where the lookup must fall back to the default. An
    // empty but present value is returned as empty, not as the default.
    void readString_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QString def = QStringLiteral("default");
        // Mixes a letter from Latin-1 with two CJK characters, so a decoding error in either range
        // changes the result.
        const QString zoe = QStringLiteral("Zo\u00EB \u65E5\u672C");
        QTest::newRow("missing file") << NoFile << "Key" << def;
        QTest::newRow("empty file") << QByteArray("") << "Key" << def;
        QTest::newRow("missing section") << QByteArray("[Other]\nKey=v\n") << "Key" << def;
        QTest::newRow("missing key") << QByteArray("[Settings]\nOther=v\n") << "Key" << def;
        QTest::newRow("present but empty is no default") << iniWithKey("") << "Key"
                                                         << "";
        // Section and key names match regardless of case.
        QTest::newRow("section and key in other case") << QByteArray("[sETTINGS]\nkEY=v\n") << "Key"
                                                       << "v";
        // Spaces and tabs are trimmed at both ends of key and value; the blanks inside the value
        // stay.
        QTest::newRow("blanks around key and value")
            << QByteArray("[Settings]\n  Key \t=  a  b \t\n") << "Key"
            << "a  b";
        QTest::newRow("= and ; inside the value") << iniWithKey("a=b;c") << "Key"
                                                  << "a=b;c";
        // One enclosing pair of double quotes is removed and the blanks inside survive;
        // WriteString uses this to keep blanks around a value.
        QTest::newRow("one pair of quotes removed") << iniWithKey("\" a \"") << "Key"
                                                    << " a ";
        // A quote without a matching closing quote of the same kind stays part of the value.
        QTest::newRow("unpaired quote kept") << iniWithKey("\"a'") << "Key"
                                             << "\"a'";
        QTest::newRow("first of duplicate keys")
            << QByteArray("[Settings]\nKey=1\nKey=2\n") << "Key"
            << "1";
        // Keys before the first section or in other sections are never taken for Settings, even
        // when Settings lacks the key.
        QTest::newRow("key of another section")
            << QByteArray("Key=0\n[A]\nKey=a\n[Settings]\nX=1\n[B]\nKey=b\n") << "Key" << def;
        // Lines starting with ; or # are comments, not keys.
        QTest::newRow("commented key")
            << QByteArray("[Settings]\n;Key=c\n#Key=d\n") << "Key" << def;
        // Looking up Next, not Key, checks that the lines after the first were split correctly
        // with CRLF and bare CR ends.
        QTest::newRow("CRLF line ends") << QByteArray("[Settings]\r\nKey=v\r\nNext=w\r\n") << "Next"
                                        << "w";
        QTest::newRow("CR line ends") << QByteArray("[Settings]\rKey=v\rNext=w") << "Next"
                                      << "w";
        QTest::newRow("UTF-8 without byte-order mark") << iniWithKey(zoe.toUtf8()) << "Key" << zoe;
        QTest::newRow("UTF-8 with byte-order mark")
            << Utf8Bom + iniWithKey(zoe.toUtf8()) << "Key" << zoe;
        QTest::newRow("UTF-16LE with byte-order mark")
            << utf16LeWithBom(QStringLiteral("[Settings]\r\nKey=") + zoe + QStringLiteral("\r\n"))
            << "Key" << zoe;
        // Bytes that are not valid UTF-8 are read as Latin-1: 0xEB becomes U+00EB.
        QTest::newRow("Latin-1 bytes of an ANSI file")
            << iniWithKey("Zo\xEB") << "Key" << QStringLiteral("Zo\u00EB");
        // One file with a valid UTF-8 line and a Latin-1 line; the two rows below require each
        // line to decode on its own.
        const QByteArray mixed = "[Settings]\nKey=" + zoe.toUtf8() + "\nOther=Zo\xEB\n";
        QTest::newRow("UTF-8 line beside a Latin-1 line") << mixed << "Key" << zoe;
        QTest::newRow("Latin-1 line beside a UTF-8 line")
            << mixed << "Other" << QStringLiteral("Zo\u00EB");
        // Detected without a mark; only the little-endian order is (see
        // writeKeepsTheRestOfTheFile_data).
        QTest::newRow("UTF-16LE without byte-order mark")
            << utf16(TUtf16::LittleEndian, false,
                     QStringLiteral("[Settings]\r\nKey=") + zoe + QStringLiteral("\r\n"))
            << "Key" << zoe;
        QTest::newRow("UTF-16BE with byte-order mark")
            << utf16(TUtf16::BigEndian, true,
                     QStringLiteral("[Settings]\r\nKey=") + zoe + QStringLiteral("\r\n"))
            << "Key" << zoe;
        // A run of zero bytes after ordinary 8-bit text must not make the file read as UTF-16.
        QTest::newRow("zero bytes that are no UTF-16")
            << iniWithKey("v") + QByteArray(64, '\0') << "Key"
            << "v";
        // Values are capped at 2047 characters: 2047 stay whole, and 3000 are cut to the first
        // 2047.
        QTest::newRow("2047 characters kept")
            << iniWithKey(QByteArray(2047, 'x')) << "Key" << QString(2047, u'x');
        QTest::newRow("longer value cut to 2047")
            << iniWithKey(QByteArray(3000, 'x')) << "Key" << QString(2047, u'x');
    }

    // Writes the row bytes, or nothing for NoFile, and reads through a fresh object with "default"
    // as fallback; the default matches def in the data.
    void readString()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(contents);

        const TIniFile ini(FPath);
        QCOMPARE(ini.ReadString(Section, key, QStringLiteral("default")), expected);
    }

    // A value must parse entirely as a 32-bit int; trailing text, a fraction, an empty value or
    // overflow gives the default 99.
    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");

        const int def = 99;
        QTest::newRow("decimal") << QByteArray("12") << 12;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        QTest::newRow("blanks around") << QByteArray("  42 ") << 42;
        // $, 0x and 0X all introduce hexadecimal digits, in either case: 1F is 31.
        QTest::newRow("$ hexadecimal") << QByteArray("$1F") << 31;
        QTest::newRow("0x hexadecimal") << QByteArray("0x1f") << 31;
        QTest::newRow("0X hexadecimal") << QByteArray("0X1F") << 31;
        // Hexadecimal is taken as 32 raw bits, so $FFFFFFFF wraps to -1. Decimal text has no such
        // wrap: 2147483648, one past the int maximum, gives the default.
        QTest::newRow("hexadecimal spans 32 bits") << QByteArray("$FFFFFFFF") << -1;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // -2147483647 - 1 spells the int minimum without a literal that would overflow int before
        // negation.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("too large") << QByteArray("2147483648") << def;
        // Needs 33 bits, so it falls back to the default instead of being truncated.
        QTest::newRow("hexadecimal too large") << QByteArray("$100000000") << def;
        QTest::newRow("word") << QByteArray("abc") << def;
        QTest::newRow("trailing letters") << QByteArray("12abc") << def;
        QTest::newRow("fraction") << QByteArray("1.5") << def;
        QTest::newRow("empty") << QByteArray("") << def;
        // A prefix with no digits after it is no number.
        QTest::newRow("bare $") << QByteArray("$") << def;
        QTest::newRow("bare 0x") << QByteArray("0x") << def;
        QTest::newRow("not hexadecimal after $") << QByteArray("$1G") << def;
    }

    void readInteger()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        writeFile(iniWithKey(stored));

        QCOMPARE(TIniFile(FPath).ReadInteger(Section, QStringLiteral("Key"), 99), expected);
    }

    // ReadBool follows the integer rules: a nonzero number is true, and zero in any notation is
    // false. Text that is no integer gives def, so "yes" and "true" only echo their default.
    void readBool_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");

        // For numeric rows def is the opposite of expected, so a correct result cannot come from
        // the default.
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("any other number") << QByteArray("2") << false << true;
        QTest::newRow("negative number") << QByteArray("-1") << false << true;
        QTest::newRow("hexadecimal zero") << QByteArray("$0") << true << false;
        QTest::newRow("word, default true") << QByteArray("yes") << true << true;
        QTest::newRow("word, default false") << QByteArray("true") << false << false;
        QTest::newRow("empty") << QByteArray("") << true << true;
    }

    void readBool()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        writeFile(iniWithKey(stored));

        QCOMPARE(TIniFile(FPath).ReadBool(Section, QStringLiteral("Key"), def), expected);
    }

    // Both . and , work as decimal separator; infinity and NaN are refused like words and give the
    // default -1.
    void readFloat_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("expected");

        const double def = -1;
        QTest::newRow("integer") << QByteArray("12") << 12.0;
        QTest::newRow("decimal point") << QByteArray("10.5") << 10.5;
        QTest::newRow("decimal comma") << QByteArray("10,5") << 10.5;
        QTest::newRow("negative") << QByteArray("-0.25") << -0.25;
        QTest::newRow("exponent") << QByteArray("1e3") << 1000.0;
        QTest::newRow("word") << QByteArray("large") << def;
        QTest::newRow("empty") << QByteArray("") << def;
        QTest::newRow("infinity") << QByteArray("inf") << def;
        QTest::newRow("not a number") << QByteArray("nan") << def;
    }

    void readFloat()
    {
        QFETCH(QByteArray, stored);
        QFETCH(double, expected);
        writeFile(iniWithKey(stored));

        QCOMPARE(TIniFile(FPath).ReadFloat(Section, QStringLiteral("Key"), -1), expected);
    }

    // Each row gives the exact bytes before and after one WriteString. Everything the write does
    // not need to change must survive byte for byte: comments, blank lines, other sections, name
    // case, line ends and encoding.
    void writeKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray nl = NewFileLineEnd;
        // A new file gets the section header and the key, each ended with the platform line end.
        QTest::newRow("new file") << NoFile << "Settings"
                                  << "Key"
                                  << "v"
                                  << "[Settings]" + nl + "Key=v" + nl;
        // Only the line of the key is rewritten; the comment inside the section, the blank line
        // and the Key of [Other] stay.
        QTest::newRow("value replaced in place")
            << QByteArray("; top\n[Settings]\nA=1\nKey=old\n; note\nB=2\n\n[Other]\nKey=x\n")
            << "Settings"
            << "Key"
            << "new"
            << QByteArray("; top\n[Settings]\nA=1\nKey=new\n; note\nB=2\n\n[Other]\nKey=x\n");
        // The match ignores case, and the existing spellings are kept. The rewritten line loses
        // the blanks around key and =.
        QTest::newRow("key of other case keeps its spelling")
            << QByteArray("[settings]\n  key = old\n") << "Settings"
            << "KEY"
            << "new" << QByteArray("[settings]\nkey=new\n");
        // A new key goes right after the last key line of its section, before the blank line and
        // the comment that lead into the next section.
        QTest::newRow("new key after the last entry of its section")
            << QByteArray("[Settings]\nA=1\n; about B\nB=2\n\n; other things\n[Other]\nC=3\n")
            << "Settings"
            << "New"
            << "v"
            << QByteArray(
                   "[Settings]\nA=1\n; about B\nB=2\nNew=v\n\n; other things\n[Other]\nC=3\n");
        // An empty section gets the key right below its header, before the next header.
        QTest::newRow("new key in an empty section")
            << QByteArray("[Settings]\n[Other]\n") << "Settings"
            << "Key"
            << "v" << QByteArray("[Settings]\nKey=v\n[Other]\n");
        // A missing section is added at the end after a blank line; the last line, which has no
        // line end, gets one first.
        QTest::newRow("new section at the end")
            << QByteArray("[Other]\nC=3") << "Settings"
            << "Key"
            << "v" << QByteArray("[Other]\nC=3\n\n[Settings]\nKey=v\n");
        // Only the first of two sections with the same name is used: B is added there, though the
        // second section already has B.
        QTest::newRow("first of duplicate sections")
            << QByteArray("[Settings]\nA=1\n[Settings]\nB=2\n") << "Settings"
            << "B"
            << "3" << QByteArray("[Settings]\nA=1\nB=3\n[Settings]\nB=2\n");
        // New lines take the line end the file already uses.
        QTest::newRow("CRLF kept") << QByteArray("[Settings]\r\nA=1\r\n") << "Settings"
                                   << "Key"
                                   << "v" << QByteArray("[Settings]\r\nA=1\r\nKey=v\r\n");
        QTest::newRow("UTF-8 byte-order mark kept")
            << Utf8Bom + "[Settings]\nA=\xC3\xAB\n"
            << "Settings"
            << "Key"
            << "v" << Utf8Bom + "[Settings]\nA=\xC3\xAB\nKey=v\n";
        // UTF-16 rows: the new line must be written in the file's own byte order and with or
        // without the mark, and the CJK value checks that text outside Latin-1 survives.
        for (const bool withBom : {true, false}) {
            for (const TUtf16 order : {TUtf16::LittleEndian, TUtf16::BigEndian}) {
                // Without a byte-order mark only UTF-16LE is recognised.
                if (!withBom && order == TUtf16::BigEndian)
                    continue;
                const QByteArray tag =
                    QByteArray(order == TUtf16::LittleEndian ? "UTF-16LE" : "UTF-16BE") +
                    (withBom ? " kept" : " without byte-order mark kept");
                QTest::newRow(tag.constData())
                    << utf16(order, withBom, QStringLiteral("[Settings]\r\nA=Zo\u00EB\r\n"))
                    << "Settings"
                    << "Key"
                    << "\u592A\u6781"
                    << utf16(order, withBom,
                             QStringLiteral("[Settings]\r\nA=Zo\u00EB\r\nKey=\u592A\u6781\r\n"));
            }
        }
        // Untouched lines keep their Latin-1 bytes and are not converted to UTF-8.
        QTest::newRow("Latin-1 lines kept byte for byte")
            << QByteArray("; caf\xE9\n[Settings]\nA=Zo\xEB\nKey=old\n") << "Settings"
            << "Key"
            << "new" << QByteArray("; caf\xE9\n[Settings]\nA=Zo\xEB\nKey=new\n");
        // New text in a Latin-1 file is encoded as UTF-8, ë becoming C3 AB, while the untouched A
        // line keeps its single Latin-1 byte; reading decodes each line on its own.
        QTest::newRow("new text in a Latin-1 file written as UTF-8")
            << QByteArray("[Settings]\nA=Zo\xEB\n") << "Settings"
            << "Key"
            << "Zo\u00EB \u592A"
            << QByteArray("[Settings]\nA=Zo\xEB\nKey=Zo\xC3\xAB \xE5\xA4\xAA\n");
        // With mixed line ends, the rewritten line keeps its own CRLF and every other line keeps
        // its own end.
        QTest::newRow("each line keeps its own line end")
            << QByteArray("[Settings]\r\nA=1\nKey=old\r\nB=2\n") << "Settings"
            << "Key"
            << "new" << QByteArray("[Settings]\r\nA=1\nKey=new\r\nB=2\n");
        // A line that already reads back as the value, once quotes and blanks are removed, is left
        // as it was, not normalised.
        QTest::newRow("a line that holds the value already is kept")
            << QByteArray("[Settings]\n  Key = \"v\" \n") << "Settings"
            << "Key"
            << "v" << QByteArray("[Settings]\n  Key = \"v\" \n");
        // A last line without a line end gets one before the new key, and the new key line gets
        // one too.
        QTest::newRow("new key after a last line without line end")
            << QByteArray("[Settings]\nA=1") << "Settings"
            << "Key"
            << "v" << QByteArray("[Settings]\nA=1\nKey=v\n");
        // For a new section, the ended last line is followed by a blank line and the new header.
        QTest::newRow("new key and new section after a last line without line end")
            << QByteArray("[Settings]\nA=1") << "Other"
            << "Key"
            << "v" << QByteArray("[Settings]\nA=1\n\n[Other]\nKey=v\n");
        // A value with blanks at either end is stored in double quotes, so reading, which trims
        // blanks and removes one pair of quotes, gives it back whole.
        QTest::newRow("blanks around the value quoted") << iniWithKey("x") << "Settings"
                                                        << "Key"
                                                        << "  v " << iniWithKey("\"  v \"");
        // CR and LF are dropped from the value, so it stays on one line.
        QTest::newRow("line breaks of the value dropped") << iniWithKey("x") << "Settings"
                                                          << "Key"
                                                          << "a\r\nb\nc" << iniWithKey("abc");
    }

    // Writes through a fresh object and compares the whole file with the expected bytes.
    void writeKeepsTheRestOfTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeFile(before);

        TIniFile(FPath).WriteString(section, key, value);

        QCOMPARE(fileBytes(), after);
    }

    // Values whose raw form could be misread on reading must come back unchanged after
    // WriteString.
    void writtenStringReadsBack_data()
    {
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << QStringLiteral("plain");
        // An empty value must read back as empty, not as the fallback "missing".
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks around") << QStringLiteral("  padded\t ");
        // Reading removes one pair of quotes, so this value only survives if the stored form
        // accounts for that.
        QTest::newRow("in double quotes") << QStringLiteral("\"quoted\"");
        QTest::newRow("in single quotes") << QStringLiteral("'quoted'");
        QTest::newRow("lone quote") << QStringLiteral("\"");
        QTest::newRow("separators") << QStringLiteral("a=b;c#d[e]");
        QTest::newRow("Windows path") << QStringLiteral("C:\\Music\\Erhu, Guzheng.mp3");
        // \U0001F3B5 lies beyond the BMP and is a surrogate pair in QString.
        QTest::newRow("beyond Latin-1") << QStringLiteral("Zo\u00EB \u65E5\u672C \U0001F3B5");
        QTest::newRow("looks like a section") << QStringLiteral("[Other]");
        QTest::newRow("2047 characters") << QString(2047, u'y');
    }

    // Reads back with a lower-case key on the same object that wrote. It also checks the
    // neighbouring keys in both sections, which would change if the value spilled into other lines
    // or sections.
    void writtenStringReadsBack()
    {
        QFETCH(QString, value);
        writeFile(QByteArray("[Settings]\nBefore=1\n[Other]\nAfter=2\n"));

        TIniFile ini(FPath);
        ini.WriteString(Section, QStringLiteral("Key"), value);

        QCOMPARE(ini.ReadString(Section, QStringLiteral("key"), QStringLiteral("missing")), value);
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Before"), QString()), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("After"), QString()),
                 QStringLiteral("2"));
    }

    // A file without a byte-order mark is taken for UTF-16LE by its zero
    // bytes; what a write adds or moves must not change which it is.
    void rewriteKeepsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        // A is read once before the write and once after it, and must give this both times.
        QTest::addColumn<QString>("other"); // what A reads before and after

        // None of these UTF-16 units has a zero byte, so adding 400 of them lowers the share of
        // zero bytes in the file; the encoding must still be kept.
        const QString chinese = QStringLiteral("\u592A\u6781\u516B\u5366").repeated(100);
        QTest::newRow("UTF-16LE without byte-order mark, long Chinese value")
            << utf16(TUtf16::LittleEndian, false, QStringLiteral("[Settings]\r\nA=1\r\n"))
            << chinese << "1";
        QTest::newRow("UTF-16LE with byte-order mark, long Chinese value")
            << utf16LeWithBom(QStringLiteral("[Settings]\r\nA=1\r\n")) << chinese << "1";
        // Values that mix x with U+0000 put zero bytes into a UTF-8 file at every second position;
        // the order in the pair decides which positions. Repeated 200 times, they must neither
        // make the file read as UTF-16 nor be lost.
        for (const QString& pair : {QStringLiteral("x\u0000"), QStringLiteral("\u0000x")}) {
            QTest::addRow("UTF-8, value of zero characters at %s bytes",
                          pair.startsWith(u'x') ? "odd" : "even")
                << QByteArray("[Settings]\nA=1\nKey=\n") << pair.repeated(200) << "1";
        }
        // The zero bytes of a binary part move with the length of the line
        // the write changes, here from the even bytes to the odd ones.
        QTest::newRow("binary part after the section")
            << QByteArray("[Settings]\nKey=\nA=1\n") + QByteArray("\0y", 2).repeated(300)
            << "changed"
            << "1";
        // A UTF-16LE file ends in a lone byte. Before and after the write, the dangling half unit
        // must read as U+FFFD at the end of A's value.
        QTest::newRow("UTF-16LE cut after half a unit")
            << utf16LeWithBom(QStringLiteral("[Settings]\r\nA=1")) + "\x41"
            << "v"
            << "1\uFFFD";
    }

    // Checks A first to confirm the file decodes as intended. It then writes through a second
    // object and checks through a third, so the results come from the bytes on disk.
    void rewriteKeepsTheEncoding()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QString, other);
        writeFile(before);
        QCOMPARE(TIniFile(FPath).ReadString(Section, QStringLiteral("A"), QString()), other);

        TIniFile(FPath).WriteString(Section, QStringLiteral("Key"), value);

        const TIniFile afresh(FPath);
        QCOMPARE(afresh.ReadString(Section, QStringLiteral("Key"), QString()), value);
        QCOMPARE(afresh.ReadString(Section, QStringLiteral("A"), QString()), other);
    }

    // Includes both ends of the int range, to check that WriteInteger stores them in a form
    // ReadInteger parses back.
    void writtenNumbersReadBack_data()
    {
        QTest::addColumn<int>("value");

        QTest::newRow("zero") << 0;
        QTest::newRow("nothing selected") << -1;
        QTest::newRow("largest") << 2147483647;
        QTest::newRow("smallest") << int(-2147483647 - 1);
    }

    // Starts with no file. WriteBool must store exactly 1 or 0, and ReadBool's default is the
    // opposite of the expected value, so the stored text has to decide.
    void writtenNumbersReadBack()
    {
        QFETCH(int, value);
        TIniFile ini(FPath);

        ini.WriteInteger(Section, QStringLiteral("Int"), value);
        ini.WriteBool(Section, QStringLiteral("Bool"), value != 0);

        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Int"), 12345), value);
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Bool"), QString()),
                 value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(ini.ReadBool(Section, QStringLiteral("Bool"), value == 0), value != 0);
    }

    // digits uses '.' as a placeholder; the test swaps in the decimal point of the system locale,
    // so the row holds under any locale.
    void writeFloatUsesTheUsersDecimalSeparator_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("digits"); // with "." where the separator goes

        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("fraction") << 10.5 << QStringLiteral("10.5");
        QTest::newRow("no group separator") << 12345.25 << QStringLiteral("12345.25");
    }

    // The stored text must use the system decimal point and no group separator. ReadFloat accepts
    // both separators, so the value reads back either way.
    void writeFloatUsesTheUsersDecimalSeparator()
    {
        QFETCH(double, value);
        QFETCH(QString, digits);
        TIniFile ini(FPath);

        ini.WriteFloat(Section, QStringLiteral("Size"), value);

        const QString stored = ini.ReadString(Section, QStringLiteral("Size"), QString());
        QCOMPARE(stored, QString(digits).replace(u'.', QLocale::system().decimalPoint()));
        QCOMPARE(ini.ReadFloat(Section, QStringLiteral("Size"), -1), value);
    }

    void unwritableFileRaises_data()
    {
        QTest::addColumn<QString>("obstacle");

        // Both hold for root too, unlike missing permissions.
        QTest::newRow("the file is a folder") << QStringLiteral("folder");
        QTest::newRow("the folder is missing") << QStringLiteral("no folder");
    }

    void unwritableFileRaises()
    {
        QFETCH(QString, obstacle);
        // A folder at FPath, or FPath moved into a missing subfolder, makes every write fail.
        if (obstacle == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(FPath));
        else
            FPath = FDir->filePath(QStringLiteral("missing/test.ini"));

        TIniFile ini(FPath);
        QCOMPARE(thrownMessage<EIniFileException>(
                     [&] { ini.WriteString(Section, QStringLiteral("Key"), QStringLiteral("v")); }),
                 QStringLiteral("Unable to write to ") + FPath);
        // After the failed write, the object must not report the value as stored.
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Key"), QStringLiteral("default")),
                 QStringLiteral("default"));
    }

    // The 10000-character value goes past the size limit partway through the save. The original
    // bytes must remain, and no temporary may be left beside test.ini.
    void failedWriteLeavesTheFileAsItWas()
    {
#ifdef Q_OS_UNIX
        const QByteArray before("; keep me\n[Settings]\nA=1\n");
        writeFile(before);
        TIniFile ini(FPath);

        QString message;
        {
            // The limit object lives only in this block, so it is destroyed before the file is
            // inspected.
            const FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            message = thrownMessage<EIniFileException>(
                [&] { ini.WriteString(Section, QStringLiteral("Big"), QString(10000, u'z')); });
        }

        QCOMPARE(message, QStringLiteral("Unable to write to ") + FPath);
        QCOMPARE(fileBytes(), before);
        // Hidden is included so that a leftover temporary whose name starts with a dot is counted
        // too.
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("test.ini")});
#else
        QSKIP("needs a file size limit");
#endif
    }

    // Once an object has read the file, it keeps using those contents; a change on disk is only
    // seen by a new object.
    void readsTheFileOnce()
    {
        writeFile(iniWithKey("first"));
        const TIniFile ini(FPath);
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Key"), QString()),
                 QStringLiteral("first"));

        writeFile(iniWithKey("second"));

        QCOMPARE(ini.ReadString(Section, QStringLiteral("Key"), QString()),
                 QStringLiteral("first"));
        QCOMPARE(TIniFile(FPath).ReadString(Section, QStringLiteral("Key"), QString()),
                 QStringLiteral("second"));
    }

    void updateIsStoredOnCommit_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        const QByteArray nl = NewFileLineEnd;
        // For a new file, nothing exists on disk until the commit.
        QTest::newRow("new file") << NoFile << "[Settings]" + nl + "A=2" + nl + "B=3" + nl;
        QTest::newRow("existing file") << QByteArray("; top\n[Settings]\nA=1\n[Other]\nC=4\n")
                                       << QByteArray("; top\n[Settings]\nA=2\nB=3\n[Other]\nC=4\n");
    }

    // Between BeginUpdate and CommitUpdate, writes change only the object's copy: the disk stays
    // as it was, and a missing file stays missing, while reads already see the new values. The
    // commit then stores both keys at once and keeps the rest of the file as a single write would.
    void updateIsStoredOnCommit()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeFile(before);
        TIniFile ini(FPath);

        ini.BeginUpdate();
        ini.WriteString(Section, QStringLiteral("A"), QStringLiteral("2"));
        ini.WriteInteger(Section, QStringLiteral("B"), 3);

        QCOMPARE(fileBytes(), before.isNull() ? QByteArray() : before);
        QCOMPARE(QFileInfo::exists(FPath), !before.isNull());
        QCOMPARE(ini.ReadString(Section, QStringLiteral("A"), QString()), QStringLiteral("2"));
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("B"), -1), 3);

        ini.CommitUpdate();

        QCOMPARE(fileBytes(), after);
        // After the update, a write is stored at once again.
        ini.WriteString(Section, QStringLiteral("A"), QStringLiteral("5"));
        // A fresh object reads from disk, so this proves the write after the commit was stored at
        // once.
        QCOMPARE(TIniFile(FPath).ReadString(Section, QStringLiteral("A"), QString()),
                 QStringLiteral("5"));
    }

    // Destroying the object while an update is open discards the pending writes; nothing is stored
    // on destruction.
    void uncommittedUpdateIsNeverStored()
    {
        const QByteArray before("[Settings]\nA=1\n");
        writeFile(before);
        {
            TIniFile ini(FPath);
            ini.BeginUpdate();
            ini.WriteString(Section, QStringLiteral("A"), QStringLiteral("2"));
        }
        QCOMPARE(fileBytes(), before);
    }

    // A failed commit drops the pending writes as well: after the exception, reads see the old A
    // and no Big, and the disk shows no change and no leftover temporary.
    void failedCommitForgetsTheUpdate()
    {
#ifdef Q_OS_UNIX
        const QByteArray before("; keep me\n[Settings]\nA=1\n");
        writeFile(before);
        TIniFile ini(FPath);
        ini.BeginUpdate();
        ini.WriteString(Section, QStringLiteral("A"), QStringLiteral("2"));
        ini.WriteString(Section, QStringLiteral("Big"), QString(10000, u'z'));

        QString message;
        {
            const FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            message = thrownMessage<EIniFileException>([&] { ini.CommitUpdate(); });
        }

        QCOMPARE(message, QStringLiteral("Unable to write to ") + FPath);
        QCOMPARE(fileBytes(), before);
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("test.ini")});
        QCOMPARE(ini.ReadString(Section, QStringLiteral("A"), QString()), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Big"), QStringLiteral("none")),
                 QStringLiteral("none"));
#else
        QSKIP("needs a file size limit");
#endif
    }

    // Names that are no regular file, or one too large to be a settings file:
    // never read, never waited on, never replaced.
    void specialFileIsNeitherReadNorReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // as the warning gives it

        // reason is the word the single warning must contain.
        QTest::newRow("FIFO") << "fifo"
                              << "FIFO";
        QTest::newRow("link to a FIFO") << "link to fifo"
                                        << "FIFO";
        QTest::newRow("folder") << "folder"
                                << "folder";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                           << "device";
        // A sparse file of 4 GiB, a size past 32 bits, and a file one byte over MaxFileSize both
        // count as too large.
        QTest::newRow("sparse file of 4 GiB") << "4 GiB"
                                              << "larger than";
        QTest::newRow("one byte over the limit") << "over the limit"
                                                 << "larger than";
    }

    // Builds the obstacle that kind names at FPath. Reads must return their defaults, the write
    // must throw, exactly one warning must name the path and the reason, and the obstacle must be
    // unchanged afterwards.
    void specialFileIsNeitherReadNorReplaced()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString fifo = FDir->filePath(QStringLiteral("fifo"));
        const QByteArray fed = iniWithKey("from the FIFO");
        std::optional<TFifoFeeder> feeder;
        qint64 size = -1;
        if (kind.contains(QLatin1String("fifo"))) {
            // The FIFO is made under another name and then renamed or linked to FPath, so the row
            // gets either the FIFO itself or a symlink to it.
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (kind == QLatin1String("fifo"))
                QVERIFY(QFile::rename(fifo, FPath));
            else
                QVERIFY(QFile::link(fifo, FPath));
            feeder.emplace(FPath, fed);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(FPath));
        } else if (kind == QLatin1String("link to /dev/zero")) {
            if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
                QSKIP("no /dev/zero here");
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), FPath));
        } else {
            // 4 GiB is 4 << 30 bytes. resize pads the file with zero bytes, and on Unix file
            // systems that support sparse files the padding takes no disk space. MaxFileSize + 1
            // is the smallest size that must be refused; fileAtTheSizeLimitIsRead checks the other
            // side.
            size = kind == QLatin1String("4 GiB") ? qint64(4) << 30 : TIniFile::MaxFileSize + 1;
            writeFile(iniWithKey("from the large file"));
            QVERIFY(QFile(FPath).resize(size));
        }
        const QFileInfo before(FPath);

        TIniFile ini(FPath);
        // The capture starts after the object is constructed, so only warnings from the reads and
        // the write below are counted.
        TWarningCapture capture;
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Key"), QStringLiteral("default")),
                 QStringLiteral("default"));
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Number"), 7), 7);
        QCOMPARE(thrownMessage<EIniFileException>(
                     [&] { ini.WriteString(Section, QStringLiteral("Key"), QStringLiteral("v")); }),
                 QStringLiteral("Unable to write to ") + FPath);

        QVERIFY(!capture.Warnings.isEmpty());
        QVERIFY2(capture.Warnings.front().contains(FPath), qPrintable(capture.Warnings.front()));
        QVERIFY2(capture.Warnings.front().contains(reason), qPrintable(capture.Warnings.front()));
        // One warning in all for two reads and a write, not one per access.
        QCOMPARE(capture.Warnings.size(), 1);
        const QFileInfo after(FPath);
        // Links still lead to the same target, a folder is still a folder, and a large file keeps
        // its size.
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.size(), before.size());
        // lstat does not follow links, so it confirms that the FIFO at FPath was not replaced by a
        // regular file.
        if (kind == QLatin1String("fifo")) {
            struct stat status = {};
            QCOMPARE(::lstat(QFile::encodeName(FPath).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        }
#else
        QSKIP("FIFOs, devices and sparse files are Unix things");
#endif
    }

    // A file of exactly MaxFileSize bytes, zero-padded after the key, is still read and raises no
    // warning.
    void fileAtTheSizeLimitIsRead()
    {
        writeFile(iniWithKey("v"));
        QVERIFY(QFile(FPath).resize(TIniFile::MaxFileSize));
        TWarningCapture capture;

        QCOMPARE(TIniFile(FPath).ReadString(Section, QStringLiteral("Key"), QString()),
                 QStringLiteral("v"));
        QCOMPARE(capture.Warnings, QStringList());
    }

    // Only a regular file named after test.ini with the fixed marker, eight lower-case letters or
    // digits and .tmp, older than StaleTemporarySeconds, is removed. Near misses in name, kind or
    // age must stay.
    void staleTemporariesAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("age"); // seconds since it was last written
        QTest::addColumn<bool>("removed");

        const QString ours = QStringLiteral("test.ini.swirlmond-0a1b2c3d.tmp");
        // Sixty seconds past the age, so slow test runs cannot make the file look fresh.
        const int stale = StaleTemporarySeconds + 60;
        QTest::newRow("ours, stale") << ours << "file" << stale << true;
        QTest::newRow("ours, just written") << ours << "file" << 0 << false;
        // Twenty seconds below the age: not stale yet, so it must stay.
        QTest::newRow("ours, written within the age")
            << ours << "file" << StaleTemporarySeconds - 20 << false;
        QTest::newRow("another file's") << "other.ini.swirlmond-0a1b2c3d.tmp"
                                        << "file" << stale << false;
        QTest::newRow("random part too short") << "test.ini.swirlmond-0a1b2c3.tmp"
                                               << "file" << stale << false;
        QTest::newRow("random part too long") << "test.ini.swirlmond-0a1b2c3d4.tmp"
                                              << "file" << stale << false;
        QTest::newRow("upper-case random part") << "test.ini.swirlmond-0A1B2C3D.tmp"
                                                << "file" << stale << false;
        QTest::newRow("QSaveFile's pattern") << "test.ini.Ab12Cd"
                                             << "file" << stale << false;
        QTest::newRow("more after the suffix") << ours + ".bak"
                                               << "file" << stale << false;
        QTest::newRow("more before the name") << "old." + ours << "file" << stale << false;
        // A folder or a link with a matching name is never removed.
        QTest::newRow("a folder of our pattern") << ours << "folder" << stale << false;
#ifdef Q_OS_UNIX
        QTest::newRow("a link of our pattern") << ours << "link" << stale << false;
#endif
    }

    // Creates the candidate with a chosen modification time, then makes one write to test.ini, at
    // which point stale temporaries are expected to be removed.
    void staleTemporariesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, age);
        QFETCH(bool, removed);
        writeFile(iniWithKey("1"));
        const QString path = FDir->filePath(name);
        const QString elsewhere = FDir->filePath(QStringLiteral("elsewhere"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            // For a link, the file is written at elsewhere and linked afterwards, so the target
            // carries the age.
            QFile file(kind == QLatin1String("link") ? elsewhere : path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("[Settings]\nKey=0\n"), 17);
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age),
                                     QFileDevice::FileModificationTime));
        }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, path));

        TIniFile(FPath).WriteString(Section, QStringLiteral("Key"), QStringLiteral("2"));

        // exists follows links, so isSymLink also counts a link whose target might be gone.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        // Where a link of our pattern leads is never touched.
        if (kind == QLatin1String("link"))
            QVERIFY(QFileInfo::exists(elsewhere));
        QCOMPARE(TIniFile(FPath).ReadString(Section, QStringLiteral("Key"), QString()),
                 QStringLiteral("2"));
    }

    // A child process saves under a 4096-byte file size limit and is killed partway through
    // writing its copy. The parent checks that test.ini is unchanged and that one temporary of the
    // pattern remains. The temporary must survive while fresh and be removed once backdated.
    void killedSaveLeavesOnlyATemporaryThatALaterSaveRemoves()
    {
#ifdef Q_OS_UNIX
        const QByteArray before = iniWithKey("1");
        writeFile(before);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Killed by SIGXFSZ in the middle of writing its copy.
            rlimit limit = {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, and SIGXFSZ is reset to its default action, which
            // ends the process when it writes past the limit instead of letting the write fail.
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
            // If the write returned in any way, _exit(0) makes WIFSIGNALED fail the test; _exit
            // also skips exit handlers inherited from the parent.
            try {
                TIniFile(FPath).WriteString(Section, QStringLiteral("Key"), QString(65536, u'z'));
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The child must have died of SIGXFSZ, which proves the limit was reached mid-write.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGXFSZ);

        QCOMPARE(fileBytes(), before);
        const QRegularExpression ours(QRegularExpression::anchoredPattern(
            QStringLiteral("test\\.ini\\.swirlmond-[0-9a-z]{8}\\.tmp")));
        QStringList left = QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("test.ini"));
        QCOMPARE(left.size(), 1);
        QVERIFY2(ours.match(left.front()).hasMatch(), qPrintable(left.front()));
        const QString temporary = FDir->filePath(left.front());

        // Moments later its writer might still be at work.
        TIniFile(FPath).WriteString(Section, QStringLiteral("Key"), QStringLiteral("2"));
        // The temporary is still fresh, so this save must leave it in place.
        QVERIFY(QFileInfo::exists(temporary));

        {
            // Backdates the temporary one second past StaleTemporarySeconds, so the next save
            // counts it as stale.
            QFile file(temporary);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(
                QDateTime::currentDateTimeUtc().addSecs(-qint64(StaleTemporarySeconds) - 1),
                QFileDevice::FileModificationTime));
        }
        TIniFile(FPath).WriteString(Section, QStringLiteral("Key"), QStringLiteral("3"));

        // Only test.ini is left, and it holds the last value.
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("test.ini")});
        QCOMPARE(fileBytes(), iniWithKey("3"));
#else
        QSKIP("needs fork and a file size limit");
#endif
    }

    // A writable file in a folder that takes no new file, such as a managed
    // profile: written in place, as the Windows profile functions do.
    void fileInAFolderThatTakesNoNewFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("sizeLimit");    // 0 for none
        QTest::addColumn<QByteArray>("after"); // null: the write fails

        // With the folder closed to new files, the existing file is rewritten in place and keeps
        // its comment and encoding.
        QTest::newRow("rewritten in place") << QByteArray("; keep\n[Settings]\nA=1\n") << 0
                                            << QByteArray("; keep\n[Settings]\nA=1\nKey=value\n");
        QTest::newRow("UTF-16LE rewritten in place")
            << utf16LeWithBom(QStringLiteral("[Settings]\r\n")) << 0
            << utf16LeWithBom(QStringLiteral("[Settings]\r\nKey=value\r\n"));
        // A missing file cannot be created in such a folder, so the write must throw.
        QTest::newRow("missing file cannot be made") << NoFile << 0 << QByteArray();
        // An 8-byte size limit cuts the in-place rewrite short, and the short write must come out
        // as an exception.
        QTest::newRow("short write is reported")
            << QByteArray("[Settings]\nA=1\n") << 8 << QByteArray();
    }

    void fileInAFolderThatTakesNoNewFile()
    {
#ifdef Q_OS_LINUX
        QFETCH(QByteArray, before);
        QFETCH(int, sizeLimit);
        QFETCH(QByteArray, after);
        writeFile(before);
        TIniFile ini(FPath);
        // Read before the folder is closed, as a dialog would have.
        QCOMPARE(ini.ReadString(Section, QStringLiteral("A"), QString()),
                 before.contains("A=1") ? QStringLiteral("1") : QString());
        // Skips the test where the folder cannot be made immutable, for example without the needed
        // privilege.
        const TImmutableFolder folder(FDir->path());
        if (!folder.active())
            QSKIP(qPrintable(QStringLiteral("cannot mark a folder immutable here: ") +
                             folder.problem()));
        // Confirms that the folder really refuses new files before the write is tried.
        QVERIFY(!QFile(FDir->filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly));

        QString message;
        {
            // A limit is set only for rows with sizeLimit above 0.
            std::optional<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit.emplace(rlim_t(sizeLimit));
            message = thrownMessage<EIniFileException>(
                [&] { ini.WriteString(Section, QStringLiteral("Key"), QStringLiteral("value")); });
        }

        if (after.isNull()) {
            QCOMPARE(message, QStringLiteral("Unable to write to ") + FPath);
        } else {
            // The row's write must succeed; thrownMessage gives this text when the call returns
            // without throwing.
            QCOMPARE(message, QStringLiteral("(nothing thrown)"));
            QCOMPARE(fileBytes(), after);
        }
        // A missing file stays missing, and no temporary or other new entry appears in the folder.
        QCOMPARE(QFileInfo::exists(FPath), !before.isNull());
        QStringList expected;
        if (!before.isNull())
            expected.append(QStringLiteral("test.ini"));
        QCOMPARE(
            QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            expected);
#else
        QSKIP("needs the immutable flag of Linux file systems");
#endif
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
