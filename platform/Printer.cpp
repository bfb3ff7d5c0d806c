/*
 * Drives one QPrinter through one document at a time. A target is chosen first, by SetPrinterName,
 * SetPdfFile or the dialog; BeginDoc then creates the painter and canvas, and EndDoc or Abort
 * removes them. A non-null painter_ is what marks a document as open. The dialog only sets target
 * and copies and starts no document.
 */
#include "platform/Printer.h"

#include "platform/Dialogs.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
}

TPrinter::~TPrinter()
{
    // An open document is dropped, not finished, so its partial PDF file is removed too.
    if (Printing()) Abort();
}

void TPrinter::SetPrinterName(const QString& name)
{
    printer_->setOutputFileName(QString());
    printer_->setOutputFormat(QPrinter::NativeFormat);
    if (!name.isEmpty()) printer_->setPrinterName(name);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
}

void TPrinter::SetPdfFile(const QString& path)
{
    // The format is set explicitly so that a file name without the ".pdf" suffix still produces a
    // PDF.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(path);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString TPrinter::PdfFile() const
{
    // The empty result doubles as the sign of a non-PDF target, which BeginDoc and Abort test for.
    return printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName() : QString();
}

void TPrinter::SetCopies(int copies)
{
    printer_->setCopyCount(copies < 1 ? 1 : copies);
}

int TPrinter::PageWidth() const
{
    return int(printer_->pageRect(QPrinter::DevicePixel).width());
}

int TPrinter::PageHeight() const
{
    return int(printer_->pageRect(QPrinter::DevicePixel).height());
}

int TPrinter::Resolution() const
{
    return printer_->resolution();
}

bool TPrinter::BeginDoc()
{
    error_.clear();
    if (Printing()) return true;
    printer_->setDocName(Title);
    const QString pdf = PdfFile();
    if (!pdf.isEmpty()) {
        // The PDF engine reports a file it cannot write only by a failed
        // begin; try the file first so the message can say why.
        QFile probe(pdf);
        // Opening with WriteOnly creates the file or empties one already there, before the painter
        // starts.
        if (!probe.open(QIODevice::WriteOnly)) {
            error_ = probe.errorString();
            return false;
        }
        probe.close();
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        error_ = QStringLiteral("The printer did not accept the document.");
        return false;
    }
    // The painter is stored only after begin succeeds, so Printing() stays false after a failure.
    painter_ = std::move(painter);
    canvas_ = std::make_unique<TCanvas>(painter_.get());
    return true;
}

bool TPrinter::EndDoc()
{
    if (!Printing()) return false;
    // The canvas goes first because it was built on the painter's raw pointer.
    canvas_.reset();
    const bool ended = painter_->end();
    painter_.reset();
    // The document is already closed here, even on failure, so a later Abort does nothing.
    if (!ended || printer_->printerState() == QPrinter::Error) {
        error_ = QStringLiteral("The document could not be sent to the printer.");
        return false;
    }
    return true;
}

void TPrinter::Abort()
{
    if (!Printing()) return;
    printer_->abort();
    canvas_.reset();
    painter_->end();
    painter_.reset();
    // The file is removed only after the painter has ended and no longer writes to it.
    const QString pdf = PdfFile();
    if (!pdf.isEmpty()) QFile::remove(pdf);
}

TPrinter* Printer()
{
    // Made on the first call, which must come after the application object exists, as QPrinter
    // needs one.
    static TPrinter printer;
    return &printer;
}

bool TPrintDialog::Execute(TPrinter& printer, QWidget* owner)
{
    if (TDialogResponder* responder = CurrentDialogResponder()) {
        TPrintDialogRequest request;
        request.Owner = owner;
        request.Copies = Copies;
        TPrintDialogChoice choice;
        // Cancelling returns before the printer or Copies is changed.
        if (!responder->PrintDialog(request, choice)) return false;
        if (!choice.PdfFile.isEmpty())
            printer.SetPdfFile(choice.PdfFile);
        else
            printer.SetPrinterName(choice.PrinterName);
        Copies = choice.Copies;
        printer.SetCopies(Copies);
        return true;
    }
    QPrintDialog dialog(printer.QtPrinter(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Qt's dialog changes the printer directly, so a PDF choice is passed through SetPdfFile to
    // get A4 portrait without margins.
    if (printer.QtPrinter()->outputFormat() == QPrinter::PdfFormat)
        printer.SetPdfFile(printer.QtPrinter()->outputFileName());
    Copies = printer.QtPrinter()->copyCount();
    return true;
}
