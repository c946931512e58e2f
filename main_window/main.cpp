/*
 * Starts the password window: memory is shielded first, fonts load beside the display connection,
 * then Qt's event loop runs.
 */
#include "desktop_look.h"
#include "font_warm_up.h"
#include "process_memory.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    zykgen::protectProcessMemory();
    zykgen::FontWarmUp fonts;
    QApplication app(argc, argv);
    // Joined before applyDesktopLook sets the font, so Qt never reads the font configuration
    // twice.
    fonts.wait();
    zykgen::applyDesktopLook(app);

    zykgen::SystemRandomSource random;
    zykgen::zyk window(random);
    window.show();
    return app.exec();
}
