// The layout-comment button of the print screen: opens the text dialog of
// the current layout kind, hands it the page texts, takes them back on OK
// and redraws the preview.

#include "mainwindow/Main.h"

#include "printsheets/Coment.h"
#include "printsheets/ComentArrange.h"
#include "printsheets/ComentZarar.h"
#include "sheets/PrintGeometry.h"
#include "platform/Strings.h"
#include "printsheets/PrintZenoraSel.h"

#include <memory>

namespace {

// Applied with LeftUnits when the texts come back from a dialog; the texts handed to it are not
// cut.
constexpr int kTextLimit = 100;
// ImageComentEstimate holds the four single-line fields in entries 0 to 3 and the remark lines in
// entries 4 to 8.
constexpr int kRemarkFirst = 4;
constexpr int kRemarkLines = 5;

// Runs the dialog centred over mf; true when it was confirmed.
bool RunCentred(TMf* mf, TForm& dialog)
{
    dialog.CenterOver(mf);
    // Every modal result other than mrCancel counts as confirmed.
    return dialog.ShowModal() != mrCancel;
}

}  // namespace

// A left press clears TimerFlag, which tells the release handler that a press began on this
// button, and shows the pressed picture. Other mouse buttons leave the flag alone, so their
// release does nothing.
void TMf::PrintLayoutFormImageMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft) return;
    TimerFlag = false;
    if (PrintLayoutFormImage && PrintLayoutFormDownImage)
        PrintLayoutFormImage->Picture()->Assign(PrintLayoutFormDownImage->Picture());
}

// Chooses the dialog by PrintType, runs it modally and stores its texts only when it was
// confirmed.
void TMf::PrintLayoutFormImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // TimerFlag still set means that no left press came before this release.
    if (TimerFlag) return;
    bool confirmed = false;
    // The two special kinds are tested before the range below 6, so they get their own dialogs
    // whatever their numbers are.
    if (PrintType == kPrintKindArrange) {
        auto dialog = std::make_unique<TComentArrangeForm>(this);
        confirmed = RunCentred(this, *dialog);
    } else if (PrintType == kPrintKindSecondFirm) {
        // The second firm's layout has a logo to choose in place of texts.
        auto dialog = std::make_unique<TPrintZenoraSelForm>(PrintZenoraSelType, &PrintZenoraSelType, this);
        // There is nothing to copy back here: on OK the dialog writes PrintZenoraSelType itself
        // through the pointer it was given.
        confirmed = RunCentred(this, *dialog);
    } else if (PrintType < 6) {
        auto dialog = std::make_unique<TComentForm>(PrintType, this);
        dialog->TitleEdit->SetText(ImageTitle);
        // The eight memos map in pairs onto four captions of two lines: memo 5 is
        // ImageComent[2][1].
        for (int i = 0; i < 8; ++i) dialog->Memos(i)->SetText(ImageComent[i / 2][i % 2]);
        confirmed = RunCentred(this, *dialog);
        if (confirmed) {
            ImageTitle = LeftUnits(dialog->TitleEdit->Text(), kTextLimit);
            for (int i = 0; i < 8; ++i) ImageComent[i / 2][i % 2] = LeftUnits(dialog->Memos(i)->Text(), kTextLimit);
        }
    } else {
        auto dialog = std::make_unique<TComentZararForm>(PrintType, this);
        dialog->TitleEdit->SetText(ImageTitle);
        dialog->HakkoEdit->SetText(ImageComentEstimate[0]);
        dialog->DateEdit->SetText(ImageComentEstimate[1]);
        dialog->YukouEdit->SetText(ImageComentEstimate[2]);
        dialog->SesyuEdit->SetText(ImageComentEstimate[3]);
        dialog->Memo->Clear();
        QStringList remarks;
        for (int k = kRemarkFirst; k < kRemarkFirst + kRemarkLines; ++k)
            if (!ImageComentEstimate[k].isEmpty()) remarks << ImageComentEstimate[k];
        dialog->Memo->SetLines(remarks);
        confirmed = RunCentred(this, *dialog);
        if (confirmed) {
            ImageTitle = LeftUnits(dialog->TitleEdit->Text(), kTextLimit);
            ImageComentEstimate[0] = LeftUnits(dialog->HakkoEdit->Text(), kTextLimit);
            ImageComentEstimate[1] = LeftUnits(dialog->DateEdit->Text(), kTextLimit);
            ImageComentEstimate[2] = LeftUnits(dialog->YukouEdit->Text(), kTextLimit);
            ImageComentEstimate[3] = LeftUnits(dialog->SesyuEdit->Text(), kTextLimit);
            const QStringList lines = dialog->Memo->Lines();
            // All five entries are rewritten: an entry without a line is emptied, so a deleted
            // remark does not linger, and lines after the fifth are dropped.
            for (int k = 0; k < kRemarkLines; ++k)
                ImageComentEstimate[kRemarkFirst + k] = k < lines.size() ? LeftUnits(lines[k], kTextLimit) : QString();
        }
    }
    // After a cancel the texts are unchanged, so the preview is not redrawn.
    if (confirmed) DisplayPrintImage(PrintType);
    if (PrintLayoutFormImage && PrintLayoutFormUpImage)
        PrintLayoutFormImage->Picture()->Assign(PrintLayoutFormUpImage->Picture());
    // Set only after the dialog has closed and the button picture is back; this ends the press
    // that the mouse-down handler began.
    TimerFlag = true;
}
