// A plain window for the real-window tests to put the scene into, as
// XScreenSaver's window or the system's preview window would be: 400 × 300,
// light grey, titled "Host". Prints its window id in decimal on a line of
// its own, then follows commands on standard input, one a line:
//   resize W H   the window's new size
//   destroy      destroys the window; the program goes on running
// It ends at the end of its input.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <memory>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Host"));
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    window->setPalette(palette);
    window->resize(400, 300);
    window->show();
    std::printf("%llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(bytes, int(n));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> words = pending.left(end).simplified().split(' ');
            pending.remove(0, end + 1);
            if (words.value(0) == "destroy") {
                window.reset();
            } else if (words.value(0) == "resize" && window && words.size() == 3) {
                window->resize(words.at(1).toInt(), words.at(2).toInt());
            }
        }
    });
    return QApplication::exec();
}
