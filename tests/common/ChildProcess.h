#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalSocket;
class QJsonObject;

// A program a test runs beside itself (the emulator, a checker script). When PELORIX_LAUNCHER
// names a test launcher (pelorix-test-launcher), the launcher starts it, so that the test
// process never forks: a thread checker cannot follow Qt's vfork-style start and reports races
// that are not there. Otherwise it is an ordinary child process. A build with the thread checker
// refuses to start a child without the launcher.
//
// Not thread-safe: use it from the thread that created it.
class TChildProcess {
public:
    TChildProcess();
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    void SetWorkingDirectory(const QString& dir) { fDir = dir; }
    // The child's stderr goes to this file instead of being read by the test.
    void SetStandardErrorFile(const QString& path) { fStderrFile = path; }

    // Starts the program and waits up to timeoutMs until it runs. False with ErrorString().
    bool Start(const QString& program, const QStringList& args, int timeoutMs);
    QString ErrorString() const { return fError; }
    bool IsRunning();

    // Waits up to timeoutMs for a whole line on the child's stdout; false on time-out or end.
    bool ReadLine(QByteArray& line, int timeoutMs);
    void Write(const QByteArray& data);
    void CloseWriteChannel();
    // Waits up to timeoutMs for the child to end by itself.
    bool WaitForFinished(int timeoutMs);
    // The exit code of a child that ended normally; -1 while it runs or when it crashed.
    int ExitCode() const { return fExitCode; }
    QByteArray ReadAllStandardOutput();
    QByteArray ReadAllStandardError();
    // Ends the child (SIGTERM, then kill) and waits for it; the destructor does this too.
    void Stop();

private:
    bool StartThroughLauncher(const QString& socketPath, const QString& program, const QStringList& args,
                              int timeoutMs);
    // Takes in what the launcher sent; waits up to timeoutMs for more when nothing is there.
    void Receive(int timeoutMs);
    void Handle(const QJsonObject& message);
    void Send(const QJsonObject& message);

    QString fDir;
    QString fStderrFile;
    QString fError;
    std::unique_ptr<QProcess> fProcess;
    std::unique_ptr<QLocalSocket> fSocket;
    QByteArray fFromLauncher;
    QByteArray fOut;
    QByteArray fErr;
    bool fStarted = false;
    bool fFinished = false;
    int fExitCode = -1;
};
