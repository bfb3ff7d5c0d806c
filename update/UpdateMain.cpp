// Entry of the update program.

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("update\n");
        return 0;
    }
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("update"));
    window.setWindowTitle(QStringLiteral("update"));
    window.resize(400, 200);
    window.show();
    return app.exec();
}
