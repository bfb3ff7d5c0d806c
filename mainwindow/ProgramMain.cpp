// Entry of the main program: creates the application and hands it to the
// run (mainwindow/ProgramRun.h), whose result is the program's exit code.
// Everything it runs lives in the tolvexview library.

#include "platform/ProgramInfo.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/StartupArgs.h"
#include "mainwindow/StartupLogic.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// A termination request (SIGTERM, SIGINT) ends the message loop, so the
// shut-down still frees everything and closes the log with its last lines.
int g_signalPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}

void QuitOnTerminateSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("TolvexViewer %s %s\n", kProgramVersionText, kProgramLevelText);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TolvexViewer"));
    QuitOnTerminateSignals(app);
    TStartupArgs args;
    args.ExecutablePath = RunningExecutablePath();
    args.Arguments = app.arguments().mid(1);
    try {
        return RunProgram(app, args);
    } catch (const std::exception& e) {
        MessageBox(nullptr, QString::fromLocal8Bit(e.what()), QStringLiteral("TolvexViewer"), MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBox(nullptr, QString(), QStringLiteral("TolvexViewer"), MB_OK | MB_ICONERROR);
    }
    return EXIT_FAILURE;
}
