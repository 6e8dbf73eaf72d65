#pragma once
// Waiting for a logbook another program is writing, on the command line:
// the wait is told on stderr once, and goes on until the logbook is free,
// Ctrl+C, or the limit.
#include "logbook/sqlitewait.h"

#include <QTextStream>
#include <csignal>

namespace cm::cli {

// How long a command waits for a busy logbook before it gives up.
constexpr int LogbookWaitLimitSeconds = 600;

// With `catchInterrupt`, while it lives Ctrl+C gives up the wait instead of
// ending the tool, so that the command can still tell what it did; without,
// Ctrl+C ends the tool as always (a command that has written nothing yet).
class WaitForLogbook {
public:
    WaitForLogbook(QTextStream& err, QString command, QString logbook, bool catchInterrupt = true);
    ~WaitForLogbook();
    WaitForLogbook(const WaitForLogbook&) = delete;
    WaitForLogbook& operator=(const WaitForLogbook&) = delete;

    BusyWait wait();
    bool interrupted() const;

private:
    QTextStream& err_;
    QString command_;
    QString logbook_;
    bool told_ = false;
    bool caught_ = false;
    struct sigaction previous_ {};
};

} // namespace cm::cli
