#pragma once

#include <QColor>
#include <QWidget>

namespace zykgen {

// A heading drawn in 3-D: the caption in its text colour over a copy of
// itself in the shadow colour, offset down and to the right.
class Label3D : public QWidget {
    Q_OBJECT
public:
    explicit Label3D(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    // Opaque: the label paints its own background, as the window's.
    void setOpaque(bool opaque);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_textColor = Qt::black;
    QColor m_shadowColor = Qt::white;
    bool m_opaque = true;
};

// The colour of title-bar text, which headings use for their shadow.
QColor titleBarTextColor();

} // namespace zykgen
