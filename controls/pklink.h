#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace zykgen {

// A caption shown as a link: a click, or Enter or Space while it has the
// focus, opens its href (a web or mailto: address) with the user's program
// for it. The caption changes colour while the mouse is over it (hover) and
// while it is held down (active); the font is the same bold face throughout.
class PkLink : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString href READ href WRITE setHref)
public:
    enum class State { Normal, Hover, Active };

    static const QColor kColorNormal;  // dark blue
    static const QColor kColorHover;   // red
    static const QColor kColorActive;  // yellow

    explicit PkLink(QWidget *parent = nullptr);
    PkLink(const QString &caption, const QString &href, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString href() const { return m_href; }
    void setHref(const QString &href);

    State state() const;
    static QColor colorFor(State state);

    // Where the caption is drawn; the focus rectangle goes around it.
    QRect captionRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Opens href as a click would.
    void open();

signals:
    // A click, Enter or Space; emitted just before href is handed over.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_caption;
    QString m_href;
    bool m_pressed = false;     // left button went down on us and is still down
    bool m_pressInside = false; // ... and the cursor is over us now
    bool m_hovered = false;
};

} // namespace zykgen
