/*
 * Answers message boxes during a test. A timer polls every 10 ms for the active modal message box,
 * records its title, text and icon once, then clicks its default button, else its first button,
 * else closes it. It must exist before the code under test opens a box, and it only acts while an
 * event loop runs, such as the box's own.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the real message boxes as a user would: notes what each said and
// presses its default button.
class MessageBoxAnswerer : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    MessageBoxAnswerer()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
        m_timer.start();
    }

    const QList<Seen> &seen() const { return m_seen; }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answering)
            return;
        m_answering = box;
        m_seen << Seen{box->windowTitle(), box->text(), box->icon()};
        QAbstractButton *button = box->defaultButton();
        if (!button)
            button = box->buttons().value(0);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->close();
    }

    QList<Seen> m_seen;
    QTimer m_timer;
    // Remembers the box already answered, so a box still visible after the click is not recorded
    // twice; QPointer clears itself once the box is deleted.
    QPointer<QMessageBox> m_answering;
};
