#include "desktop_look.h"
#include "process_memory.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    zykgen::protectProcessMemory();
    QApplication app(argc, argv);
    zykgen::applyDesktopLook(app);

    zykgen::SystemRandomSource random;
    zykgen::zyk window(random);
    window.show();
    return app.exec();
}
