/*
 * Drives a TStallWatch through scripted timelines and checks its verdict at one asked time. Each
 * data row lists events as text; stalled() feeds them in order to setDuration, start or observe,
 * then compares stalled(askMs) with the expected flag. The rows pin the edges: a watch never
 * started reports no stall, the limit itself is not yet past it, a new start restarts the count,
 * any change of position, backwards too, is movement, and a known duration adds a quarter of what
 * was left to play.
 */
#include "music/StallWatch.h"

#include <QTest>

#include <utility>

namespace {

// Row times are built from this, so the limit edges shift with it: "not moved, past the limit"
// asks at 1000 + 4000 + 1 = 5001.
constexpr qint64 LimitMs = 4000;

} // namespace

class TestStallWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stalled_data();
    void stalled();
};

// Each event is "start TIME POSITION", "observe TIME POSITION" or
// "duration LENGTH", in milliseconds; the watch is then asked at askMs.
void TestStallWatch::stalled_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<qint64>("askMs");
    QTest::addColumn<bool>("stalled");

    // Observations alone (next row) do not start the watch either.
    QTest::newRow("never started") << QStringList{} << qint64(100000) << false;
    QTest::newRow("observed but never started")
        << QStringList{"observe 0 0", "observe 100 100"} << qint64(100000) << false;
    QTest::newRow("just started") << QStringList{"start 1000 0"} << qint64(1000) << false;
    // Asking exactly LimitMs after the start is no stall; one millisecond later is.
    QTest::newRow("not moved, at the limit")
        << QStringList{"start 1000 0"} << 1000 + LimitMs << false;
    QTest::newRow("not moved, past the limit")
        << QStringList{"start 1000 0"} << 1000 + LimitMs + 1 << true;
    QTest::newRow("moving") << QStringList{"start 0 0", "observe 3000 2900", "observe 6000 5900"}
                            << qint64(9000) << false;
    // The position last changed at 3000 (0 to 14), so the stall shows at 3000 + 4000 + 1 = 7001.
    QTest::newRow("stopped moving")
        << QStringList{"start 0 0", "observe 3000 14", "observe 6000 14", "observe 9000 14"}
        << 3000 + LimitMs + 1 << true;
    QTest::newRow("same position reported again is no movement")
        << QStringList{"start 0 500", "observe 3000 500"} << LimitMs + 1 << true;
    QTest::newRow("rewind is movement")
        << QStringList{"start 0 500", "observe 3000 0"} << LimitMs + 1 << false;
    // The second start counts from 10000, so 14000 is exactly at the limit.
    QTest::newRow("restart resets the watch")
        << QStringList{"start 0 0", "start 10000 0"} << 10000 + LimitMs << false;
    QTest::newRow("restart at the stalled position still counts from the restart")
        << QStringList{"start 0 14", "start 10000 14"} << 10000 + LimitMs + 1 << true;

    // A position that keeps changing without the track ever ending; seen
    // once: a 600 ms track still playing at 14 ms after 14 s. A track may
    // take a quarter longer than what was left of it, and the limit.
    const QStringList wandering = {"duration 600",   "start 0 0",       "observe 1000 14",
                                   "observe 2000 0", "observe 3000 14", "observe 4000 0",
                                   "observe 4500 14"};
    // The track started at 0 with 600 ms left, a quarter of that is 150, so the stall shows only
    // after 600 + 150 + 4000 = 4750, even though the position keeps changing.
    QTest::newRow("wandering, within the track and the limit")
        << wandering << 600 + 150 + LimitMs << false;
    QTest::newRow("wandering, past the track and the limit")
        << wandering << 600 + 150 + LimitMs + 1 << true;
    const QStringList partWay = {"duration 10000", "start 0 6000", "observe 3000 9000",
                                 "observe 8000 9900"};
    // Started at 6000 of 10000: 4000 left plus a quarter of it, 1000, plus the limit gives 9000,
    // and 9001 is stalled while the position still moves.
    QTest::newRow("started part way: what was left counts")
        << partWay << 4000 + 1000 + LimitMs + 1 << true;
    QTest::newRow("started part way, within what was left")
        << partWay << 4000 + 1000 + LimitMs << false;
    QTest::newRow("started past the end: the limit alone")
        << QStringList{"duration 600", "start 0 900", "observe 1000 14", "observe 3500 0"}
        << LimitMs + 1 << true;
    // A duration of 0 adds no track-length bound, so steady movement keeps it fresh.
    QTest::newRow("length not known: only the position counts")
        << QStringList{"duration 0", "start 0 0", "observe 3000 2900", "observe 6000 5900"}
        << qint64(9000) << false;
    QTest::newRow("length learnt after the start")
        << QStringList{"start 0 0", "observe 3000 2900", "duration 3000", "observe 6000 5900"}
        << 3000 + 750 + LimitMs + 1 << true;
}

void TestStallWatch::stalled()
{
    QFETCH(QStringList, events);
    QFETCH(qint64, askMs);
    QFETCH(bool, stalled);

    // A new watch for each row, so nothing carries over between rows.
    TStallWatch watch(LimitMs);
    for (const QString& event : std::as_const(events)) {
        const QStringList parts = event.split(QLatin1Char(' '));
        if (parts.at(0) == QLatin1String("duration")) {
            QCOMPARE(parts.size(), 2);
            watch.setDuration(parts.at(1).toLongLong());
            continue;
        }
        // A malformed event fails the row here instead of reading past the list; toLongLong gives
        // 0 for text that is no number.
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
