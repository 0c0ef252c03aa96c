#include "i18n/Zovududerudavo.h"
#include "store/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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
};

void TestLanguageIndex::readLanguageIndex_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("expected");
    QTest::newRow("English") << QByteArray("[Settings]\nLang=3\n") << 3;
    QTest::newRow("German") << QByteArray("[Settings]\nLang=5\n") << 5;
    QTest::newRow("first") << QByteArray("[Settings]\nLang=0\n") << 0;
    QTest::newRow("last") << QByteArray("[Settings]\nLang=13\n") << 13;
    QTest::newRow("just above") << QByteArray("[Settings]\nLang=14\n") << 3;
    QTest::newRow("negative") << QByteArray("[Settings]\nLang=-1\n") << 3;
    QTest::newRow("huge") << QByteArray("[Settings]\nLang=99999999999\n") << 3;
    QTest::newRow("word") << QByteArray("[Settings]\nLang=German\n") << 3;
    QTest::newRow("empty value") << QByteArray("[Settings]\nLang=\n") << 3;
    QTest::newRow("dollar hex") << QByteArray("[Settings]\nLang=$5\n") << 5;
    QTest::newRow("0x hex") << QByteArray("[Settings]\nLang=0x5\n") << 5;
    QTest::newRow("hex out of range") << QByteArray("[Settings]\nLang=$E\n") << 3;
    QTest::newRow("among other keys")
        << QByteArray("[Settings]\r\nMoveSpeed=2\r\nLang=9\r\nMusicOn=1\r\n") << 9;
    QTest::newRow("no key") << QByteArray("[Settings]\nMoveSpeed=1\n") << 3;
    QTest::newRow("other section") << QByteArray("[Other]\nLang=5\n") << 3;
    QTest::newRow("empty file") << QByteArray() << 3;
    QTest::newRow("not an INI file") << QByteArray("\x00\xff\xfe garbage", 11) << 3;
}

void TestLanguageIndex::readLanguageIndex()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, expected);
    TTestEnvironment env;
    env.writeIni(ini);
    const QDateTime modified = QFileInfo(SettingsIniPath()).lastModified();

    QCOMPARE(ReadLanguageIndex(), expected);

    QFile file(SettingsIniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);
    QCOMPARE(QFileInfo(SettingsIniPath()).lastModified(), modified);
    QCOMPARE(QDir(QFileInfo(SettingsIniPath()).absolutePath())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Swirlmond.ini")});
}

void TestLanguageIndex::readLanguageIndexWithoutFileCreatesNothing()
{
    TTestEnvironment env;
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(!QFileInfo::exists(SettingsIniPath()));
    QVERIFY(!QFileInfo::exists(QFileInfo(SettingsIniPath()).absolutePath()));
    QVERIFY(QDir(QFileInfo(env.settingsDir()).absolutePath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());

    // The folder alone is not enough either.
    QVERIFY(QDir().mkpath(QFileInfo(SettingsIniPath()).absolutePath()));
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(!QFileInfo::exists(SettingsIniPath()));
}

void TestLanguageIndex::readLanguageIndexFromUnreadableFile()
{
    TTestEnvironment env;
    // Something that exists under the file's name but cannot be read as one.
    QVERIFY(QDir().mkpath(SettingsIniPath()));
    QCOMPARE(ReadLanguageIndex(), LangEnglish);
    QVERIFY(QFileInfo(SettingsIniPath()).isDir());
}

QTEST_GUILESS_MAIN(TestLanguageIndex)
#include "test_languageindex.moc"
