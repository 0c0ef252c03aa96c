/*
 * Replays every kept fuzz input through the banner check its target maps to. seedsAreThere
 * requires a non-empty corpus folder for each target, keptInputs_data adds a row for each kept
 * input, and keptInputs fails with the check's findings, one per line.
 */
#include "fuzz/BannerChecks.h"

#include <QTest>

#include "support/FuzzReplay.h"

#include <map>

namespace {

const std::map<QString, TFuzzCheck> Checks = {
    {QStringLiteral("fittitle"), FuzzBanner::CheckFitTitleToWidth},
    {QStringLiteral("mirrortitle"), FuzzBanner::CheckMirrorTitle},
};

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void seedsAreThere()
    {
        for (const auto& [target, check] : Checks)
            QVERIFY2(!QDir(FuzzInputFolder(QStringLiteral("corpus"), target)).isEmpty(),
                     qPrintable(target));
    }

    void keptInputs_data()
    {
        QStringList targets;
        for (const auto& [target, check] : Checks)
            targets << target;
        AddFuzzInputRows(targets);
    }

    void keptInputs()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        // std::map::at throws for a target missing from Checks.
        const QStringList findings = Checks.at(target)(FuzzInput(path));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "test_fuzzregressions.moc"
