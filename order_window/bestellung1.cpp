/*
 * Shows the order form, read from a folder (the program's own folder when none is given), in an
 * editable, application-modal dialog, and prints the text as it stands through a PrintJob. The
 * print runs while the dialog stays open. Command1_Click starts it and greys its button, and
 * printFinished restores the button and reports a failure. Leaving during a print only sets
 * m_leaveAfterPrint, so the dialog closes once printFinished has run. reject does nothing, so the
 * dialog ends only through accept.
 */
#include "bestellung1.h"

#include "button3d.h"
#include "centre_on_screen.h"
#include "design_font.h"
#include "form_helpers.h"
#include "frame_size_mend.h"
#include "modal_owner.h"
#include "print_job.h"
#include "order_text.h"
#include "twips.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>

namespace zykgen {

bestellung1::bestellung1(const QString &folder)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_folder(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
{
    setObjectName(QStringLiteral("bestellung1"));
    setWindowTitle(QStringLiteral("Weitere Programme von Quorvin"));
    setWindowModality(Qt::ApplicationModal);
    setFont(designFont(Face::MsSansSerif, 8.25));
    resize(fromTwips(9720), fromTwips(7275));
    centreOnScreen(this);
    keepSizeWhenQtFrames(this);

    Text1 = placed(new QPlainTextEdit(QStringLiteral("Bestellformular"), this), "Text1", 240, 120, 6855, 6975);
    Text1->setAccessibleName(QStringLiteral("Bestellformular"));
    // Fractional advances, as on Linux: Windows' full hinting rounds Courier
    // New's 6.6 pixels up to 7, and the form's lines would no longer fit.
    QFont formFont = designFont(Face::CourierNew, 8.25);
    formFont.setHintingPreference(QFont::PreferVerticalHinting);
    Text1->setFont(formFont);
    // Tabs stop every eight columns, as on the printout.
    Text1->setTabStopDistance(8 * QFontMetricsF(Text1->font()).horizontalAdvance(QLatin1Char(' ')));
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons, as in any form.
    Text1->setTabChangesFocus(true);

    Command1 = placed(new Button3D(QStringLiteral("&Bestellung drucken"), Button3D::Picture::Print, this), "Command1",
                      7620, 240, 1860, 990);
    Command2 = placed(new Button3D(QStringLiteral("&Zurück"), Button3D::Picture::Leave, this), "Command2", 7620, 1440,
                      1860, 990);
    for (Button3D *large : {Command1, Command2})
        large->setPictureAbove(true);

    chainTabOrder({Text1, Command1, Command2});
    connect(Command1, &Button3D::clicked, this, &bestellung1::Command1_Click);
    connect(Command2, &Button3D::clicked, this, &bestellung1::Command2_Click);
    closeButtonLeavesBy(this, Command2);
    Text1->setFocus();

    // The dialog owns the job. Its outcome comes back only through finished, so printFinished is
    // the one place that restores the cursor and the print button.
    m_print = new PrintJob(m_folder, this);
    connect(m_print, &PrintJob::finished, this, &bestellung1::printFinished);

    Form_Load();
}

void bestellung1::Form_Load()
{
    Text1->setPlainText(loadOrderText(m_folder).text);
}

void bestellung1::Command1_Click()
{
    // A print already under way is left alone. The button is disabled as well, but this guard
    // holds for any caller of the slot.
    if (m_print->isRunning())
        return;
    Command1->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The text as edited in the box is printed, not the file as loaded.
    m_print->start(Text1->toPlainText());
}

void bestellung1::printFinished(const PrintResult &result)
{
    unsetCursor();
    Command1->setEnabled(true);
    // Not ok with nothing to say: the user cancelled in the system's dialog.
    if (!result.ok && !result.message.isEmpty())
        QMessageBox::warning(this, QStringLiteral("zykgen"), result.message);
    // Set by Command2_Click during a print: any warning is shown first, then the dialog closes.
    if (m_leaveAfterPrint)
        accept();
}

void bestellung1::Command2_Click()
{
    // Leaving during a print waits for its outcome, which may need telling.
    if (m_print->isRunning()) {
        // The leaving is put off until printFinished, which then accepts; the disabled button
        // keeps it from being asked twice.
        m_leaveAfterPrint = true;
        Command2->setEnabled(false);
        return;
    }
    accept();
}

// Empty, so Escape and any other reject keep the dialog open; it ends only through accept.
void bestellung1::reject()
{
}

void bestellung1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs from yellow to white over kBackgroundSize's height, and the fill covers
    // only that rectangle.
    QLinearGradient gradient(0, 0, 0, kBackgroundSize.height());
    gradient.setColorAt(0.0, QColor(255, 255, 0));
    gradient.setColorAt(1.0, QColor(255, 255, 255));
    painter.fillRect(QRect(QPoint(0, 0), kBackgroundSize), gradient);
}

} // namespace zykgen
