/*
 * Puts a Ctrl+C handler in place for the lifetime of a WaitForLogbook and hands out a wait
 * callback. The callback keeps answering true, telling stderr once, until Ctrl+C sets the shared
 * flag or the seconds reach the limit.
 */
#include "logbookwait.h"

#include <atomic>

namespace cm::cli {

namespace {
std::atomic<bool> interruptedWait = false;
} // namespace

WaitForLogbook::WaitForLogbook(QTextStream& err, QString command, QString logbook, bool catchInterrupt)
    : err_(err), command_(std::move(command)), logbook_(std::move(logbook)), caught_(catchInterrupt)
{
    // Reset here, so that a Ctrl+C from an earlier wait does not end this one at once.
    interruptedWait = false;
    if (!caught_)
        return;
    struct sigaction action {};
    action.sa_handler = [](int) { interruptedWait = true; };
    action.sa_flags = SA_RESETHAND;   // a second Ctrl+C ends the tool
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
}

WaitForLogbook::~WaitForLogbook()
{
    if (caught_)
        sigaction(SIGINT, &previous_, nullptr);
}

bool WaitForLogbook::interrupted() const { return interruptedWait; }

BusyWait WaitForLogbook::wait()
{
    return [this](int seconds) {
        // With the limit at 600, a call with 599 seconds still waits and one with 600 gives up.
        if (interruptedWait || seconds >= LogbookWaitLimitSeconds)
            return false;
        if (!told_) {
            err_ << command_ << ": waiting for the logbook " << logbook_
                 << " (busy: another program is writing it); Ctrl+C gives up\n";
            err_.flush();
            told_ = true;
        }
        return true;
    };
}

} // namespace cm::cli
