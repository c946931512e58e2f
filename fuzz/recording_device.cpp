/*
 * Records where text is painted, page by page, instead of drawing anything. Any painter that
 * begins on the device uses its Engine, which appends each text item's baseline together with the
 * device's current page to m_texts. Every line, rect, path, polygon or pixmap only raises
 * m_otherDrawings. newPage moves the page counter on. metric reports an A4 page less 10 mm margins
 * at m_dpi, so layout code sees printer-sized pages.
 */
#include "recording_device.h"

#include <QPaintEngine>

namespace zykgen {

// Holds a reference back to its device, which owns it through m_engine, so the engine never
// outlives the device it writes into.
class RecordingDevice::Engine : public QPaintEngine {
public:
    explicit Engine(RecordingDevice &device)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_device(device)
    {
    }

    // Begin and end always succeed and state changes are ignored, so a QPainter can open the
    // device and paint without errors.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }

    // Not the text: Qt splits a row among fallback faces, and the parts' text
    // is not reliable (nor needed).
    void drawTextItem(const QPointF &p, const QTextItem &) override
    {
        // The page stored is m_page at the moment of drawing, so text painted after newPage counts
        // toward the new page.
        m_device.m_texts.append({m_device.m_page, p});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++m_device.m_otherDrawings; }
    void drawLines(const QLineF *, int) override { ++m_device.m_otherDrawings; }
    void drawLines(const QLine *, int) override { ++m_device.m_otherDrawings; }
    void drawRects(const QRectF *, int) override { ++m_device.m_otherDrawings; }
    void drawRects(const QRect *, int) override { ++m_device.m_otherDrawings; }
    void drawPath(const QPainterPath &) override { ++m_device.m_otherDrawings; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++m_device.m_otherDrawings; }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { ++m_device.m_otherDrawings; }

private:
    RecordingDevice &m_device;
};

RecordingDevice::RecordingDevice(int dpi)
    : m_dpi(dpi)
    , m_engine(std::make_unique<Engine>(*this))
{
}

// Defined here, where Engine is a complete type, as the unique_ptr's destructor needs.
RecordingDevice::~RecordingDevice() = default;

QPaintEngine *RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

bool RecordingDevice::newPage()
{
    // Pages count from 0 and a new page never fails.
    ++m_page;
    return true;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    // A4 less margins of 10 mm all round.
    constexpr qreal widthMm = 210 - 20;
    constexpr qreal heightMm = 297 - 20;
    switch (metric) {
    case PdmWidth:
        // At the default 1200 dpi: 190 / 25.4 * 1200 = 8976.38, rounded to 8976 dots wide; 277 mm
        // gives 13086.6, rounded to 13087 dots high.
        return qRound(widthMm / 25.4 * m_dpi);
    case PdmHeight:
        return qRound(heightMm / 25.4 * m_dpi);
    case PdmWidthMM:
        return qRound(widthMm);
    case PdmHeightMM:
        return qRound(heightMm);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    // Any metric not listed reads as 0.
    return 0;
}

} // namespace zykgen
