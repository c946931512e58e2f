// Baselines for the start-up benchmark: the least a Qt Widgets program does
// to show a window of zykgen's size; with WITH_CAPTION it also shows one line
// of text, which makes Qt load the system's font database as any program
// with text must.
#include <QApplication>
#include <QWidget>
#ifdef WITH_CAPTION
#include <QLabel>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(385, 412);
#ifdef WITH_CAPTION
    QLabel caption(QStringLiteral("Passwort generieren"), &window);
    caption.adjustSize();
#endif
    window.show();
    return app.exec();
}
