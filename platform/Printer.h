#pragma once
// Printer: the class library's printer object and print dialog over Qt's
// printing support.
//
// Stands in for: the printer object (page width and height of the printable
// page in device pixels, the document title, BeginDoc, EndDoc, Abort, the
// page's canvas) and the print dialog component (Execute).
//
// The printer is QPrinter in high resolution on A4 paper, portrait. Its
// page rectangle in device pixels gives PageWidth and PageHeight, and the
// canvas draws in those pixels with (0, 0) at the top left of that
// rectangle, as a Windows printer's device context does. A system printer
// keeps the margins its driver reports (Qt's CUPS support lists the
// system's printers); a PDF target has no margins, so its page is the whole
// sheet.
//
// The print dialog goes through the Dialogs service (platform/Dialogs.h):
// an installed responder answers it with a printer name or a PDF file, so no
// test waits on a window; without a responder Qt's print dialog runs.
//
// Does not emulate: printer-specific options beyond the page size and the
// number of copies, several pages per document (the program prints one
// page), printer fonts and escapes, the class library's canvas on the
// printer beyond what TCanvas covers, and the dialog's print-range and
// collate settings.

#include "platform/Graphics.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Where the next document goes: a system printer by name (empty: the
    // default printer), or a PDF file.
    void SetPrinterName(const QString& name);
    void SetPdfFile(const QString& path);
    QString PdfFile() const;
    void SetCopies(int copies);

    // The printable page in device pixels.
    int PageWidth() const;
    int PageHeight() const;
    // Device pixels per inch.
    int Resolution() const;

    // The document's title, as the print queue shows it.
    QString Title;

    // Opens the document and its first page; false (with ErrorText) when the
    // printer or the file refuses.
    bool BeginDoc();
    // Closes the document; false (with ErrorText) when the output failed.
    bool EndDoc();
    // Drops the open document: nothing is printed, a PDF target is removed.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    QString ErrorText() const { return error_; }

    // The page's canvas while a document is open, else null.
    TCanvas* Canvas() { return canvas_.get(); }

    QPrinter* QtPrinter() { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TCanvas> canvas_;
    QString error_;
};

// The program's one printer object, made on first use.
TPrinter* Printer();

class TPrintDialog {
public:
    // Shows the dialog for printer; true when the user chose to print, with
    // the printer's target and copies set; false when cancelled.
    bool Execute(TPrinter& printer, QWidget* owner = nullptr);
    int Copies = 1;
};
