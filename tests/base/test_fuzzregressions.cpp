/*
 * Runs the line-break stripping check on each input path the data rows supply and fails any row
 * that gets findings, printing them one per line. A separate test checks that the striplinebreaks
 * corpus folder is not empty.
 */
#include "fuzz/TextChecks.h"

#include <QTest>

#include "support/FuzzReplay.h"

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void seedsAreThere()
    {
        QVERIFY(!QDir(FuzzInputFolder(QStringLiteral("corpus"), QStringLiteral("striplinebreaks")))
                     .isEmpty());
    }

    void stripLineBreaks_data() { AddFuzzInputRows({QStringLiteral("striplinebreaks")}); }

    void stripLineBreaks()
    {
        QFETCH(QString, path);
        const QStringList findings = FuzzText::CheckStripLineBreaks(FuzzInput(path));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "test_fuzzregressions.moc"
