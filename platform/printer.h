// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One-page print jobs on the system's default printer, without a dialog. Page coordinates are
// the printer's device pixels from the top left corner of its printable area.
//
// Failures are reported as false with errorString() set to the message the user is shown
// (without its full stop). Tests replace the printer with setPrinter().

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

class QBuffer;
class QPainter;
class QPdfWriter;

namespace krum::platform {

inline constexpr char kOperationNotSupported[] = "Operation not supported on selected printer";
inline constexpr char kPrintingInProgress[] = "Printing in progress";
// The printing system took the connection but gave no answer in time.
inline constexpr char kPrinterNotResponding[] = "Printer is not responding";
// The queue refused the job, or the job did not reach it whole.
inline constexpr char kJobNotAccepted[] = "Printer is not accepting jobs";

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

// The printing system's default printer. The page is laid out as a PDF document in memory and
// handed to the scheduler through libcups; every exchange with the scheduler waits a few seconds
// at most, so a server that takes the connection and never answers is a printer error, not a
// frozen window. The job asks for portrait whatever the queue's default, and the pictures go
// into it losslessly, one image pixel per page pixel.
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

    // The longest the program waits for one answer of the printing system.
    static constexpr int kAnswerTimeoutMs = 3000;

  private:
    struct JobCreation;
    bool spool(JobCreation& creation, const QByteArray& document);

    QString m_destination; // empty until a printer is chosen
    QPageLayout m_layout;
    std::unique_ptr<QByteArray> m_document;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<JobCreation> m_creation; // while a job is drawn
    QString m_face;
};

// Loads the printing system's client library on a thread, so that the first print does not
// wait for it (some 9 ms); nothing is asked of the printing system. Once in a run.
void loadPrintingSystemAhead();

Printer& printer();
// Tests put their own in place; nullptr brings back the system's. Not owned.
void setPrinter(Printer* replacement);

// The drawing steps of a job, on any painter.
void drawTextTopLeft(QPainter& painter, const QPoint& topLeft, const QString& text);
void drawImageUnsmoothed(QPainter& painter, const QRect& target, const QImage& image,
                         const QRect& imageRect);
// imageRect of the image stretched to size by nearest neighbour; outside the image, white.
QImage stretchedUnsmoothed(const QImage& image, const QRect& imageRect, const QSize& size);
// rowCount rows of that stretch, from firstRow on.
QImage stretchedRows(const QImage& image, const QRect& imageRect, const QSize& size, int firstRow,
                     int rowCount);

} // namespace krum::platform
