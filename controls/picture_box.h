#pragma once

#include <QPixmap>
#include <QWidget>

namespace zykgen {

// A picture in a sunken 3-D border of two pixels on a white ground. It
// sizes itself to its picture, keeping its top-left corner, and takes the
// keyboard focus in the tab order like any picture box.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 2;
    // The border's colours, outer ring and inner ring.
    static constexpr QRgb kOuterShadow = 0xFF808080;
    static constexpr QRgb kOuterLight = 0xFFFFFFFF;
    static constexpr QRgb kInnerShadow = 0xFF404040;
    static constexpr QRgb kInnerLight = 0xFFD4D0C8;

    explicit PictureBox(QWidget *parent = nullptr);

    // The picture's size in device-independent pixels decides the box's size.
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// Has screen readers meet picture boxes as pictures; once, at start.
void installPictureBoxAccessibility();

} // namespace zykgen
