// Entry of the main program: creates the application and its forms and runs
// the message loop. Everything it runs lives in the tolvexview library.

#include "common/ProgramInfo.h"

#include <QApplication>
#include <QLabel>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("TolvexViewer %s %s\n", kProgramVersionText, kProgramLevelText);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TolvexViewer"));
    QLabel window(QStringLiteral("TolvexViewer %1 %2")
                      .arg(QString::fromLatin1(kProgramVersionText), QString::fromLatin1(kProgramLevelText)));
    window.setWindowTitle(QStringLiteral("TolvexViewer"));
    window.resize(640, 400);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
