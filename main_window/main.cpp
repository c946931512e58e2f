#include "core_dumps.h"
#include "desktop_look.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    zykgen::switchOffCoreDumps();
    QApplication app(argc, argv);
    zykgen::applyDesktopLook(app);

    zykgen::SystemRandomSource random;
    zykgen::zyk window(random);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return app.exec();
}
