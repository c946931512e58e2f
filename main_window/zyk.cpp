#include "zyk.h"

#include "accessibility.h"
#include "bestellung1.h"
#include "button3d.h"
#include "centre_on_screen.h"
#include "copyright1.h"
#include "design_font.h"
#include "form_helpers.h"
#include "frame_size_mend.h"
#include "label3d.h"
#include "maker.h"
#include "modal_owner.h"
#include "module1.h"
#include "on_wayland.h"
#include "password_generator.h"
#include "program_icon.h"
#include "random_source.h"
#include "secret_clipboard.h"
#include "twips.h"
#include "version.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QWindow>

#include <climits>
#include <initializer_list>

#include <sodium.h>

namespace zykgen {

namespace {

constexpr int kMinimumLength = 6;

constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;

QString promptMissing()
{
    return QStringLiteral("Sie haben vergessen die Passwortlänge anzugeben ! Bitte Länge eingeben.");
}

QString promptTooShort()
{
    return QStringLiteral("Die angegebene Länge ist zu kurz! Bitte mehr Stellen für das Passwort wählen. "
                          "(Mindestens 6 Zeichen)");
}

QString promptNotANumber()
{
    return QStringLiteral("Die angegebene Länge ist keine Zahl! Bitte geben Sie die Anzahl der Stellen "
                          "als Zahl ein.");
}

QString promptTooLong()
{
    return QStringLiteral("Die angegebene Länge ist zu groß! Bitte höchstens %1 Stellen für das Passwort "
                          "wählen.")
        .arg(kMaxPasswordLength);
}

Label3D *heading(const QString &caption, QWidget *parent)
{
    auto *label = new Label3D(caption, parent);
    label->setFont(designFont(Face::Arial, 24, true, true));
    label->setTextColor(QColor(kBlue));
    label->setShadowColor(titleBarTextColor());
    label->setOpaque(true);
    return label;
}

} // namespace

zyk::zyk(RandomSource &random, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_random(random)
{
    setObjectName(QStringLiteral("zyk"));
    setWindowTitle(QStringLiteral("ZYK  Veltrano V%1   -   FREEWARE").arg(QLatin1String(kShownVersion)));
    setWindowIcon(programIcon());
    setFont(designFont(Face::MsSansSerif, 8.25));
    m_height = fromTwips(6180);
    resize(fromTwips(5775), m_height);
    centreOnScreen(this);
    keepSizeWhenQtFrames(this);

    createLeftArea();
    createPanel();
    // Buttons need no accessible names of their own: Qt reads their
    // captions, without the access-key mark, and follows caption changes.
    chainTabOrder({alphNum, numbersO, alphaO, pwLen, genPW, Button3D1, Button3D2, Button3D3, Button3D4, Button3D5,
                   Button3D6, Button3D7});
    alphNum->setFocus();

    Form_Load();
}

void zyk::createLeftArea()
{
    Label3D1 = placed(heading(QStringLiteral("ZYK Veltrano"), this), "Label3D1", 240, 120, 5295, 735);

    Frame1 = placed(new QGroupBox(QStringLiteral("Wählen Sie hier die Passwortart:"), this), "Frame1", 134, 720,
                    5535, 1815);
    alphNum = placed(new QRadioButton(QStringLiteral("&Buchstaben und Zahlen"), Frame1), "alphNum", 240, 480, 2055,
                     255);
    alphNum->setChecked(true);
    numbersO = placed(new QRadioButton(QStringLiteral("nur &Zahlen"), Frame1), "numbersO", 240, 840, 2055, 255);
    alphaO = placed(new QRadioButton(QStringLiteral("nur B&uchstaben"), Frame1), "alphaO", 240, 1200, 2055, 255);

    Frame2 = placed(new QGroupBox(QStringLiteral("Anzahl der Zeichen:"), this), "Frame2", 134, 2640, 5535, 735);
    Label1 = placed(new QLabel(QStringLiteral("Wie viele Stellen soll Ihr Passwort haben?"), Frame2), "Label1", 120,
                    360, 3375, 255);
    pwLen = placed(new QComboBox(Frame2), "pwLen", 3960, 240, 855, 315);
    pwLen->setEditable(true);
    pwLen->setInsertPolicy(QComboBox::NoInsert);
    // The typed text is the length as typed: no completing "2" to "20".
    pwLen->setCompleter(nullptr);
    for (int length = 3; length <= 30; ++length)
        pwLen->addItem(QString::number(length));
    pwLen->setCurrentIndex(pwLen->findText(QStringLiteral("6")));
    pwLen->setAccessibleName(QStringLiteral("Passwortlänge"));
    Label1->setBuddy(pwLen);

    Frame3 = placed(new QGroupBox(QStringLiteral("Das erstellte Passwort:"), this), "Frame3", 134, 3480, 5535, 1095);
    genPW = placed(new QLineEdit(Frame3), "genPW", 120, 360, 5295, 555);
    genPW->setMaxLength(INT_MAX);
    genPW->setAlignment(Qt::AlignCenter);
    genPW->setFont(designFont(Face::MsSansSerif, 18, true));
    QPalette red = genPW->palette();
    red.setColor(QPalette::Text, QColor(kRed));
    genPW->setPalette(red);
    genPW->setAccessibleName(QStringLiteral("Das erstellte Passwort"));
    // Input methods (on-screen keyboards, predictive text) see what the box
    // holds: tell them it is a secret they must not learn or keep.
    genPW->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    keepSecretWhenTaken(genPW);

    Button3D1 = placed(new Button3D(QStringLiteral("Passwort &generieren"), Button3D::Picture::Generate, this),
                       "Button3D1", 67, 4800, 1560, 840);
    Button3D2 = placed(new Button3D(QStringLiteral("Passwort &kopieren"), Button3D::Picture::Copy, this),
                       "Button3D2", 2107, 4800, 1560, 840);
    Button3D3 = placed(new Button3D(QString(), Button3D::Picture::Fold, this), "Button3D3", 4147, 4800, 1560, 840);
    for (Button3D *large : {Button3D1, Button3D2, Button3D3})
        large->setPictureAbove(true);
    Button3D7 = placed(new Button3D(QStringLiteral("&Programm beenden"), Button3D::Picture::Leave, this),
                       "Button3D7", 67, 5760, 5640, 390);

    connect(Button3D1, &Button3D::clicked, this, &zyk::Button3D1_Click);
    connect(Button3D2, &Button3D::clicked, this, &zyk::Button3D2_Click);
    connect(Button3D3, &Button3D::clicked, this, &zyk::Button3D3_Click);
    connect(Button3D7, &Button3D::clicked, this, &zyk::Button3D7_Click);
}

void zyk::createPanel()
{
    Label3D2 = placed(heading(QStringLiteral("Informationen"), this), "Label3D2", 6360, 120, 3375, 735);

    Frame4 = placed(new QGroupBox(QStringLiteral("Informationen"), this), "Frame4", 6000, 720, 3975, 4935);
    Label2 = placed(new QLabel(QStringLiteral("Wählen Sie hier einen Menüpunkt aus, über den Sie mehr erfahren "
                                              "wollen."),
                               Frame4),
                    "Label2", 120, 360, 3735, 495);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Folded, the panel lies beyond the window's right edge.
    mayLieOutsideWindow(Frame4);

    Button3D4 = placed(new Button3D(QStringLiteral("&Copyright"), Button3D::Picture::Panel, Frame4), "Button3D4", 480,
                       1320, 3060, 390);
    Button3D5 = placed(new Button3D(QStringLiteral("&Weitere Programme von uns"), Button3D::Picture::Panel, Frame4),
                       "Button3D5", 480, 1920, 3060, 390);
    Button3D6 = placed(new Button3D(QStringLiteral("&Besuchen Sie unsere Homepage"), Button3D::Picture::Panel,
                                    Frame4),
                       "Button3D6", 480, 2520, 3060, 390);

    // Alt+B serves alphNum and Button3D6; the window decides between them.
    // The options' own keys go through the window too: see eventFilter.
    for (QWidget *keyed : std::initializer_list<QWidget *>{alphNum, numbersO, alphaO, Button3D6})
        keyed->installEventFilter(this);

    connect(Button3D4, &Button3D::clicked, this, &zyk::Button3D4_Click);
    connect(Button3D5, &Button3D::clicked, this, &zyk::Button3D5_Click);
    connect(Button3D6, &Button3D::clicked, this, &zyk::Button3D6_Click);
}

bool zyk::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's own word that the window is back to normal.
    if (watched == windowHandle() && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        if (m_foldWhenNormal && !(windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_foldWhenNormal = false;
            windowHandle()->removeEventFilter(this);
            // After the normal size that came with the new state has arrived.
            QMetaObject::invokeMethod(this, &zyk::fold, Qt::QueuedConnection);
        }
        return false;
    }
    if (event->type() != QEvent::Shortcut)
        return QWidget::eventFilter(watched, event);
    if (watched == alphNum || watched == Button3D6) {
        sharedAccessKeyB();
        return true;
    }
    if (watched == numbersO || watched == alphaO) {
        selectOption(static_cast<QRadioButton *>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void zyk::selectOption(QRadioButton *option)
{
    // An option's access key selects it at once, as on Windows; Qt's own
    // shortcut handling would show a press first and select 100 ms later.
    setAttribute(Qt::WA_KeyboardFocusChange);
    option->setFocus(Qt::ShortcutFocusReason);
    option->click();
}

void zyk::sharedAccessKeyB()
{
    // The usual rule for one key on two controls: the key moves the focus
    // on to the other one; the option is selected as it gets the focus, the
    // button is only focused, never pressed. A folded panel's button is out
    // of sight, so the key stays on the option then.
    const QRect homePage(Button3D6->mapTo(this, QPoint(0, 0)), Button3D6->size());
    const bool homePageInView = rect().contains(homePage);
    if (homePageInView && alphNum->hasFocus()) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        Button3D6->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    selectOption(alphNum);
}

void zyk::Form_Load()
{
    Button3D3->setText(QStringLiteral("&Information öffnen"));
    // The operating system's source needs no seed; it only has to be there.
    m_randomReady = m_random.prepare();
}

int zyk::outerWidthTwips() const
{
    return toTwips(width()) + kBorderWidth;
}

QString zyk::askLength(const QString &message)
{
    QInputDialog prompt(this);
    prompt.setWindowTitle(QStringLiteral("zykgen"));
    prompt.setLabelText(message);
    prompt.setTextValue(QString());
    prompt.setInputMode(QInputDialog::TextInput);
    centreOnScreen(&prompt);
    // The messages are long; wrap them as a message box would.
    if (auto *label = prompt.findChild<QLabel *>()) {
        label->setWordWrap(true);
        label->setMinimumWidth(fromTwips(5400));
    }
    if (prompt.exec() != QDialog::Accepted)
        return QString();
    return prompt.textValue();
}

std::optional<std::size_t> zyk::checkLength()
{
    const QString text = pwLen->currentText();
    const std::optional<Length> length = parseLength(text.toStdString());
    const std::optional<std::size_t> count = length ? characterCount(*length) : std::nullopt;
    QString message;
    if (text.isEmpty())
        message = promptMissing();
    else if (!length)
        message = promptNotANumber();
    else if (length->negative || length->whole < kMinimumLength)
        message = promptTooShort();
    else if (!count)
        message = promptTooLong();
    if (message.isEmpty())
        return count;

    // Whatever the prompt gives is taken as it is; there is no second round.
    const QString answer = askLength(message);
    pwLen->setEditText(answer);
    const std::optional<Length> answered = parseLength(answer.toStdString());
    return answered ? characterCount(*answered) : std::nullopt;
}

void zyk::Button3D1_Click()
{
    genPW->clear();
    if (!m_randomReady) {
        QMessageBox::critical(this, QStringLiteral("zykgen"),
                              QStringLiteral("Die Zufallsquelle des Betriebssystems steht nicht zur Verfügung. "
                                             "Ohne sie kann zykgen kein sicheres Passwort erzeugen."));
        return;
    }
    // A text that still is not a usable length makes no password.
    const std::optional<std::size_t> count = checkLength();
    if (!count)
        return;

    PasswordKind kind = PasswordKind::LettersOnly;
    if (alphNum->isChecked())
        kind = PasswordKind::LettersAndDigits;
    else if (numbersO->isChecked())
        kind = PasswordKind::DigitsOnly;

    std::string password;
    appendCharacters(m_random, kind, *count, password);
    genPW->setText(QString::fromLatin1(password.data(), qsizetype(password.size())));
    sodium_memzero(password.data(), password.size());
    // The focus stays on the button; a reader is told the password all the same.
    announce(this, genPW->accessibleName() + QStringLiteral(": ") + genPW->text());
}

void zyk::Button3D2_Click()
{
    copySecretToClipboard(genPW->text() + QStringLiteral("\r\n"));
}

void zyk::Button3D3_Click()
{
    // A maximized or full-screen window has the size the window system
    // gives it (a Wayland compositor ends the program that draws another
    // one): back to its normal size first. Wayland confirms the state
    // later; the fold waits for that.
    m_foldWhenNormal = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        showNormal();
        if (onWayland() && windowHandle()) {
            m_foldWhenNormal = true;
            windowHandle()->installEventFilter(this);
            return;
        }
    }
    fold();
}

void zyk::fold()
{
    // The width is the only record of the panel's state.
    const QString oldCaption = Button3D3->text();
    if (outerWidthTwips() == kUnfoldedWidth) {
        resize(fromTwips(kFoldedWidth - kBorderWidth), m_height);
        Button3D3->setText(QStringLiteral("&Information öffnen"));
    } else {
        resize(fromTwips(kUnfoldedWidth - kBorderWidth), m_height);
        Button3D3->setText(QStringLiteral("&Information schließen"));
    }
    announceCaptionChange(Button3D3, oldCaption);
}

void zyk::Button3D4_Click()
{
    // A new window each time, ownerless but on Wayland; returns once it is closed.
    copyright1 about;
    belongsTo(&about, this);
    about.exec();
    // Without an owner, nothing tells the window system where input goes next.
    activateWindow();
}

void zyk::Button3D5_Click()
{
    // Made afresh each time, so it reads the file afresh; modal, ownerless but on Wayland.
    bestellung1 orderForm;
    belongsTo(&orderForm, this);
    orderForm.exec();
    activateWindow();
}

void zyk::Button3D6_Click()
{
    Module1::openDocument(QString::fromLatin1(maker::kHomePage));
}

void zyk::Button3D7_Click()
{
    close();
}

void zyk::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Scaled by a fraction, a height comes back from the window system a
    // pixel off the one asked for; asking again with that would shrink the
    // window on every fold. A real change of height is the user's.
    // A maximized or full-screen height is the window system's, not the user's.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && qAbs(event->size().height() - m_height) > 1)
        m_height = event->size().height();
}

void zyk::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Ends the run even while other top-level windows exist.
    QCoreApplication::quit();
}

} // namespace zykgen
