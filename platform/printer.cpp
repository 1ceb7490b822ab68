#include "printer.h"

#include "fonts.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace krum::platform {

namespace {
constexpr int kPageResolution = 300; // dots per inch
} // namespace

void drawTextTopLeft(QPainter& painter, const QPoint& topLeft, const QString& text) {
    painter.drawText(topLeft + QPoint(0, painter.fontMetrics().ascent()), text);
}

void drawImageUnsmoothed(QPainter& painter, const QRect& target, const QImage& image,
                         const QRect& imageRect) {
    if (target.isEmpty() || imageRect.isEmpty()) return;
    // What lies outside the image is blank paper, at the same stretch as the rest.
    QImage source(imageRect.size(), QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QPainter copy(&source);
        copy.drawImage(QPoint(0, 0), image, imageRect);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, source);
    painter.restore();
}

SystemPrinter::SystemPrinter() = default;
SystemPrinter::~SystemPrinter() {
    if (m_painter) m_painter->end();
}

bool SystemPrinter::chooseDefaultPrinter() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (m_printer) return succeed();
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (chosen.isNull()) return fail(kOperationNotSupported);
    m_printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
    // Page coordinates are device pixels, and the page's fixed layout was made for an ordinary
    // laser printer. Qt's own high resolution (1200 dpi) would shrink the map to a few
    // centimetres and run the default-sized texts into each other; the job goes to the
    // printing system as vectors and images either way.
    m_printer->setResolution(kPageResolution);
    m_printer->setFullPage(false); // page coordinates start at the printable area
    return succeed();
}

bool SystemPrinter::setPortrait() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (!m_printer || !m_printer->setPageOrientation(QPageLayout::Portrait))
        return fail(kOperationNotSupported);
    return succeed();
}

void SystemPrinter::setFontFace(const QString& face) {
    m_face = face;
    if (m_painter) {
        QFont font = m_painter->font();
        font.setFamily(substituteFace(face));
        m_painter->setFont(font);
    }
}

bool SystemPrinter::beginJob() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (!m_printer) return fail(kOperationNotSupported);
    m_printer->setDocName(QString());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) return fail(kOperationNotSupported);
    m_painter = std::move(painter);
    if (!m_face.isEmpty()) setFontFace(m_face);
    return succeed();
}

bool SystemPrinter::isPrinting() const {
    return m_painter != nullptr;
}

void SystemPrinter::drawText(const QPoint& topLeft, const QString& text) {
    Q_ASSERT(m_painter); // only inside a job
    drawTextTopLeft(*m_painter, topLeft, text);
}

void SystemPrinter::copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) {
    Q_ASSERT(m_painter); // only inside a job
    drawImageUnsmoothed(*m_painter, pageRect, image, imageRect);
}

bool SystemPrinter::endJob() {
    if (!m_painter) return succeed();
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended ? succeed() : fail(kOperationNotSupported);
}

namespace {
Printer* replacement = nullptr;
std::unique_ptr<SystemPrinter> systemPrinter;
} // namespace

Printer& printer() {
    if (replacement) return *replacement;
    if (!systemPrinter) {
        systemPrinter = std::make_unique<SystemPrinter>();
        // A QPrinter must go before the application does, not with the other statics.
        qAddPostRoutine([] { systemPrinter.reset(); });
    }
    return *systemPrinter;
}

void setPrinter(Printer* testPrinter) {
    replacement = testPrinter;
}

} // namespace krum::platform
