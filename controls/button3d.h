#pragma once

#include <QAbstractButton>

namespace zykgen {

// A push button drawn raised with a vertical gradient, an embossed caption
// and a small picture that tells its role. The caption may carry an "&"
// access key; pressing the key, Space, or clicking emits clicked().
class Button3D : public QAbstractButton {
    Q_OBJECT
public:
    // What the picture shows. Buttons with like roles share one.
    enum class Picture {
        None = 0,
        Leave = 1,      // leave a window / end the program
        Generate = 8,
        Fold = 13,
        Copy = 18,
        Print = 19,
        Panel = 30,     // a command of the information panel
    };

    Button3D(const QString &caption, Picture picture, QWidget *parent = nullptr);

    Picture picture() const { return m_picture; }

    // Large buttons put the picture above the caption, a word to a line;
    // small ones put it to the left of a one-line caption.
    void setPictureAbove(bool above);

    QSize sizeHint() const override;

    // Where the picture and the caption go when the button is up, and the
    // caption as it is laid out there.
    QRect pictureRect() const;
    QRect captionRect() const;
    QString shownCaption() const;
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

    // The outer ring of the bevel: top and left, bottom and right while up.
    static constexpr QRgb kBevelLight = 0xFFFFFFFF;
    static constexpr QRgb kBevelShadow = 0xFF404040;
    // The bevel's colours; the inner ring follows the face colour.
    QPalette bevelPalette() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout {
        QRect picture;
        QRect caption;
    };
    Layout layout() const;

    Picture m_picture;
    bool m_pictureAbove = false;
};

// Paints a role picture into rect; shared with other controls that show one.
void paintButtonPicture(QPainter &painter, const QRectF &rect, Button3D::Picture picture);

} // namespace zykgen
