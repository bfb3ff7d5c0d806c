// Entry of the installer: the five forms in their order, then the message
// loop; closing the backdrop or finishing the wizard ends it.

#include "setup/MainForm.h"
#include "setup/SetupForms.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Setup\n");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    // The wizard and the dialogs are tool windows; the run ends by
    // TerminateSetup, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    TSetupForms forms;
    MainForm->Show();
    return app.exec();
}
