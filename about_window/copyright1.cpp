/*
 * Builds the about dialog: a white, application-modal window whose widgets are placed at fixed
 * twip coordinates and converted to pixels. It shows the program icon and name, the version, the
 * licence, the maker's logo and contact lines, two links and one button. Two file-local helpers
 * draw the black rules and place the links, and the member label() makes the plain-text labels.
 * reject() ignores Escape and close requests, so Command1_Click, connected to the button, is the
 * only path to accept(). Tab order and initial focus are set last, once every focusable widget
 * exists.
 */
#include "copyright1.h"

#include "accessibility.h"
#include "button3d.h"
#include "centre_on_screen.h"
#include "design_font.h"
#include "form_helpers.h"
#include "frame_size_mend.h"
#include "label3d.h"
#include "maker.h"
#include "maker_logo.h"
#include "modal_owner.h"
#include "module1.h"
#include "picture_box.h"
#include "pklink.h"
#include "program_icon.h"
#include "twips.h"
#include "version.h"

#include <QGroupBox>
#include <QLabel>

namespace zykgen {

namespace {

// Draws a 1-pixel horizontal line from x 0 to x2 at height y, both in twips. A plain QFrame line
// is painted with WindowText, so setting that colour to black fixes the line's colour whatever the
// style. Both callers pass 6120, which is past the 6105-twip client width, so the rule runs edge
// to edge.
QFrame *rule(const char *name, int y, int x2, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    QPalette black = line->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    line->setPalette(black);
    line->setGeometry(0, fromTwips(y), fromTwips(x2), 1);
    return line;
}

// Links keep their place and height; an address longer than its room widens
// the link rather than lose its end. A followed link opens with the user's
// program for it.
PkLink *link(PkLink *link, const char *name, int left, int top, int width, int height)
{
    placed(link, name, left, top, width, height);
    // The link only ever grows, and only in width. A hint of 160 pixels against a placed width of
    // 134 gives a link 160 pixels wide at the same height.
    if (link->sizeHint().width() > link->width())
        link->resize(link->sizeHint().width(), link->height());
    // The lambda captures nothing, so it never refers to the dialog after the dialog closes.
    QObject::connect(link, &PkLink::linkActivated, [](const QString &href) {
        // No message if nothing could be started: the desktop has its own say.
        if (!href.isEmpty())
            Module1::openDocument(href);
    });
    return link;
}

} // namespace

copyright1::copyright1()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("copyright1"));
    setWindowTitle(QStringLiteral("Copyright"));
    // ApplicationModal together with the owner-less QDialog base lets exec() block input to every
    // other window.
    setWindowModality(Qt::ApplicationModal);
    setFont(designFont(Face::MsSansSerif, 8.25));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    // Without auto-fill, the white Window colour set above would not be painted behind the
    // widgets.
    setAutoFillBackground(true);
    resize(fromTwips(kClientWidth), fromTwips(kClientHeight));
    centreOnScreen(this);
    keepSizeWhenQtFrames(this);

    // Picture boxes size themselves to their picture from their top-left corner.
    auto *Picture2 = placed(new PictureBox(this), "Picture2", 360, 360, 540, 540);
    // A 32×32 logical size scaled by devicePixelRatio keeps the icon sharp on high-density
    // screens.
    Picture2->setPicture(programIcon().pixmap(QSize(32, 32), devicePixelRatio()));
    Picture2->setAccessibleName(QStringLiteral("Programmsymbol"));

    auto *Label3D1 = placed(new Label3D(QStringLiteral("ZYK Veltrano"), this), "Label3D1", 1560, 120, 4695, 615);
    Label3D1->setFont(designFont(Face::Arial, 20.25, true, true));
    Label3D1->setTextColor(QColor(0x00, 0x00, 0xFF));
    Label3D1->setShadowColor(QColor(0xE0, 0xE0, 0xE0));
    Label3D1->setOpaque(true);

    // Right-aligned in a box from 4320 to 5895 twips (4320 + 1575), so the version text ends at
    // 5895 however long it is.
    auto *Label1 =
        label("Label1", QStringLiteral("Version %1").arg(QLatin1String(kShownVersion)), 4320, 720, 1575, 255);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // markAsHeading sets the heading property that accessibleFactory checks, so readers present
    // this label as a heading.
    markAsHeading(Label1, Label1->text());

    auto *Label2 = label("Label2", QString::fromUtf8(maker::kCopyright), 1680, 1080, 4095, 255);
    Label2->setFont(designFont(Face::Arial, 9.75, true));

    auto *Frame1 = placed(new QGroupBox(this), "Frame1", 1680, 1320, 4335, 855);
    Frame1->setAutoFillBackground(true);
    // Coordinates here are relative to Frame1, because the label is created with Frame1 as its
    // container.
    auto *Label3 = label("Label3", QStringLiteral("Lizenz:"), 120, 120, 615, 255, Frame1);
    auto *Label4 = label("Label4", QStringLiteral("FREEWARE"), 720, 360, 3495, 375, Frame1);
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setFont(designFont(Face::MsSansSerif, 12, true));
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    Label4->setPalette(red);
    // Each label paints its own background rather than showing the group box behind it.
    for (QLabel *opaque : {Label3, Label4})
        opaque->setAutoFillBackground(true);
    // Built after both texts are final, giving the name "Lizenz: FREEWARE".
    markAsHeading(Frame1, Label3->text() + QLatin1Char(' ') + Label4->text());

    rule("Line1", 2280, 6120, this);

    auto *Label5 = label("Label5", QStringLiteral("Design und Entwicklung:"), 120, 2400, 2295, 255);
    Label5->setFont(designFont(Face::MsSansSerif, 8.25, true));

    auto *Picture1 = placed(new PictureBox(this), "Picture1", 1560, 2760, 3000, 825);
    Picture1->setPicture(makerLogo(devicePixelRatio()));
    Picture1->setAccessibleName(QStringLiteral("Logo von %1").arg(QString::fromLatin1(maker::kName)));

    auto *Label6 = label("Label6", QString::fromUtf8(maker::kOwners), 1560, 3600, 3015, 255);
    auto *Label7 = label("Label7", QString::fromUtf8(maker::kPostalBox), 1560, 3840, 3015, 255);
    auto *Label8 = label("Label8", QString::fromUtf8(maker::kPostcodeAndTown), 1560, 4080, 3015, 255);
    auto *Label9 =
        label("Label9", QStringLiteral("Telefon ") + QString::fromUtf8(maker::kTelephone), 1560, 4440, 3015, 255);
    auto *Label10 = label("Label10", QStringLiteral("Fax ") + QString::fromUtf8(maker::kFax), 1560, 4680, 3015, 255);
    // All five contact lines share the column from 1560 to 4575 twips and are centred in it.
    for (QLabel *contact : {Label6, Label7, Label8, Label9, Label10}) {
        contact->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        contact->setFont(designFont(Face::MsSansSerif, 8.25, true));
    }

    rule("Line3", 5040, 6120, this);

    auto *Label11 = label("Label11", QStringLiteral("Sie erreichen uns im Internet:"), 120, 5160, 2655, 255);
    auto *pkLink1 =
        link(new PkLink(QString::fromLatin1(maker::kHomePage), QString::fromLatin1(maker::kHomePage), this), "pkLink1",
             2760, 5160, 2010, 225);
    auto *Label12 = label("Label12", QStringLiteral("Support (eMail):"), 120, 5400, 2295, 255);
    // The link shows the bare address, but its target adds the mailto: prefix so that openDocument
    // hands it to the user's mail program.
    auto *pkLink2 = link(new PkLink(QString::fromLatin1(maker::kSupportMail),
                                    QStringLiteral("mailto:") + QString::fromLatin1(maker::kSupportMail), this),
                         "pkLink2", 2760, 5400, 1785, 225);
    for (QLabel *heading : {Label11, Label12})
        heading->setFont(designFont(Face::MsSansSerif, 8.25, true));

    auto *Command1 = placed(new Button3D(QStringLiteral("&Okay"), Button3D::Picture::Leave, this), "Command1", 4440,
                            5880, 1560, 390);
    connect(Command1, &Button3D::clicked, this, &copyright1::Command1_Click);
    closeButtonLeavesBy(this, Command1);

    // Only these five widgets are chained; the labels are left out of it.
    chainTabOrder({Picture2, Picture1, pkLink1, pkLink2, Command1});
    Picture2->setFocus();
}

QLabel *copyright1::label(const char *name, const QString &text, int left, int top, int width, int height,
                          QWidget *container)
{
    // With no container the dialog is the parent, so the coordinates are relative to the dialog's
    // client area.
    auto *l = placed(new QLabel(text, container ? container : this), name, left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text: "&" and "<" in the maker's data are shown as they are.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The empty body replaces QDialog's default, which would close the dialog with a Rejected result.
void copyright1::reject()
{
    // Escape and close requests land here; only "&Okay" closes.
}

void copyright1::Command1_Click()
{
    // Closes the dialog and ends exec() with Accepted.
    accept();
}

} // namespace zykgen
