#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into an orderly quit of the event loop (so that the
// symlinks are removed), through a pipe that the signal handler writes to.
class TSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TSignalWatcher(QObject* parent = nullptr);
    ~TSignalWatcher() override;
    bool IsValid() const { return fNotifier != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> fNotifier;
};
