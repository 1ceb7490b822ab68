// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One-page print jobs on the system's default printer, without a dialog. Page coordinates are
// the printer's device pixels from the top left corner of its printable area.
//
// Failures are reported as false with errorString() set to the message the user is shown
// (without its full stop); the answer to a job comes later, through the callback given to
// endJob(). Tests replace the printer with setPrinter().

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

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
    // What the printing system answered: empty when it took the job whole, otherwise the message
    // of the failure (the printer could not be chosen, or the job did not reach the queue).
    using JobDone = std::function<void(const QString& failure)>;
    // Ends the page and hands the job to the printing system. The answer comes through done on
    // the calling thread (the system's printer: from its event loop, never within endJob()), and
    // isPrinting() holds until then.
    virtual void endJob(JobDone done) = 0;

    QString errorString() const { return error_; }

  protected:
    bool fail(const QString& message) {
        error_ = message;
        return false;
    }
    bool succeed() {
        error_.clear();
        return true;
    }

  private:
    QString error_;
};

// One text or picture of a page, as the job draws it.
struct PageItem {
    QPoint textAt;
    QString text;
    QRect pageRect; // empty for a text
    QImage image;
    QRect imageRect; // may reach past the image: that part prints blank
};

// Keeps of each picture only the part its page rectangle shows; false when there was no memory
// for a copy.
bool keepShownParts(std::vector<PageItem>& items);
// The page as a PDF document on the paper, the texts in the face; empty when there was no memory
// for it. The pictures go in losslessly at their own pixels, in bands of rows, each scaled onto
// its part of the page rectangle.
QByteArray pageDocument(const QPageLayout& layout, const QString& face,
                        const std::vector<PageItem>& items);

// The printer chosen for this run, and its paper.
struct ChosenPrinter {
    QString destination; // empty until a printer is chosen
    QPageLayout layout;
};

// The printing system's default printer. The calls of a job only gather the page (the pictures
// shared, so that nothing done after the press changes the page); endJob() hands it to a thread
// of the job's own, which chooses the printer on the first print, lays the page out as a PDF
// document and sends it to the scheduler through libcups. Every exchange with the scheduler
// runs on connections the thread opens itself: each answer is awaited a few seconds at most,
// and the whole job, trickling answers included, has an overall deadline after which its
// connection is shut down. The job asks for portrait whatever the queue's default, and the
// pictures go into it losslessly, one image pixel per page pixel.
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
    void endJob(JobDone done) override;

    // The longest the program waits for one answer of the printing system.
    static constexpr int kAnswerTimeoutMs = 3000;
    // The longest a job may take with the printing system, from the press on.
    static constexpr int kJobDeadlineMs = 8000;
    // How long the end of the program waits for a job that is being handed over before it
    // cuts the job's connection.
    static constexpr int kExitGraceMs = 2000;
    // How long a job's thread is given to end once its connection is cut.
    static constexpr int kGiveUpMs = 1000;

    struct Job; // what a job's thread shares with the printer

  private:
    void deadlinePassed();
    void jobEnded(Job* ended);
    void answer(const QString& failure);

    ChosenPrinter chosen_;
    QString face_;
    bool gathering_ = false; // between beginJob() and endJob()
    std::vector<PageItem> items_;
    std::unique_ptr<Job> job_;                    // from endJob() until its answer is taken
    std::vector<std::unique_ptr<Job>> abandoned_; // given up, their threads not yet ended
    JobDone done_;
    QTimer deadline_; // the job's overall deadline, then its grace once cut, on this thread
    QObject answers_; // lives on this thread; the job's answer is queued to it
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
