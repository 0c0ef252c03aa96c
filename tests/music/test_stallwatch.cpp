#include "music/StallWatch.h"

#include <QTest>

#include <utility>

namespace {

constexpr qint64 LimitMs = 4000;

} // namespace

class TestStallWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stalled_data();
    void stalled();
};

// Each event is "start TIME POSITION" or "observe TIME POSITION", in
// milliseconds; the watch is then asked at askMs.
void TestStallWatch::stalled_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<qint64>("askMs");
    QTest::addColumn<bool>("stalled");

    QTest::newRow("never started") << QStringList{} << qint64(100000) << false;
    QTest::newRow("observed but never started")
        << QStringList{"observe 0 0", "observe 100 100"} << qint64(100000) << false;
    QTest::newRow("just started") << QStringList{"start 1000 0"} << qint64(1000) << false;
    QTest::newRow("not moved, at the limit")
        << QStringList{"start 1000 0"} << 1000 + LimitMs << false;
    QTest::newRow("not moved, past the limit")
        << QStringList{"start 1000 0"} << 1000 + LimitMs + 1 << true;
    QTest::newRow("moving") << QStringList{"start 0 0", "observe 3000 2900", "observe 6000 5900"}
                            << qint64(9000) << false;
    QTest::newRow("stopped moving")
        << QStringList{"start 0 0", "observe 3000 14", "observe 6000 14", "observe 9000 14"}
        << 3000 + LimitMs + 1 << true;
    QTest::newRow("same position reported again is no movement")
        << QStringList{"start 0 500", "observe 3000 500"} << LimitMs + 1 << true;
    QTest::newRow("rewind is movement")
        << QStringList{"start 0 500", "observe 3000 0"} << LimitMs + 1 << false;
    QTest::newRow("restart resets the watch")
        << QStringList{"start 0 0", "start 10000 0"} << 10000 + LimitMs << false;
    QTest::newRow("restart at the stalled position still counts from the restart")
        << QStringList{"start 0 14", "start 10000 14"} << 10000 + LimitMs + 1 << true;
}

void TestStallWatch::stalled()
{
    QFETCH(QStringList, events);
    QFETCH(qint64, askMs);
    QFETCH(bool, stalled);

    TStallWatch watch(LimitMs);
    for (const QString& event : std::as_const(events)) {
        const QStringList parts = event.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        const qint64 time = parts.at(1).toLongLong();
        const qint64 position = parts.at(2).toLongLong();
        if (parts.at(0) == QLatin1String("start"))
            watch.start(time, position);
        else if (parts.at(0) == QLatin1String("observe"))
            watch.observe(time, position);
        else
            QFAIL(qPrintable(QStringLiteral("unknown event: ") + event));
    }
    QCOMPARE(watch.stalled(askMs), stalled);
}

QTEST_GUILESS_MAIN(TestStallWatch)
#include "test_stallwatch.moc"
