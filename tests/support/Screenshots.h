#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

// Saves a picture of the widget when SWIRLMOND_SCREENSHOTS names a folder.
inline void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SWIRLMOND_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}
