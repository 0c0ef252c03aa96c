#include "base/Application.h"
#include "i18n/Zovududerudavo.h"
#include "scene/BackgroundColors.h"
#include "scene/ImageView.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr int SwitchedLanguage = 5; // German, in the settings dialog's order

// The background colour list as the settings dialog's picker offers it, but
// handing out its colours in a fixed order, so that two windows cycling
// side by side take the same colours.
class TColorsInTurn final : public TColorPickerList
{
public:
    int ColorCount() const override { return BackgroundColorCount; }
    QRgb SelectColor(int) override
    {
        FNext = (FNext + 37) % (BackgroundColorCount - 1);
        return BackgroundColorList()[std::size_t(FNext)].Color;
    }

private:
    int FNext = 0;
};

// Counts how much of a control is painted.
class TPaintWatch final : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                Area += qint64(r.width()) * r.height();
        }
        return false;
    }
    qint64 Area = 0;
};

// A shown scene window with its timers stopped: the test runs its frames.
struct TShownWindow
{
    explicit TShownWindow(bool fullRedraw, const quint32& clock)
    {
        Form = std::make_unique<TForm_Main>();
        Form->setTickSource([&clock] { return clock; });
        Form->SetColorPicker(&Colors);
        Form->setFullRedraw(fullRedraw);
        Form->animationTimer()->stop();
        Form->fillColorTimer()->stop();
        Form->musicTimer()->stop();
        Form->image1()->installEventFilter(&Watch);
        Form->show();
    }

    // The picture the window system would show: the window's backing store.
    const QImage* Picture() const
    {
        QBackingStore* store = Form->backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                               : nullptr;
    }

    void Key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(Form.get(), &press);
    }

    void Hover(bool enter)
    {
        QEvent event(enter ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(Form->image1(), &event);
    }

    TColorsInTurn Colors;
    TPaintWatch Watch;
    std::unique_ptr<TForm_Main> Form;
};

bool samePictures(const QImage& a, const QImage& b, QString* where)
{
    if (a.size() != b.size() || a.format() != b.format()) {
        *where = QStringLiteral("size or format");
        return false;
    }
    const auto bytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                *where = QStringLiteral("(%1, %2): %3 against %4")
                             .arg(x)
                             .arg(y)
                             .arg(a.pixel(x, y), 8, 16)
                             .arg(b.pixel(x, y), 8, 16);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestSceneWindowFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownPartlyMatchesShownWhole();
};

// Two scene windows side by side, one painting and sending to the screen
// only what changed, the other everything in every frame: through each
// marquee direction, a caption change, the hover fade, the colour cycling,
// a pause and a still picture with their resumes, settings applied, a
// language switch and the figure's reversals, the pictures the two windows
// show are identical pixel for pixel after every frame.
void TestSceneWindowFrames::shownPartlyMatchesShownWhole()
{
    TTestEnvironment env;
    quint32 clock = 100000;
    TShownWindow partial(false, clock);
    TShownWindow whole(true, clock);
    QVERIFY(QTest::qWaitForWindowExposed(partial.Form.get()));
    QVERIFY(QTest::qWaitForWindowExposed(whole.Form.get()));
    const std::array<TShownWindow*, 2> windows = {&partial, &whole};
    const auto both = [&](auto&& step) {
        for (TShownWindow* w : windows)
            step(*w);
    };
    // A resume starts the window's timers again; the test keeps running the
    // frames itself, so that both windows take the same ones.
    const auto key = [&](int k, const char* text) {
        clock += 1000;
        both([&](TShownWindow& w) {
            w.Key(k, QString::fromLatin1(text));
            w.Form->animationTimer()->stop();
            w.Form->fillColorTimer()->stop();
        });
    };
    const auto apply = [&] { both([](TShownWindow& w) { w.Form->ApplySettingsNow(); }); };

    // The marquee on, and a turning step that reverses the figure every 190
    // frames.
    AppSettings.Animation = true;
    AppSettings.Duilian = true;
    AppSettings.Jingwen = true;
    AppSettings.LED = true;
    AppSettings.LEDStyle = lsLeftToRight;
    AppSettings.Title = QStringLiteral("Swirlmond \u592A\u6781 yin and yang");
    AppSettings.TaijiStep = 0.3;
    apply();

    const int frames = 2000;
    int reversals = 0;
    TRotateDir direction = partial.Form->scene().Turn().FMoveDirection;
    for (int frame = 0; frame < frames; ++frame) {
        switch (frame) {
        case 150:
        case 700:
            both([](TShownWindow& w) { w.Hover(true); });
            break;
        case 250:
        case 900:
            both([](TShownWindow& w) { w.Hover(false); });
            break;
        case 300:
            AppSettings.LEDStyle = lsRightToLeft;
            apply();
            break;
        case 400:
        case 430:
            key(Qt::Key_1, "1"); // pause with the frame kept, then resume
            break;
        case 600:
            AppSettings.LEDStyle = lsBottomToTop;
            apply();
            break;
        case 800:
            AppSettings.Title = QStringLiteral("\u300A\u592A\u6781\u300B");
            break;
        case 1000:
            AppSettings.LED = false; // a still caption from here on
            apply();
            break;
        case 1100:
        case 1130:
            key(Qt::Key_9, "9"); // the still picture, then resume
            break;
        case 1200:
            AppSettings.FixedStyle = true;
            AppSettings.TaijiStyle = 2;
            AppSettings.Duilian = false;
            AppSettings.AutoChangeFillColor = true;
            AppSettings.FillColor = 0xFF204060;
            apply();
            break;
        case 1300:
            AppSettings.Duilian = true;
            AppSettings.Jingwen = false;
            AppSettings.AutoChangeFillColor = false;
            AppSettings.LED = true;
            AppSettings.LEDStyle = lsRightToLeft;
            apply();
            break;
        case 1400:
            SwitchLanguage(SwitchedLanguage);
            both([](TShownWindow& w) { w.Form->LocalizeDlg(); });
            break;
        case 1500:
            AppSettings.Animation = false;
            break;
        case 1600:
            AppSettings.Animation = true;
            break;
        default:
            break;
        }
        if (frame % 97 == 40)
            both([](TShownWindow& w) { w.Form->Timer_AutoChangeFillColorTimer(); });
        both([](TShownWindow& w) { w.Form->Timer_AnimationTimer(); });
        QCoreApplication::sendPostedEvents();

        if (partial.Form->scene().Turn().FMoveDirection != direction) {
            direction = partial.Form->scene().Turn().FMoveDirection;
            ++reversals;
        }
        const QImage* a = partial.Picture();
        const QImage* b = whole.Picture();
        QVERIFY(a && b);
        QString where;
        QVERIFY2(samePictures(*a, *b, &where),
                 qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(where)));
    }
    SwitchLanguage(LangEnglish);

    QVERIFY(reversals >= 2);
    // Both showed every frame they drew, and the one painting only what
    // changed painted far less.
    QCOMPARE(partial.Form->framesShown(), whole.Form->framesShown());
    QVERIFY(partial.Form->framesShown() > frames / 2);
    QVERIFY(partial.Watch.Area * 4 < whole.Watch.Area * 3);
}

QTEST_MAIN(TestSceneWindowFrames)
#include "test_scenewindowframes.moc"
