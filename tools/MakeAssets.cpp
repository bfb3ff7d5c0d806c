// Writes the pictures of the main window (buttons, backgrounds, markers,
// cursors) and their manifest into the folder named on the command line:
//   MakeAssets <folder>
// The committed copies live in assets/; run this after changing the painter
// and commit what it writes.

#include "tools/AssetPainter.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeAssets <output folder>\n");
        return 2;
    }
    // Drawing needs no display; keep a caller's own platform choice.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    // Without the face the captions would come out in a substitute font and
    // the committed pictures would change from machine to machine.
    if (!assets::CaptionFontAvailable()) {
        std::fprintf(stderr, "MakeAssets: font %s is not installed (fonts-ipafont-gothic)\n",
                     qPrintable(assets::CaptionFontFamily()));
        return 1;
    }
    QString error;
    if (!assets::WriteAssets(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "MakeAssets: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("MakeAssets: %zu pictures written to %s\n", assets::AssetList().size(), argv[1]);
    return 0;
}
