#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPointF>

#include <memory>

class QPaintEngine;

namespace zykgen {

// A page-sized paint device that keeps where text was painted on it, page
// by page, instead of rendering it: the layout is the same as on a printer
// of the same resolution, without the cost of writing a document.
class RecordingDevice : public QPaintDevice {
public:
    struct Text {
        int page = 0;
        QPointF baseline;
    };

    // An A4 page, margins removed, at dpi dots per inch.
    explicit RecordingDevice(int dpi = 1200);
    ~RecordingDevice() override;

    QPaintEngine *paintEngine() const override;
    bool newPage();

    int page() const { return m_page; }
    const QList<Text> &texts() const { return m_texts; }
    // Anything else painted: lines, paths, images.
    int otherDrawings() const { return m_otherDrawings; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;

    int m_dpi;
    int m_page = 0;
    int m_otherDrawings = 0;
    QList<Text> m_texts;
    std::unique_ptr<Engine> m_engine;
};

} // namespace zykgen
