#pragma once
// The print screen's paper buttons, in the order of the layout kinds 0 to 9.

#include <array>

class TImage;
class TMf;

std::array<TImage*, 10> PrintPaperButtons(TMf& mf);
std::array<TImage*, 10> PrintPaperUpPictures(TMf& mf);
std::array<TImage*, 10> PrintPaperDownPictures(TMf& mf);
// Every paper button in its normal picture, the one of kind (0 to 9) pressed.
void ShowPaperButtonPressed(TMf& mf, int kind);
