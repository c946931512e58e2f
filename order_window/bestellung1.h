#pragma once

#include "print_result.h"

#include <QDialog>

class QPlainTextEdit;

namespace zykgen {

class Button3D;
class PrintJob;

// The order form: the maker's other programs and a form to fill in, read
// from bestellung.txt each time the window is made, editable and printable.
// Only "&Zurück" closes it; typed text is not thrown away by a slip of a key.
// While a print runs the window stays usable; the print button is off and
// "&Zurück" closes the window once the print service has answered.
class bestellung1 : public QDialog {
    Q_OBJECT
public:
    // folder: the program's folder, where bestellung.txt and the printing
    // module lie; empty means the folder of the running program.
    explicit bestellung1(const QString &folder = QString());

    // The background picture's size in pixels, drawn unscaled at the top left.
    static constexpr QSize kBackgroundSize{800, 600};

    // Escape and the window manager's close requests (QDialog passes them
    // to reject()) land here: ignored. On Wayland the close button, which
    // the window cannot do without there, does what "&Zurück" does.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void Form_Load();
    void Command1_Click();  // print
    void Command2_Click();  // back
    void printFinished(const zykgen::PrintResult &result);

private:
    QString m_folder;
    PrintJob *m_print = nullptr;
    bool m_leaveAfterPrint = false;
    QPlainTextEdit *Text1 = nullptr;
    Button3D *Command1 = nullptr;
    Button3D *Command2 = nullptr;
};

} // namespace zykgen
