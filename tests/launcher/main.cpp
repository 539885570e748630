// Runs a command (typically ctest) with a local server beside it that starts programs on behalf
// of the tests it runs, so that the test processes themselves never fork. A thread checker
// cannot follow Qt's vfork-style process start (the child briefly runs inside the parent's
// memory) and then reports races that are not there.
//
//   pelorix-test-launcher ctest -L test_core
//
// Exits with the command's exit code; children still running then are stopped.

#include "LauncherSession.h"
#include "common/LauncherProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList command = app.arguments().mid(1);
    if (command.isEmpty()) {
        std::fprintf(stderr, "usage: pelorix-test-launcher COMMAND [ARGUMENTS...]\n");
        return 2;
    }

    QTemporaryDir dir;
    QList<TLauncherSession*> sessions; // before the server, whose children they are
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString socketPath = dir.filePath("launcher");
    if (!dir.isValid() || !server.listen(socketPath)) {
        std::fprintf(stderr, "pelorix-test-launcher: cannot listen on %s: %s\n", qPrintable(socketPath),
                     qPrintable(server.errorString()));
        return 2;
    }
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            auto* session = new TLauncherSession(socket, &server);
            sessions << session;
            QObject::connect(session, &QObject::destroyed,
                             [&sessions, session] { sessions.removeOne(session); });
        }
    });

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(launcher::SocketVariable, socketPath);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    int exitCode = 1;
    QObject::connect(&process, &QProcess::finished, [&](int code, QProcess::ExitStatus status) {
        exitCode = status == QProcess::NormalExit ? code : 1;
        app.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            std::fprintf(stderr, "pelorix-test-launcher: %s: %s\n", qPrintable(command.first()),
                         qPrintable(process.errorString()));
            exitCode = 127;
            app.quit();
        }
    });
    const QString program = command.takeFirst();
    process.start(program, command);
    app.exec();
    for (TLauncherSession* session : std::as_const(sessions))
        session->StopNow();
    return exitCode;
}
