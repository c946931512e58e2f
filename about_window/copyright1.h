#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;

namespace zykgen {

class Button3D;
class Label3D;
class PictureBox;
class PkLink;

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

    PictureBox *Picture2 = nullptr;
    Label3D *Label3D1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QFrame *Line1 = nullptr;
    QLabel *Label5 = nullptr;
    PictureBox *Picture1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QFrame *Line3 = nullptr;
    QLabel *Label11 = nullptr;
    PkLink *pkLink1 = nullptr;
    QLabel *Label12 = nullptr;
    PkLink *pkLink2 = nullptr;
    Button3D *Command1 = nullptr;
};

} // namespace zykgen
