// Renders the scene window as it looks after a number of frames and writes
// it to a PNG file, so a change to the picture can be looked at without a
// screen: render_frame OUT.png [WIDTH HEIGHT FRAMES [settings-folder]]
//
// The settings come from the usual settings file (LOCALAPPDATA, or the
// folder given as the fifth argument).

#include "base/AppSettings.h"
#include "scene/Unit_Main.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include "base/AppError.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 5)
        qputenv("LOCALAPPDATA", argv[5]);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_frame OUT.png [WIDTH HEIGHT FRAMES [folder]]\n");
        return 2;
    }
    const int width = argc > 3 ? std::atoi(argv[2]) : 1920;
    const int height = argc > 3 ? std::atoi(argv[3]) : 1080;
    const int frames = argc > 4 ? std::atoi(argv[4]) : 60;
    if (width <= 0 || height <= 0 || frames < 0) {
        std::fprintf(stderr, "the size must be positive and the frames not negative\n");
        return 2;
    }
    QImage shot;
    try {
        TForm_Main form(nullptr, QSize(width, height));
        form.animationTimer()->stop();
        for (int i = 0; i < frames; ++i)
            form.Timer_AnimationTimer();
        shot = form.grab().toImage();
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
