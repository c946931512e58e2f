/*
 * Polls every 10 ms for a visible modal QInputDialog and, while scripted answers remain, records
 * its title, label, field text and button captions. It then calls the onOpen check and spends one
 * answer. A null answer clicks the reject-role button, or calls reject() if there is none. Any
 * other answer is typed into the field, then Return is pressed.
 */
#include "prompt_answerer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

PromptAnswerer::PromptAnswerer(QStringList answers)
    : m_answers(std::move(answers))
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &PromptAnswerer::poll);
    m_timer.start();
}

void PromptAnswerer::poll()
{
    auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || m_answers.isEmpty())
        return;
    Seen seen;
    seen.title = dialog->windowTitle();
    seen.message = dialog->labelText();
    auto *field = dialog->findChild<QLineEdit *>();
    seen.initialText = field ? field->text() : QStringLiteral("<no field>");
    QPushButton *cancel = nullptr;
    if (auto *box = dialog->findChild<QDialogButtonBox *>()) {
        for (QAbstractButton *b : box->buttons()) {
            seen.buttons << b->text().remove(QLatin1Char('&'));
            if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
                cancel = qobject_cast<QPushButton *>(b);
        }
    }
    m_seen << seen;
    if (m_onOpen)
        m_onOpen();

    const QString answer = m_answers.takeFirst();
    // Only a null QString cancels; an empty but non-null answer types nothing and presses Return.
    if (answer.isNull()) {
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            dialog->reject();
        return;
    }
    // With no line edit, the answer is still used up but the dialog stays open, so the next poll
    // records it again and takes the next answer.
    if (field) {
        QTest::keyClicks(field, answer);
        QTest::keyClick(field, Qt::Key_Return);
    }
}
