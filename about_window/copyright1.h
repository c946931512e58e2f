#pragma once

#include <QDialog>

class QLabel;

namespace zykgen {

// The about window: program and version, licence, the maker's logo, postal
// and telephone contact and two links. It has no owner and no close box;
// "&Okay" is the only way out. Make a new one for every showing and run it
// with exec(): it blocks every other window until it is closed.
class copyright1 : public QDialog {
    Q_OBJECT
public:
    // Client area, in twips.
    static constexpr int kClientWidth = 6105;
    static constexpr int kClientHeight = 6345;

    copyright1();

    // Escape and the window manager's close requests (QDialog passes them
    // to reject()) leave it open; on Wayland the close button, which the
    // window cannot do without there, does what "&Okay" does.
    void reject() override;

private slots:
    void Command1_Click();

private:
    QLabel *label(const char *name, const QString &text, int left, int top, int width, int height,
                  QWidget *container = nullptr);
};

} // namespace zykgen
