#pragma once

// One-page print jobs on the system's default printer, without a dialog. Page coordinates are
// the printer's device pixels from the top left corner of its printable area.
//
// Failures are reported as false with errorString() set to the message the user is shown
// (without its full stop). Tests replace the printer with setPrinter().

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace krum::platform {

inline constexpr char kOperationNotSupported[] = "Operation not supported on selected printer";
inline constexpr char kPrintingInProgress[] = "Printing in progress";

class Printer {
  public:
    virtual ~Printer() = default;

    // Chooses the system's default printer unless one was chosen before in this run. Fails
    // with kOperationNotSupported when there is none, with kPrintingInProgress during a job.
    virtual bool chooseDefaultPrinter() = 0;
    // Fails with kOperationNotSupported when the printer takes no orientation.
    virtual bool setPortrait() = 0;
    // Only the face; size, colour and style stay as the printer has them.
    virtual void setFontFace(const QString& face) = 0;
    // Starts a job with no document name and its first page.
    virtual bool beginJob() = 0;
    virtual bool isPrinting() const = 0;
    // The text's top left corner at the point.
    virtual void drawText(const QPoint& topLeft, const QString& text) = 0;
    // Plain copy of imageRect of the image onto pageRect, stretched without smoothing; the part
    // of imageRect outside the image prints blank.
    virtual void copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) = 0;
    // Ends the page and hands the job to the printing system.
    virtual bool endJob() = 0;

    QString errorString() const { return m_error; }

  protected:
    bool fail(const QString& message) {
        m_error = message;
        return false;
    }
    bool succeed() {
        m_error.clear();
        return true;
    }

  private:
    QString m_error;
};

// The printing system's default printer through QPrinter.
class SystemPrinter : public Printer {
  public:
    SystemPrinter();
    ~SystemPrinter() override;

    bool chooseDefaultPrinter() override;
    bool setPortrait() override;
    void setFontFace(const QString& face) override;
    bool beginJob() override;
    bool isPrinting() const override;
    void drawText(const QPoint& topLeft, const QString& text) override;
    void copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) override;
    bool endJob() override;

  private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_face;
};

Printer& printer();
// Tests put their own in place; nullptr brings back the system's. Not owned.
void setPrinter(Printer* replacement);

// The drawing steps of a job, on any painter.
void drawTextTopLeft(QPainter& painter, const QPoint& topLeft, const QString& text);
void drawImageUnsmoothed(QPainter& painter, const QRect& target, const QImage& image,
                         const QRect& imageRect);

} // namespace krum::platform
