#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Runs pelorix-emulator (path from the PELORIX_EMULATOR environment variable) in a fresh
// temporary folder for one test and reads its transcript. Under the test launcher the launcher
// starts it (see TChildProcess).
//
//   TEmulatorProcess emu;
//   ASSERT_TRUE(emu.Start({"--mfc", "mfc1,fullscale=500", "--pump", "pump"})) << emu.ErrorString();
//   port.SetPort(emu.Port("mfc1"));
//   ...
//   EXPECT_EQ(emu.Received("mfc1").value(0), "A\r");
//
// Relative instrument paths are placed in the temporary folder; names given to Port, Control,
// Received and Sent may be relative too. Frames come back byte for byte (Latin-1), terminator
// included: "A32000\r", "/0`255\x03\r\n". A message with two carriage returns is two frames
// ("AFACTORY RESTORE ALL\r", "\r"); bytes outside a pump frame are a frame of their own.
// The emulator honours the instrument's line settings: frames sent at another speed or stop
// bits than 19200 8N1 (MFC) or 9600 8N1 (pump) get no reply, as a real instrument would not
// understand them (the log says so).
//
// Not thread-safe: use it from the thread that created it (the test's main thread).
class TEmulatorProcess {
public:
    TEmulatorProcess();
    ~TEmulatorProcess();
    TEmulatorProcess(const TEmulatorProcess&) = delete;
    TEmulatorProcess& operator=(const TEmulatorProcess&) = delete;

    // Starts the emulator with the given instrument arguments (a --transcript is added unless
    // given) and waits up to 5 s for its ports line. False with ErrorString() on failure.
    bool Start(const QStringList& args);
    bool IsRunning() const;
    QString ErrorString() const { return fError; }

    // Full path of an instrument ("mfc1" -> "/tmp/.../mfc1"); absolute names come back unchanged.
    QString Port(const QString& name) const;
    // The line the emulator printed: all served paths joined by ':' (PELORIX_EXTRA_PORTS form).
    QString Ports() const { return fPorts; }
    QString Folder() const;

    // Sends a control line ("mfc1 silent", "pump busy", "mfc1 status=MOV VOV", "mfc1 clear") and
    // waits (bounded) until the emulator has applied it. False when it was refused or not seen.
    bool Control(const QString& line);

    // Closes the emulator's stdin (control lines end; the emulator keeps serving).
    void CloseControlChannel();

    // Frames received by / replies sent from an instrument, in order, since the last
    // ClearTranscript().
    QStringList Received(const QString& name) const;
    QStringList Sent(const QString& name) const;
    // Later calls of Received and Sent only look at frames after this point.
    void ClearTranscript();

    // Wait (processing events, so that queued work of the test's threads runs) until at least
    // count frames were received / sent since the last ClearTranscript(). False on time-out.
    bool WaitForReceived(const QString& name, int count, int timeoutMs = 5000) const;
    bool WaitForSent(const QString& name, int count, int timeoutMs = 5000) const;

    // What the emulator wrote on stderr (control acknowledgements, refused options, warnings).
    QString Log() const;

    // Stops the emulator (SIGTERM, then kill) and waits for it; the destructor does this too.
    void Stop();

private:
    QStringList Frames(const QString& name, const QByteArray& direction) const;
    bool WaitForFrames(const QString& name, const QByteArray& direction, int count, int timeoutMs) const;
    QString TranscriptPath() const;

    std::unique_ptr<QTemporaryDir> fDir;
    std::unique_ptr<TChildProcess> fProcess;
    QString fTranscript;
    QString fPorts;
    QString fError;
    qint64 fTranscriptOffset = 0;
    int fControlLines = 0;
};

// Undoes the transcript's escaping (\r, \n, \\, \xHH); exposed for tests of the emulator itself.
QByteArray UnescapeTranscriptBytes(const QByteArray& escaped);
