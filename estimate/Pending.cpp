// Parts of the print screen that are built later. Each does nothing until
// it lands; a placeholder is removed here when its part is defined.

#include "mainwindow/Main.h"

void TMf::ResetPrintViewShape(int) {}
void TMf::DisplayPrintImage(int) {}
void TMf::DisplayPrintLayoutSelect() {}
void TMf::PrintLayoutSelectBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMf::PrintLayoutSelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
