#pragma once

#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// Runs the blocking parts of long instrument work (the device search, a pump's start, the
// tools) on a thread of their own, while the user-interface thread keeps running its events:
// the workers' hand-overs, the engine ticks, repaints. The blocking part talks to instruments
// only; whatever it has to tell the view it posts to the user-interface thread.
class TInstrumentWork : public QObject {
    Q_OBJECT
public:
    using TBlocking = std::function<void()>;

    explicit TInstrumentWork(QObject* Parent = nullptr) : QObject(Parent) {}

    // Runs Blocking on a new thread and returns once it has ended and what it posted has run,
    // letting this thread's events run meanwhile. If the application quits meanwhile, the work
    // is cancelled and still waited for: it ends at its next step.
    void Run(const TBlocking& Blocking);

    // Marks a whole operation (which may run several blocking parts): cancelling applies until
    // it ends. Operations do not nest; the core refuses a second one while one runs.
    void Begin();
    void End();
    bool Busy() const { return fBusy; }

    // Asks the running operation to end at its next step (the window is closing).
    void Cancel() { fCancelled = true; }
    // Any thread: false once the running operation was cancelled.
    bool GoOn() const { return !fCancelled; }

    // Any thread: runs Call on the user-interface thread, after everything posted before.
    void Post(std::function<void()> Call);

private:
    // Runs what was posted, in order, on the user-interface thread.
    Q_INVOKABLE void RunPosted();

    bool fBusy = false;
    // Posted calls wait here under a standard lock rather than in Qt's own event (a thread
    // checker cannot see Qt's locks and would take the hand-over of the call for a race).
    std::mutex fPostedMutex;
    std::deque<std::function<void()>> fPosted;
    std::atomic<bool> fCancelled = false;
};
