#include "scene/Unit_Main.h"

#include "base/Application.h"
#include "i18n/Zovududerudavo.h"
#include "music/QtMediaPlayer.h"
#include "scene/BackgroundColors.h"
#include "scene/ImageView.h"
#include "store/SettingsStore.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

TForm_Main* Form_Main = nullptr;

namespace {

constexpr int FrameIntervalMs = 10;
constexpr int FillColorIntervalMs = 3000;
constexpr int StartupGraceMs = 1000;
constexpr int MusicCheckIntervalMs = 500;
constexpr quint32 KeyRepeatGuardMs = 200;
constexpr double PointerTolerance = 5.0; // pixels a pointer may drift unnoticed
constexpr int MovesThatEndTheSaver = 2;
constexpr qreal HoverOpacity = 0.8;
constexpr QRgb InitialBackground = 0xFF000080;

QSize screenSize(const QScreen* screen)
{
    return screen ? screen->geometry().size()
                  : QSize(GeometryBeforeCreation, GeometryBeforeCreation);
}

Qt::WindowFlags sceneWindowFlags(TSceneWindowKind kind)
{
    switch (kind) {
    case TSceneWindowKind::Embedded:
        // The owner of the window it is in takes the input: none reaches this
        // window, which never has the focus. The root window has no window
        // manager between it and its children.
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
               Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint;
    case TSceneWindowKind::Ordinary:
        return Qt::Window;
    case TSceneWindowKind::FullScreen:
        break;
    }
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

} // namespace

TForm_Main::TForm_Main(QWidget* parent, QSize clientSize)
    : TForm_Main(TSceneWindowOptions{TSceneWindowKind::FullScreen, clientSize, nullptr, nullptr},
                 parent)
{
}

TForm_Main::TForm_Main(const TSceneWindowOptions& options, QWidget* parent)
    : QWidget(parent, sceneWindowFlags(options.Kind)), FKind(options.Kind), FLeader(options.Leader),
      FTickSource(Application::SystemTickCount)
{
    // The components first, as a designed form has them before it is created.
    Image1 = new TImageView(this);
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
    Image1->setPainter([this](QPainter& painter, const QRect& target, const QRegion& region,
                              qreal opacity) { paintImage1(painter, target, region, opacity); });
    const auto panel = [this] {
        auto* view = new TImageView(Image1);
        // Input over a panel is input to the scene.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        return view;
    };
    Image_Top = panel();
    Image_Bottom = panel();
    Image_Left = panel();
    Image_Right = panel();
    Label1 = new QLabel(Image_Bottom);
    Label1->setAlignment(Qt::AlignCenter);
    auto* bottomLayout = new QHBoxLayout(Image_Bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(Label1);
    Timer_Animation = new QTimer(this);
    Timer_Animation->setTimerType(Qt::PreciseTimer);
    Timer_AutoChangeFillColor = new QTimer(this);
    Timer_AutoChangeFillColor->setInterval(FillColorIntervalMs);
    Timer_ScreenSaverStartup = new QTimer(this);
    Timer_Music = new QTimer(this);
    Timer_Music->setInterval(MusicCheckIntervalMs);
    // One player for all screens: the first screen's window has it.
    if (!FLeader)
        MediaPlayer1 = new TQtMediaPlayer(this);
    connect(Timer_Animation, &QTimer::timeout, this, [this] { Timer_AnimationTimer(); });
    connect(Timer_AutoChangeFillColor, &QTimer::timeout, this,
            [this] { Timer_AutoChangeFillColorTimer(); });
    connect(Timer_ScreenSaverStartup, &QTimer::timeout, this,
            [this] { Timer_ScreenSaverStartupTimer(); });
    // Stopping the player may fail; like any handler's error, it is shown
    // rather than let through the event loop.
    connect(Timer_Music, &QTimer::timeout, this, [this] {
        // The error's message box runs its own event loop while this timer
        // goes on firing: one box at a time.
        if (FInMusicCheck)
            return;
        FInMusicCheck = true;
        Application::Guarded([this] { Timer_MusicTimer(); });
        FInMusicCheck = false;
    });
    setFocusPolicy(FKind == TSceneWindowKind::Embedded ? Qt::NoFocus : Qt::StrongFocus);
    setMouseTracking(true);

    QScreen* screen = options.Screen ? options.Screen : QGuiApplication::primaryScreen();
    if (FLeader)
        FLeader->FOtherScreens.push_back(this);
    FormCreate(options.ClientSize.isEmpty() ? screenSize(screen) : options.ClientSize, screen);
    if (!FLeader)
        Form_Main = this;
}

TForm_Main::~TForm_Main()
{
    if (Form_Main == this)
        Form_Main = nullptr;
    if (FLeader) {
        auto& others = FLeader->FOtherScreens;
        others.erase(std::remove(others.begin(), others.end(), this), others.end());
    }
    // Left on their own, the other screens' windows stand still.
    for (TForm_Main* other : FOtherScreens)
        other->FLeader = nullptr;
    reportShownFrames();
    FormDestroy();
    // The image controls show the scene's and the banner's bitmaps, which are
    // members and so go before QWidget's destructor would delete the controls.
    // Events the control sends while it is destroyed are no input any more.
    Image1->removeEventFilter(this);
    delete Image1;
    Image1 = nullptr;
}

void TForm_Main::FormCreate(QSize clientSize, QScreen* screen)
{
    LocalizeDlg();
    if (FKind == TSceneWindowKind::FullScreen) {
        // Full screen by our own geometry too, so the window covers the
        // screen even where no window manager honours the full-screen request.
        if (screen) {
            setScreen(screen);
            move(screen->geometry().topLeft());
        }
        resize(clientSize);
        setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
    } else {
        // An embedded window covers the window it is in.
        if (FKind == TSceneWindowKind::Embedded)
            move(0, 0);
        resize(clientSize);
    }
    Image1->setGeometry(QRect(QPoint(), clientSize));
    setBackgroundFill(InitialBackground);

    FGeometry = SceneGeometryFor(clientSize.width(), clientSize.height());
    // The process-wide values are the first screen's.
    if (!FLeader)
        SetSceneGeometry(FGeometry);

    FScreenSaverStartup = false;
    FMouseMoveCount = 0;
    FLastMousePos = QPointF(-1, -1);

    // The first screen's window has loaded the settings already.
    if (!FLeader) {
        Timer_ScreenSaverStartup->start(StartupGraceMs);
        AppSettings.TaijiStep = 0.05;
        LoadSettings();
    }
    setBackgroundFill(FLeader ? FLeader->FBackgroundFill : AppSettings.FillColor);
    ShowPanels();

    // The turn state and the banner caches start at their creation values
    // with the objects that hold them.
    // Drawn in the screen's device pixels, so edges and text stay sharp.
    FScene = std::make_unique<TScene>(FGeometry, devicePixelRatioF());
    setFullRedraw(qEnvironmentVariableIntValue("SWIRLMOND_FULL_REDRAW") != 0);
    UpdateTitlePanels();

    FIsAnimating = true;
    // The first screen's timers run the frames of every screen.
    if (FLeader)
        return;
    Timer_Animation->start(FrameIntervalMs);
    Timer_AutoChangeFillColor->start();
    Timer_Music->start();
}

void TForm_Main::FormDestroy()
{
    Timer_Music->stop();
    if (MediaPlayer1)
        MediaPlayer1->Stop();
}

void TForm_Main::LoadSettings()
{
    ::LoadSettings(AppSettings);
}

void TForm_Main::LocalizeDlg()
{
    setWindowTitle(CatalogueText(TxtProductTitle));
    Label1->setText(CatalogueText(TxtFooterLine));
    repaintAll();
    for (TForm_Main* other : FOtherScreens)
        other->LocalizeDlg();
}

void TForm_Main::setFullRedraw(bool fullRedraw)
{
    FFullRedraw = fullRedraw;
    if (FScene)
        FScene->SetFullRedraw(fullRedraw);
    repaintAll();
}

void TForm_Main::setTickSource(TickSource source)
{
    FTickSource = source ? std::move(source) : TickSource(Application::SystemTickCount);
}

void TForm_Main::setBackgroundFill(QRgb color)
{
    FBackgroundFill = color;
    repaintAll();
    for (TForm_Main* other : FOtherScreens)
        other->setBackgroundFill(color);
}

void TForm_Main::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Image1->setGeometry(rect());
    if (FKind != TSceneWindowKind::FullScreen && FScene &&
        size() != QSize(FGeometry.ClientW, FGeometry.ClientH))
        layOutAnew(size());
    layoutPanels();
    repaintAll();
}

// A window that is not full screen follows its size: the geometry, the
// buffer, the ring and the panels as for a new window of that size, with the
// figure's turn going on where it was.
void TForm_Main::layOutAnew(QSize size)
{
    FGeometry = SceneGeometryFor(size.width(), size.height());
    if (!FLeader)
        SetSceneGeometry(FGeometry);
    auto scene = std::make_unique<TScene>(FGeometry, devicePixelRatioF());
    scene->SetFullRedraw(FFullRedraw);
    scene->SetTurn(FScene->Turn());
    FScene = std::move(scene);
    layoutPanels();
    UpdateTitlePanels();
    if (!inputOwner().FIsAnimating)
        DrawStaticFrame();
}

// The banner and the couplet panels go together; the bottom strip has its own setting.
void TForm_Main::ShowPanels()
{
    // What the panels leave of the picture changes with them.
    repaintAll();
    Image_Top->setVisible(AppSettings.Duilian);
    Image_Left->setVisible(AppSettings.Duilian);
    Image_Right->setVisible(AppSettings.Duilian);
    Image_Bottom->setVisible(AppSettings.Jingwen);
    layoutPanels();
}

// Top and bottom span the width; the side panels fill the height between
// whichever of them are shown.
void TForm_Main::layoutPanels()
{
    const int w = Image1->width();
    const int h = Image1->height();
    const int top = Image_Top->isHidden() ? 0 : FGeometry.TopHeight;
    const int bottom = Image_Bottom->isHidden() ? 0 : FGeometry.BottomHeight;
    Image_Top->setGeometry(0, 0, w, FGeometry.TopHeight);
    Image_Bottom->setGeometry(0, h - FGeometry.BottomHeight, w, FGeometry.BottomHeight);
    Image_Left->setGeometry(0, top, FGeometry.SideWidth, h - top - bottom);
    Image_Right->setGeometry(w - FGeometry.SideWidth, top, FGeometry.SideWidth, h - top - bottom);
}

// Only the parts of the frame that changed are painted again and sent to the
// screen, unless the picture is stretched or everything changed.
void TForm_Main::showFrame()
{
    FFrameUnshown = true;
    const TFrameDamage& changed = FScene->Changed();
    const QImage& frame = FScene->Buffer();
    if (FFullRedraw || changed.All() || QSizeF(Image1->size()) != frame.deviceIndependentSize()) {
        repaintAll();
        return;
    }
    if (changed.Empty())
        return;
    // In the window's units, which a frame drawn at a device pixel ratio
    // above 1 covers with several pixels each.
    const qreal ratio = frame.devicePixelRatio();
    const QRegion rows = ratio == 1.0 ? changed.Region() : windowUnits(changed.Rects(), ratio);
    Image1->update(rows);
    if (FRepaintAll)
        return;
    // Frames drawn faster than they are painted add up; past a few of them,
    // the rows are painted whole.
    constexpr std::size_t MaxExact = 16384;
    FRepaintRows += rows;
    if (FRepaintExact.size() + changed.Exact().size() > MaxExact)
        FRepaintAll = true;
    else
        FRepaintExact.insert(FRepaintExact.end(), changed.Exact().begin(), changed.Exact().end());
}

// Everything of Image1 is painted again at its next paint, not only what
// the frames said they changed.
void TForm_Main::repaintAll()
{
    FRepaintAll = true;
    Image1->update();
}

// Where a panel paints a picture over Image1: there Image1 must paint all
// that it is asked to, or the panel's picture would be blended twice. The
// couplet panels and the bottom strip show no picture of their own.
QRegion TForm_Main::paintedOver() const
{
    QRegion over;
    if (!Image_Top->isHidden() && Image_Top->bitmap())
        over += Image_Top->geometry();
    if (!Image_Bottom->isHidden() && !Label1->isHidden())
        over += Label1->geometry().translated(Image_Bottom->pos());
    return over;
}

void TForm_Main::paintImage1(QPainter& painter, const QRect& target, const QRegion& region,
                             qreal opacity)
{
    // One frame may take more than one paint, when parts of it are painted
    // with the panels over them and parts without.
    if (FFrameUnshown) {
        FFrameUnshown = false;
        countShownFrame();
    }
    if (!FScene) {
        painter.fillRect(target, QColor::fromRgb(OpaqueBackground(FBackgroundFill)));
        return;
    }
    const QImage& frame = FScene->Buffer();
    // Stretched, or where the window system's pixels are not the frame's
    // (a platform that scales the window itself), the frame goes through the
    // painter, within the region the paint event clips it to.
    if (FFullRedraw || frame.deviceIndependentSize() != QSizeF(target.size()) ||
        painter.deviceTransform().m11() != frame.devicePixelRatio()) {
        FRepaintRows = QRegion();
        FRepaintExact.clear();
        FRepaintAll = false;
        ComposeFrame(painter, target, FBackgroundFill, frame, opacity);
        return;
    }
    // The region is in the control's coordinates, the frame's pixels start
    // at the target's corner. Where the rows the frames asked for are all
    // painted, the backing store holds the picture as shown before, so only
    // what changed in them is painted again; anything else of the region,
    // and what the panels paint over, is painted whole.
    const QPoint origin = target.topLeft();
    QRegion whole = region;
    if (!FRepaintAll && !FRepaintRows.isEmpty() && (FRepaintRows - region).isEmpty()) {
        ComposeFrameRects(painter, origin, FBackgroundFill, frame, opacity, FRepaintExact.data(),
                          FRepaintExact.size());
        whole = (region - FRepaintRows) + (region & paintedOver());
    }
    FRepaintRows = QRegion();
    FRepaintExact.clear();
    FRepaintAll = false;
    const QRegion inFrame = whole.translated(-origin);
    const qreal ratio = frame.devicePixelRatio();
    if (ratio == 1.0) {
        ComposeFrameRects(painter, origin, FBackgroundFill, frame, opacity, inFrame.begin(),
                          std::size_t(inFrame.rectCount()));
        return;
    }
    // The frame's pixels that show the region.
    FPaintPixels.clear();
    for (const QRect& r : inFrame)
        FPaintPixels.push_back(DevicePixelsOf(r, ratio));
    ComposeFrameRects(painter, origin, FBackgroundFill, frame, opacity, FPaintPixels.data(),
                      FPaintPixels.size());
}

QRegion TForm_Main::windowUnits(const std::vector<QRect>& framePixels, qreal ratio)
{
    QRegion units;
    for (const QRect& r : framePixels)
        units += LogicalRectCovering(r, ratio);
    return units;
}

void TForm_Main::countShownFrame()
{
    if (FFramesShown++ == 0)
        FSinceFirstFrame.start();
}

// Asked for by the measuring tools: how many frames reached the window, and
// over how long, counted from the first one.
void TForm_Main::reportShownFrames() const
{
    if (qEnvironmentVariableIntValue("SWIRLMOND_REPORT_FRAMES") == 0)
        return;
    const double seconds =
        FSinceFirstFrame.isValid() ? double(FSinceFirstFrame.nsecsElapsed()) / 1e9 : 0.0;
    std::fprintf(stderr, "frames shown: %lld in %.3f s\n", static_cast<long long>(FFramesShown),
                 seconds);
}

void TForm_Main::Timer_AnimationTimer()
{
    if (!FIsAnimating)
        return;
    AnimateFrame();
    for (TForm_Main* other : FOtherScreens)
        other->AnimateFrame();
}

void TForm_Main::AnimateFrame()
{
    FScene->AdvanceTurn(AppSettings);
    if (TitleRefreshDue())
        UpdateTitlePanels();
    FScene->DrawAnimatedFrame(AppSettings);
    showFrame();
}

void TForm_Main::DrawStaticFrame()
{
    FScene->DrawStaticFrame(AppSettings);
    UpdateTitlePanels();
    showFrame();
}

TBannerControl TForm_Main::bannerControl() const
{
    TBannerControl control;
    control.Visible = !Image_Top->isHidden();
    control.Width = Image_Top->width();
    control.Height = Image_Top->height();
    control.Scale = Image_Top->devicePixelRatioF();
    return control;
}

bool TForm_Main::TitleRefreshDue() const
{
    return FBanner.TitleRefreshDue(AppSettings, bannerControl());
}

void TForm_Main::UpdateTitlePanels()
{
    FBanner.UpdateTitlePanels(AppSettings, bannerControl());
    if (FFullRedraw)
        Image_Top->setBitmap(&FBanner.Bitmap());
    else
        Image_Top->showBitmapChange(&FBanner.Bitmap(), FBanner.ChangedPixels());
}

void TForm_Main::Timer_AutoChangeFillColorTimer()
{
    if (AppSettings.AutoChangeFillColor) {
        setBackgroundFill(AppSettings.FillColor);
        return;
    }
    // The transparent last entry is never drawn.
    if (FColorPicker && FColorPicker->ColorCount() > 1) {
        const int k = int(QRandomGenerator::global()->bounded(FColorPicker->ColorCount() - 1));
        setBackgroundFill(FColorPicker->SelectColor(k));
        return;
    }
    const int k = int(QRandomGenerator::global()->bounded(BackgroundColorCount - 1));
    setBackgroundFill(BackgroundColorList()[std::size_t(k)].Color);
}

void TForm_Main::Timer_ScreenSaverStartupTimer()
{
    Timer_ScreenSaverStartup->stop();
    FScreenSaverStartup = false;
}

void TForm_Main::Timer_MusicTimer()
{
    UpdateMusic();
}

void TForm_Main::UpdateMusic()
{
    if (MediaPlayer1)
        FBackgroundMusic.UpdateMusic(*MediaPlayer1, AppSettings.MusicOn, AppSettings.MusicFile);
}

void TForm_Main::ApplySettingsNow()
{
    ShowPanels();
    UpdateTitlePanels();
    for (TForm_Main* other : FOtherScreens) {
        other->ShowPanels();
        other->UpdateTitlePanels();
    }
    Timer_AutoChangeFillColorTimer();
    if (!FIsAnimating)
        drawStaticFrames();
    UpdateMusic();
}

void TForm_Main::drawStaticFrames()
{
    DrawStaticFrame();
    for (TForm_Main* other : FOtherScreens)
        other->DrawStaticFrame();
}

void TForm_Main::ExitIfScreenSaver()
{
    if (AppSettings.Pingbao)
        Application::Terminate();
}

// Input on any screen counts as input on the first one, whose state it
// changes; in a window that is not full screen the input is not the scene's.
void TForm_Main::keyPressEvent(QKeyEvent* event)
{
    if (!takesInput()) {
        event->ignore();
        return;
    }
    Application::Guarded([&] { inputOwner().FormKeyDown(event->key(), event->text()); });
    event->accept();
}

void TForm_Main::FormKeyDown(int key, const QString& text)
{
    // Unsigned arithmetic keeps the guard right when the tick count wraps.
    const quint32 now = FTickSource();
    if (quint32(now - FLastKeyTime) < KeyRepeatGuardMs)
        return;
    FLastKeyTime = now;

    const QChar ch = text.isEmpty() ? QChar() : text.at(0);
    if (ch == QLatin1Char('1') || ch == QLatin1Char('9') || ch == QLatin1Char('8')) {
        const bool paused = TogglePause(ch != QLatin1Char('1'));
        // The animation stays paused after the dialog, which re-applies the settings itself.
        if (paused && ch == QLatin1Char('8') && FSettingsDialogOpener)
            FSettingsDialogOpener(*this);
    } else if (key == Qt::Key_Escape) {
        Application::Terminate();
    } else if (!FScreenSaverStartup) {
        ExitIfScreenSaver();
    }
}

bool TForm_Main::TogglePause(bool showStill)
{
    FIsAnimating = !FIsAnimating;
    if (FIsAnimating) {
        FScreenSaverStartup = false;
        Timer_Animation->start();
        Timer_AutoChangeFillColor->start();
        return false;
    }
    Timer_Animation->stop();
    Timer_AutoChangeFillColor->stop();
    Application::ProcessMessages();
    if (showStill)
        drawStaticFrames();
    FScreenSaverStartup = true;
    return true;
}

void TForm_Main::SetSettingsDialogOpener(SettingsDialogOpener opener)
{
    FSettingsDialogOpener = std::move(opener);
}

void TForm_Main::SetColorPicker(TColorPickerList* picker)
{
    FColorPicker = picker;
}

void TForm_Main::FormMouseMove(QPointF position)
{
    if (FScreenSaverStartup)
        return;
    if (FLastMousePos.x() < 0 && FLastMousePos.y() < 0) {
        FLastMousePos = position;
        return;
    }
    const QPointF d = position - FLastMousePos;
    if (std::hypot(d.x(), d.y()) > PointerTolerance) {
        ++FMouseMoveCount;
        FLastMousePos = position;
        if (FMouseMoveCount >= MovesThatEndTheSaver)
            ExitIfScreenSaver();
    }
}

void TForm_Main::PointerInput()
{
    if (!FScreenSaverStartup)
        ExitIfScreenSaver();
}

void TForm_Main::Image1MouseEnter()
{
    if (!takesInput() || inputOwner().FScreenSaverStartup)
        return;
    FRepaintAll = true; // the opacity changes all of the picture
    Image1->setOpacity(HoverOpacity);
    setCursor(Qt::PointingHandCursor);
}

void TForm_Main::Image1MouseLeave()
{
    if (!takesInput() || inputOwner().FScreenSaverStartup)
        return;
    FRepaintAll = true;
    Image1->setOpacity(1.0);
    unsetCursor();
}

// Pointer positions count on the screens' common desktop, so that a movement
// from one screen's window to another's is a movement too.
void TForm_Main::mouseMoveEvent(QMouseEvent* event)
{
    if (takesInput())
        inputOwner().FormMouseMove(event->globalPosition());
}

void TForm_Main::mousePressEvent(QMouseEvent*)
{
    if (takesInput())
        inputOwner().PointerInput();
}

void TForm_Main::mouseReleaseEvent(QMouseEvent*)
{
    if (takesInput())
        inputOwner().PointerInput();
}

void TForm_Main::mouseDoubleClickEvent(QMouseEvent*)
{
    if (takesInput())
        inputOwner().PointerInput();
}

void TForm_Main::wheelEvent(QWheelEvent*)
{
    if (takesInput())
        inputOwner().PointerInput();
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Image1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (takesInput())
            inputOwner().FormMouseMove(static_cast<QMouseEvent*>(event)->globalPosition());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (takesInput())
            inputOwner().PointerInput();
        return true;
    case QEvent::Enter:
        Image1MouseEnter();
        return false;
    case QEvent::Leave:
        Image1MouseLeave();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
