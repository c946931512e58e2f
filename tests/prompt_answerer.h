#pragma once

#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the real input dialogs as a user would: waits for one to open,
// notes what it asked, types the answer and presses OK (or Abbrechen).
class PromptAnswerer : public QObject {
public:
    struct Seen {
        QString title;
        QString message;
        QString initialText;
        QStringList buttons;
    };

    // A null answer presses Abbrechen.
    explicit PromptAnswerer(QStringList answers);

    // Called while each dialog is open, before it is answered.
    void onOpen(std::function<void()> check) { m_onOpen = std::move(check); }

    const QList<Seen> &seen() const { return m_seen; }

private:
    void poll();

    QStringList m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
    std::function<void()> m_onOpen;
};
