// The printer object over QPrinter, printing to PDF files that pdftoppm
// renders back into pixels, and the print dialog through the responder.

#include "platform/Printer.h"

#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::Dialogs;
using testsupport::PdfPageCount;
using testsupport::RenderPdfPage;

TEST(Printer, APdfTargetIsAWholeA4PageInDevicePixels)
{
    TPrinter printer;
    testsupport::TempProgramFolder folder;
    printer.SetPdfFile(folder.File(QStringLiteral("page.pdf")));
    const int dpi = printer.Resolution();
    // At 300 dpi the tolerance below is 1.5 pixels; it grows with the resolution.
    ASSERT_GE(dpi, 300);
    // 210 x 297 mm; Qt keeps A4 in whole points (595 x 842), a few pixels off.
    EXPECT_NEAR(printer.PageWidth(), 210.0 / 25.4 * dpi, dpi / 200.0);
    // The tolerance is 1/200 inch. 595 points are 8.2639 inches while 210 mm are 8.2677, so at
    // 1200 dpi the width is off by about 4.6 pixels with 6 allowed.
    EXPECT_NEAR(printer.PageHeight(), 297.0 / 25.4 * dpi, dpi / 200.0);
}

TEST(Printer, WhatIsDrawnOnThePageLandsWhereItsDevicePixelsSay)
{
    TPrinter printer;
    testsupport::TempProgramFolder folder;
    const QString pdf = folder.File(QStringLiteral("page.pdf"));
    printer.SetPdfFile(pdf);
    printer.Title = QStringLiteral("TolvexViewer 見本");
    // The page size can be read before BeginDoc, as soon as the target is set.
    const int pw = printer.PageWidth();
    const int ph = printer.PageHeight();
    ASSERT_TRUE(printer.BeginDoc()) << printer.ErrorText().toStdString();
    TCanvas* canvas = printer.Canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = 0x0000FF;  // red
    // The right half of the top quarter.
    canvas->FillRect(Rect(pw / 2, 0, pw, ph / 4));
    ASSERT_TRUE(printer.EndDoc());
    // The canvas belongs to the running document: after EndDoc the pointer fetched above must not
    // be used again.
    EXPECT_EQ(printer.Canvas(), nullptr);
    EXPECT_EQ(PdfPageCount(pdf), 1);

    // At 50 dpi the 595 x 842 points become 595 / 72 * 50 = 413 by 585 pixels.
    const QImage page = RenderPdfPage(pdf, 50);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 413, 1);
    EXPECT_NEAR(page.height(), 585, 1);
    const auto isRed = [&](int x, int y) { return page.pixel(x, y) == qRgb(255, 0, 0); };
    const auto isWhite = [&](int x, int y) { return page.pixel(x, y) == qRgb(255, 255, 255); };
    // The samples lie well inside their areas, away from blurred edges: (309, 73) is in the red
    // block, (103, 73) left of it and (309, 292) below it.
    EXPECT_TRUE(isRed(page.width() * 3 / 4, page.height() / 8));
    EXPECT_TRUE(isWhite(page.width() / 4, page.height() / 8));
    EXPECT_TRUE(isWhite(page.width() * 3 / 4, page.height() / 2));
}

TEST(Printer, AFileThatCannotBeWrittenRefusesTheDocumentWithAReason)
{
    TPrinter printer;
    // A missing parent folder stops the write for root too, which permission bits would not.
    printer.SetPdfFile(QStringLiteral("/nonexistent-folder/of/page.pdf"));
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.ErrorText().isEmpty());
    EXPECT_EQ(printer.Canvas(), nullptr);
}

TEST(Printer, AnAbortedDocumentLeavesNoFile)
{
    TPrinter printer;
    testsupport::TempProgramFolder folder;
    const QString pdf = folder.File(QStringLiteral("page.pdf"));
    printer.SetPdfFile(pdf);
    ASSERT_TRUE(printer.BeginDoc());
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    // Checked while the temporary folder still exists, so a missing file is the work of Abort.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrintDialog, TheResponderChoosesAPdfTargetOrCancels)
{
    TPrinter printer;
    TPrintDialog dialog;
    // An empty queue cancels.
    EXPECT_FALSE(dialog.Execute(printer));
    testsupport::TempProgramFolder folder;
    const QString pdf = folder.File(QStringLiteral("out.pdf"));
    Dialogs().QueuePrintTarget(pdf);
    EXPECT_TRUE(dialog.Execute(printer));
    EXPECT_EQ(printer.PdfFile(), pdf);
    // The cancelled run counts as a shown dialog too.
    EXPECT_EQ(Dialogs().PrintDialogCount(), 2);
}

}  // namespace
