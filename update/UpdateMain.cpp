// Entry of the update program: the notice window runs the whole update and
// quits the application when it has closed.

#include "update/Update.h"
#include "update/UpdateCommandLine.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("update\n");
        return 0;
    }
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // Started by hand: say how the main program starts it. The run goes on
    // as with any command line it cannot use (it only puts back what a
    // stopped installation left, and ends), with a failure status.
    const bool usable = !ReadUpdateCommandLine(arguments).AppName.isEmpty();
    if (!usable) std::fputs(kUpdateUsageText, stderr);
    TMf form(arguments);
    Mf = &form;
    form.OnFinished = [] { QCoreApplication::quit(); };
    form.show();
    const int status = app.exec();
    return usable ? status : 1;
}
