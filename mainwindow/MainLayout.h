#pragma once
// The fit of the 1920 x 1017 design picture into the main image, as pure
// arithmetic: the fitted picture's size W' x H', the layout ratio and the
// centring margins (one of them 0).

struct MainImageFit {
    int width = 0;   // W'
    int height = 0;  // H'
    double ratio = 0.0;
    int left = 0;
    int top = 0;
};
MainImageFit FitMainImage(int clientWidth, int clientHeight);
