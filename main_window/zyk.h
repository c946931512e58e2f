#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zykgen {

class Button3D;
class Label3D;
class RandomSource;

// The main window: choice of kind and length, the password, four large
// commands, and the information panel that folds out to the right.
class zyk : public QWidget {
    Q_OBJECT
public:
    // Outer widths of the window, in twips, folded and unfolded.
    static constexpr int kFoldedWidth = 5895;
    static constexpr int kUnfoldedWidth = 10215;
    // The sizable border adds this much to the client width.
    static constexpr int kBorderWidth = 120;

    explicit zyk(RandomSource &random, QWidget *parent = nullptr);

    // Outer width in twips: the client width plus the border.
    int outerWidthTwips() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Form_Load();
    void Button3D1_Click();  // generate
    void Button3D2_Click();  // copy
    void Button3D3_Click();  // fold the panel
    void Button3D4_Click();  // about window
    void Button3D5_Click();  // order form
    void Button3D6_Click();  // home page
    void Button3D7_Click();  // exit

private:
    void createLeftArea();
    void createPanel();
    // The count of characters the length box asks for, after a prompt if
    // needed; none when the text is still no usable length.
    std::optional<std::size_t> checkLength();
    void sharedAccessKeyB();
    void selectOption(QRadioButton *option);
    void fold();
    QString askLength(const QString &message);

    RandomSource &m_random;
    // The height folding keeps: the one last asked for or set by the user.
    int m_height = 0;
    bool m_randomReady = false;
    // Fold once the window system has the window back in its normal state.
    bool m_foldWhenNormal = false;

    Label3D *Label3D1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *alphNum = nullptr;
    QRadioButton *numbersO = nullptr;
    QRadioButton *alphaO = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *pwLen = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *genPW = nullptr;
    Button3D *Button3D1 = nullptr;
    Button3D *Button3D2 = nullptr;
    Button3D *Button3D3 = nullptr;
    Button3D *Button3D7 = nullptr;

    Label3D *Label3D2 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLabel *Label2 = nullptr;
    Button3D *Button3D4 = nullptr;
    Button3D *Button3D5 = nullptr;
    Button3D *Button3D6 = nullptr;
};

} // namespace zykgen
