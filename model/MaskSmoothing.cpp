#include "model/Mask.h"

TMaskForm* MaskForm = nullptr;
