#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

// The inputs kept for the fuzz targets, replayed through the same checks the
// fuzzer runs: each target's seed corpus and the inputs it once failed on
// (fuzz/corpus/<target>/, fuzz/regressions/<target>/).

inline QString FuzzInputFolder(const QString& kind, const QString& target)
{
    return QStringLiteral(SWIRLMOND_FUZZ_DIR "/%1/%2").arg(kind, target);
}

// One row per kept input of each target, with the columns "target" (QString)
// and "path" (QString).
inline void AddFuzzInputRows(const QStringList& targets)
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    for (const QString& target : targets) {
        for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir folder(FuzzInputFolder(kind, target));
            for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
                const QString name = kind + u'/' + target + u'/' + file.fileName();
                QTest::newRow(qPrintable(name)) << target << file.filePath();
            }
        }
    }
}

inline QByteArray FuzzInput(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
