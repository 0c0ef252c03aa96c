// Writes the program's picture as PNG files in the layout of a desktop icon
// theme such as hicolor, one file per size:
//   write_icons OUTDIR SIZE...
// gives OUTDIR/<SIZE>x<SIZE>/apps/swirlmond.png for each SIZE. The build runs
// it, so the installed icons are drawn by the same code as the window icon.

#include "scene/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// Larger pictures are of no use as icons and only cost memory.
constexpr int LargestSize = 4096;

// The size named by an argument, or 0 when it names none.
int ParseSize(const char* argument)
{
    bool ok = false;
    const int size = QString::fromLocal8Bit(argument).toInt(&ok);
    return ok && size >= 1 && size <= LargestSize ? size : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: write_icons OUTDIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const int size = ParseSize(argv[i]);
        if (size == 0) {
            std::fprintf(stderr, "not a size from 1 to %d: %s\n", LargestSize, argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    // The picture is drawn on an image and needs no screen; the offscreen
    // platform gives Qt's painting the application it may want (for text).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    for (const int size : sizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = out.filePath(folder + QStringLiteral("/swirlmond.png"));
        if (!out.mkpath(folder) || !ProgramIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
            return 1;
        }
    }
    return 0;
}
