#pragma once

#include "music/BackgroundMusic.h"
#include "scene/Scene.h"
#include "scene/SceneGeometry.h"
#include "scene/TitleBanner.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScreen;
class QTimer;
class TImageView;
class TQtMediaPlayer;

// The list the background colour cycling draws from: the settings dialog's
// colour picker, which selects the drawn entry as it goes.
class TColorPickerList
{
public:
    virtual ~TColorPickerList() = default;
    virtual int ColorCount() const = 0;
    // Selects entry index and returns its colour.
    virtual QRgb SelectColor(int index) = 0;
};

class TForm_Main;

// Where a scene window shows the scene, and whose the input is there.
enum class TSceneWindowKind
{
    // Covers its screen and stays on top; keys and the pointer pause it, open
    // the settings and, in screen-saver mode, end the program.
    FullScreen,
    // A child window of another program's window, such as XScreenSaver's or
    // the system's preview; the input is that program's.
    Embedded,
    // An ordinary window of its own; it too leaves the input alone.
    Ordinary,
};

struct TSceneWindowOptions
{
    TSceneWindowKind Kind = TSceneWindowKind::FullScreen;
    // The size the scene is first laid out for; empty means the whole screen.
    QSize ClientSize;
    // The screen a full-screen window covers; null means the primary screen.
    QScreen* Screen = nullptr;
    // For the scene on a further screen: the first screen's window, whose
    // timers run this one's frames, whose input state and pause this one
    // shares, and which alone plays the music.
    TForm_Main* Leader = nullptr;
};

// The scene window: runs the frame loop, shows the frame with the panels over
// it, and, full screen, turns key and pointer input into pause, still
// picture, settings and quit. A full-screen window keeps the layout it was
// created with; an embedded or ordinary one lays the scene out anew for
// every size it is given.
class TForm_Main : public QWidget
{
    Q_OBJECT

public:
    // clientSize: the size the scene is laid out for; empty means the whole
    // screen the window opens on.
    explicit TForm_Main(QWidget* parent = nullptr, QSize clientSize = QSize());
    explicit TForm_Main(const TSceneWindowOptions& options, QWidget* parent = nullptr);
    ~TForm_Main() override;

    void ApplySettingsNow();
    void LocalizeDlg();

    // The settings dialog sits above the scene window, so start-up tells the
    // window how to open one: the "8" key calls this with the window as the
    // dialog's owner, and it returns when the modal dialog has closed.
    // Without it the key only pauses and shows the still picture.
    using SettingsDialogOpener = std::function<void(TForm_Main& owner)>;
    void SetSettingsDialogOpener(SettingsDialogOpener opener);

    // The start-up settings dialog's colour picker, which the colour cycling
    // draws from; without one it draws from the background colour list.
    void SetColorPicker(TColorPickerList* picker);

    // Where the key guard reads the time; tests install a clock they control.
    using TickSource = std::function<quint32()>;
    void setTickSource(TickSource source);

    // Whether every frame is drawn and shown whole, the plain way that
    // showing only what changed must match. Also set by the environment
    // variable SWIRLMOND_FULL_REDRAW=1, for measuring the difference.
    void setFullRedraw(bool fullRedraw);
    bool fullRedraw() const { return FFullRedraw; }

    // Read access for tests and tools.
    TSceneWindowKind kind() const { return FKind; }
    // The first screen's window, for the scene on a further screen.
    TForm_Main* leader() const { return FLeader; }
    // The further screens' windows, for the first screen's.
    const std::vector<TForm_Main*>& otherScreens() const { return FOtherScreens; }
    const TSceneGeometry& sceneGeometry() const { return FGeometry; }
    const TScene& scene() const { return *FScene; }
    TScene& scene() { return *FScene; }
    bool isAnimating() const { return FIsAnimating; }
    bool screenSaverStartup() const { return FScreenSaverStartup; }
    int mouseMoveCount() const { return FMouseMoveCount; }
    QRgb backgroundFill() const { return FBackgroundFill; }
    TImageView* image1() const { return Image1; }
    TImageView* imageTop() const { return Image_Top; }
    TImageView* imageBottom() const { return Image_Bottom; }
    TImageView* imageLeft() const { return Image_Left; }
    TImageView* imageRight() const { return Image_Right; }
    QLabel* footerLabel() const { return Label1; }
    const TTitleBanner& banner() const { return FBanner; }
    QTimer* animationTimer() const { return Timer_Animation; }
    QTimer* fillColorTimer() const { return Timer_AutoChangeFillColor; }
    QTimer* startupTimer() const { return Timer_ScreenSaverStartup; }
    QTimer* musicTimer() const { return Timer_Music; }
    TQtMediaPlayer* mediaPlayer1() const { return MediaPlayer1; }
    const TBackgroundMusic& backgroundMusic() const { return FBackgroundMusic; }
    // Frames drawn that the scene image has painted so far: pictures that
    // reached the window.
    qint64 framesShown() const { return FFramesShown; }

    // One animation frame, as the animation timer runs it.
    void Timer_AnimationTimer();
    void Timer_AutoChangeFillColorTimer();
    void Timer_ScreenSaverStartupTimer();
    void Timer_MusicTimer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(QSize clientSize, QScreen* screen);
    void FormDestroy();
    void LoadSettings();
    void AnimateFrame();
    void DrawStaticFrame();
    void ExitIfScreenSaver();
    void UpdateTitlePanels();
    bool TitleRefreshDue() const;
    TBannerControl bannerControl() const;
    void UpdateMusic();

    void FormKeyDown(int key, const QString& text);
    void FormMouseMove(QPointF position);
    void PointerInput(); // buttons, clicks and the wheel
    void Image1MouseEnter();
    void Image1MouseLeave();
    // Returns true when it paused.
    bool TogglePause(bool showStill);
    void ShowPanels();

    // The window whose input state counts: the first screen's.
    TForm_Main& inputOwner() { return FLeader ? *FLeader : *this; }
    bool takesInput() const { return FKind == TSceneWindowKind::FullScreen; }
    void layOutAnew(QSize size);
    void drawStaticFrames(); // on every screen

    void setBackgroundFill(QRgb color);
    void layoutPanels();
    void showFrame();
    void repaintAll();
    static QRegion windowUnits(const std::vector<QRect>& framePixels, qreal ratio);
    QRegion paintedOver() const;
    void paintImage1(QPainter& painter, const QRect& target, const QRegion& region, qreal opacity);
    void countShownFrame();
    void reportShownFrames() const;

    // Components.
    TImageView* Image1 = nullptr;
    TImageView* Image_Top = nullptr;
    TImageView* Image_Bottom = nullptr;
    TImageView* Image_Left = nullptr;
    TImageView* Image_Right = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer_Animation = nullptr;
    QTimer* Timer_AutoChangeFillColor = nullptr;
    QTimer* Timer_ScreenSaverStartup = nullptr;
    QTimer* Timer_Music = nullptr;
    TQtMediaPlayer* MediaPlayer1 = nullptr;

    TSceneWindowKind FKind = TSceneWindowKind::FullScreen;
    TForm_Main* FLeader = nullptr;
    std::vector<TForm_Main*> FOtherScreens;

    // Input state.
    bool FScreenSaverStartup = false;
    QPointF FLastMousePos{-1, -1};
    int FMouseMoveCount = 0;
    bool FIsAnimating = false;
    quint32 FLastKeyTime = 0;
    TickSource FTickSource;
    SettingsDialogOpener FSettingsDialogOpener;
    TColorPickerList* FColorPicker = nullptr;
    bool FInMusicCheck = false;

    TSceneGeometry FGeometry;
    bool FFullRedraw = false;
    QRgb FBackgroundFill = 0xFF000080;
    std::unique_ptr<TScene> FScene;
    TTitleBanner FBanner;
    TBackgroundMusic FBackgroundMusic;

    // Since Image1 last painted: the rows of the frame asked to be painted
    // again, and what in them changed; or that all of it is to be painted.
    QRegion FRepaintRows;
    std::vector<QRect> FRepaintExact;
    std::vector<QRect> FPaintPixels; // kept between paints, so they allocate nothing
    bool FRepaintAll = true;

    qint64 FFramesShown = 0;
    bool FFrameUnshown = false; // drawn but not painted yet
    QElapsedTimer FSinceFirstFrame;
};

// The scene window of this run; null in configure mode and after destruction.
extern TForm_Main* Form_Main;
