// Entry of the update program: the notice window runs the whole update and
// quits the application when it has closed.

#include "update/Update.h"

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
    TMf form(arguments);
    Mf = &form;
    form.OnFinished = [] { QCoreApplication::quit(); };
    form.show();
    return app.exec();
}
