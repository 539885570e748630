#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// The line settings a client has put on the terminal (speed in bit/s, framing).
struct TLineSettings {
    int BaudRate = 0;
    int DataBits = 8;
    bool Parity = false;
    int StopBits = 1;

    bool operator==(const TLineSettings&) const = default;
    QString Text() const; // "19200 8N1"
};

// One pseudo-terminal that stands in for an instrument's serial port: the master side is
// ours, the slave side is what clients open through a symlink at the instrument's path.
// We keep a slave descriptor open ourselves, so clients may open and close the port as often
// as they like without the terminal hanging up under us.
class TPtyPort : public QObject {
    Q_OBJECT
public:
    explicit TPtyPort(QObject* parent = nullptr);
    ~TPtyPort() override;

    // Creates the terminal (raw, at the given speed, 8N1) and the symlink linkPath -> /dev/pts/N.
    bool Open(const QString& linkPath, int baudRate, QString& error);
    // Unplugs: the terminal and the symlink go away; a client that still has it open gets EIO.
    void Close();
    bool IsOpen() const { return fMaster >= 0; }
    QString SlaveName() const { return fSlaveName; }

    // What the client currently has set on the line.
    TLineSettings LineSettings() const;
    // Queues bytes towards the client; they go out as fast as the terminal takes them.
    void Write(const QByteArray& bytes);

signals:
    void BytesReceived(const QByteArray& bytes);

private:
    void ReadMaster();
    void FlushOutput();

    int fMaster = -1;
    int fSlave = -1;
    QString fSlaveName;
    QString fLinkPath;
    QByteArray fOutput;
    std::unique_ptr<QSocketNotifier> fReadNotifier;
    std::unique_ptr<QSocketNotifier> fWriteNotifier;
};
