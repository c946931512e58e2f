#pragma once

#include <QAbstractButton>
#include <QString>

namespace zykgen {

// A caption shown as a link: a click, or Enter or Space while it has the
// focus, emits linkActivated(href) for its owner to open. The caption changes
// colour while the mouse is over it (hover) and while it is held down
// (active); the font is the same bold face throughout. An "&" in the caption
// is shown as it is: links have no access key.
class PkLink : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString href READ href WRITE setHref)
public:
    enum class State { Normal, Hover, Active };

    static constexpr QRgb kColorNormal = 0xFF0000C0;  // dark blue
    static constexpr QRgb kColorHover = 0xFFFF0000;   // red
    static constexpr QRgb kColorActive = 0xFFFFFF00;  // yellow

    PkLink(const QString &caption, const QString &href, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString href() const { return m_href; }
    void setHref(const QString &href);

    State state() const;
    static QRgb colorFor(State state);

    // Where the caption is drawn; the focus rectangle goes around it.
    QRect captionRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click, Enter or Space: the owner opens href.
    void linkActivated(const QString &href);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
    QString m_href;
};

// Lets screen readers announce links as links and follow them. Call once,
// with the application's set-up.
void installPkLinkAccessibility();

} // namespace zykgen
