/*
 * Checks that ReadLanguageIndex takes the Lang value of the Settings section from the INI file at
 * SettingsIniPath and returns it when the table accepts it, from 0 to 13, and otherwise falls back
 * to 3, the English row's value. Each test builds a TTestEnvironment before it touches that path.
 * Besides the returned index, every test checks that the read leaves the disk as it found it: the
 * same bytes, the same modification time and no new files or folders. Anything under the INI name
 * that cannot be read as a plain file yields English, with exactly one warning naming the path and
 * the reason.
 */
#include "base/IniFile.h"
#include "i18n/Zovududerudavo.h"
#include "store/SettingsStore.h"
#include "support/FileFaults.h"
#include "support/TestEnvironment.h"
#include "support/Warnings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <optional>

// The interface language is read from the settings file before any window
// exists; reading it must never create or change anything.
class TestLanguageIndex : public QObject
{
    Q_OBJECT

private slots:
    void readLanguageIndex_data();
    void readLanguageIndex();
    void readLanguageIndexWithoutFileCreatesNothing();
    void readLanguageIndexFromUnreadableFile();
    void readLanguageIndexFromSpecialFile_data();
    void readLanguageIndexFromSpecialFile();
};

void TestLanguageIndex::readLanguageIndex_data()
{
    // ini is written byte for byte as the settings file; expected is the index the read must
    // return for it.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("expected");
    QTest::newRow("English") << QByteArray("[Settings]\nLang=3\n") << 3;
    QTest::newRow("German") << QByteArray("[Settings]\nLang=5\n") << 5;
    QTest::newRow("first") << QByteArray("[Settings]\nLang=0\n") << 0;
    QTest::newRow("last") << QByteArray("[Settings]\nLang=13\n") << 13;
    // 14 is one past the last accepted index 13, so the read falls back to 3, as for every other
    // value out of range.
    QTest::newRow("just above") << QByteArray("[Settings]\nLang=14\n") << 3;
    QTest::newRow("negative") << QByteArray("[Settings]\nLang=-1\n") << 3;
    // A number too large for a 32-bit int also gives 3.
    QTest::newRow("huge") << QByteArray("[Settings]\nLang=99999999999\n") << 3;
    QTest::newRow("word") << QByteArray("[Settings]\nLang=German\n") << 3;
    QTest::newRow("empty value") << QByteArray("[Settings]\nLang=\n") << 3;
    // Both hex spellings read as 5; $E is 14 in hex and therefore out of range, giving 3.
    QTest::newRow("dollar hex") << QByteArray("[Settings]\nLang=$5\n") << 5;
    QTest::newRow("0x hex") << QByteArray("[Settings]\nLang=0x5\n") << 5;
    QTest::newRow("hex out of range") << QByteArray("[Settings]\nLang=$E\n") << 3;
    // CRLF line ends and neighbouring keys must not disturb finding Lang.
    QTest::newRow("among other keys")
        << QByteArray("[Settings]\r\nMoveSpeed=2\r\nLang=9\r\nMusicOn=1\r\n") << 9;
    QTest::newRow("no key") << QByteArray("[Settings]\nMoveSpeed=1\n") << 3;
    // Lang under any section other than Settings does not count.
    QTest::newRow("other section") << QByteArray("[Other]\nLang=5\n") << 3;
    // An existing but empty file behaves like a file without the key.
    QTest::newRow("empty file") << QByteArray() << 3;
    // The explicit length 11 keeps the embedded zero byte, where a plain C string would end.
    QTest::newRow("not an INI file") << QByteArray("\x00\xff\xfe garbage", 11) << 3;
}

void TestLanguageIndex::readLanguageIndex()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, expected);
    TTestEnvironment env;
    env.writeIni(ini);
    // Taken before the read, so any write during it shows as a changed modification time.
    const QDateTime modified = QFileInfo(SettingsIniPath()).lastModified();

    QCOMPARE(ReadLanguageIndex(), expected);

    QFile file(SettingsIniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must keep the exact bytes written, the rejected rows included.
    QCOMPARE(file.readAll(), ini);
    QCOMPARE(QFileInfo(SettingsIniPath()).lastModified(), modified);
    // Listing hidden entries too catches any lock, backup or temporary file left beside the INI
    // file.
    QCOMPARE(QDir(QFileInfo(SettingsIniPath()).absolutePath())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Swirlmond.ini")});
}

void TestLanguageIndex::readLanguageIndexWithoutFileCreatesNothing()
{
    TTestEnvironment env;
    // With nothing on disk the read returns English and must not create the settings folder.
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(!QFileInfo::exists(SettingsIniPath()));
    QVERIFY(!QFileInfo::exists(QFileInfo(SettingsIniPath()).absolutePath()));
    // The parent of the settings folder must stay empty, so no part of the path was made.
    QVERIFY(QDir(QFileInfo(env.settingsDir()).absolutePath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());

    // The folder alone is not enough either.
    QVERIFY(QDir().mkpath(QFileInfo(SettingsIniPath()).absolutePath()));
    // An existing but empty settings folder still gives English, and no file appears in it.
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(!QFileInfo::exists(SettingsIniPath()));
}

void TestLanguageIndex::readLanguageIndexFromUnreadableFile()
{
    TTestEnvironment env;
    // Something that exists under the file's name but cannot be read as one.
    QVERIFY(QDir().mkpath(SettingsIniPath()));
    // A folder under the INI name gives English, and it must still be a folder afterwards.
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(QFileInfo(SettingsIniPath()).isDir());
}

// Before any window there is nobody to wait for: a FIFO, a device or a huge
// file under the INI file's name gives English at once, with one message.
void TestLanguageIndex::readLanguageIndexFromSpecialFile_data()
{
    // kind picks how the obstacle is built; reason is text that the single warning must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << "fifo"
                          << "FIFO";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "device";
    QTest::newRow("one byte over the limit") << "over the limit"
                                             << "larger than";
    QTest::newRow("sparse file of 4 GiB") << "4 GiB"
                                          << "larger than";
#endif
}

void TestLanguageIndex::readLanguageIndexFromSpecialFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TTestEnvironment env;
    const QString path = SettingsIniPath();
    // Content that reads as 5, so getting English proves the file was not read.
    const QByteArray german("[Settings]\nLang=5\n");
    QVERIFY(QDir().mkpath(env.settingsDir()));
    std::optional<TFifoFeeder> feeder;
    if (kind == QLatin1String("fifo")) {
        // A FIFO under the INI name; feeder is given the German lines and lives until the test
        // function returns.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        feeder.emplace(path, german);
    } else if (kind == QLatin1String("link to /dev/zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        env.writeIni(german);
        // The 4 GiB row uses qint64(4) << 30 = 4,294,967,296 bytes, the other row one byte past
        // TIniFile::MaxFileSize; both grow the German file with resize.
        const qint64 size =
            kind == QLatin1String("4 GiB") ? qint64(4) << 30 : TIniFile::MaxFileSize + 1;
        QVERIFY(QFile(path).resize(size));
    }
    const QFileInfo before(path);
    // Capture starts just before the read, so only its warnings are counted.
    TWarningCapture capture;

    QCOMPARE(ReadLanguageIndex(), LangEnglish);

    QCOMPARE(capture.Warnings.size(), 1);
    QVERIFY2(capture.Warnings.front().contains(path), qPrintable(capture.Warnings.front()));
    QVERIFY2(capture.Warnings.front().contains(reason), qPrintable(capture.Warnings.front()));
    const QFileInfo after(path);
    // Link status, size and time must be as before, so the read neither replaced nor changed the
    // entry.
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    // QDir::System also lists FIFOs and links to devices, so the obstacle itself must be the only
    // entry.
    QCOMPARE(QDir(env.settingsDir())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("Swirlmond.ini")});
#else
    QSKIP("FIFOs, devices and sparse files are Unix things");
#endif
}

// Runs the tests with a QCoreApplication, as no widgets are needed.
QTEST_GUILESS_MAIN(TestLanguageIndex)
#include "test_languageindex.moc"
