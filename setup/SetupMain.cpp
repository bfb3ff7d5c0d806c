// Entry of the installer.

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Setup\n");
        return 0;
    }
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Setup"));
    window.setWindowTitle(QStringLiteral("Setup"));
    window.resize(400, 200);
    window.show();
    return app.exec();
}
