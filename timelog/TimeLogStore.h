#pragma once

#include "platform/data/Statement.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/StopReason.h"

#include <optional>

class Connection;
class DatabaseError;
struct Session;

// A mechanic's running stretch of work, on whatever problem.
struct RunningStretch {
    qint64 stretch = 0;
    qint64 order = 0;
    int problem = 0;
};

// A problem's dates and stretches as a unit read them.
struct StretchState {
    bool started = false;
    bool finished = false;
    int stretches = 0;
    int running = 0;
    // Stretches logged, none running.
    bool paused() const { return stretches > 0 && running == 0; }
};

enum class PauseOutcome {
    Paused,
    // Nothing ran on the problem (another bay paused or finished it first):
    // nothing was written.
    NotRunning,
};

enum class ResumeOutcome {
    Resumed,
    // Another bay resumed it first, or it was never paused.
    AlreadyRunning,
    Finished,
    // The mechanic has a stretch running on another problem that he was not
    // asked about: nothing was written.
    BusyElsewhere,
};

// The time log of the terminal's own (mecavant_timelog, created by the schema
// upkeep): one row per stretch of work on a problem, with its mechanic, bay,
// start and end from the server's clock and why it ended. The start of a
// repair opens the first stretch, a pause closes the running one, a resume
// opens another, the finish closes the last. A problem started where no
// stretch was logged (before the log existed, or by a terminal without it) has
// one stretch from its start's date and time.
//
// On a session where the table cannot be used (it is missing, or closed to the
// account) every step here does nothing and the support log says why, once.
class TimeLogStore
{
public:
    explicit TimeLogStore(Connection &connection);

    // False once the table was found unusable on the current session.
    bool usable() const;

    // The problem's stretches, oldest first (reopens stretchList()): usuario,
    // de and ate (day and time as text), motivo (the code), motivo_texto,
    // segundos (worked, up to the server's now for the running one) and
    // aberto (1 while it runs). False when the table cannot be used.
    bool readStretches(const JobRef &job);
    Statement &stretchList() { return stretches_; }

    // The mechanic's running stretch, if any; none where the table cannot be
    // used.
    std::optional<RunningStretch> runningStretchOf(int user);

    // Pauses the problem's running stretch (its implied one where none was
    // logged), as one unit.
    PauseOutcome pause(const JobRef &job, StopReason reason, const QString &note);
    // Opens a stretch for the session's mechanic on a paused problem, as one
    // unit; the stretch he has running on another problem is paused first
    // ("called to another job") when it is `pauseFirst`.
    ResumeOutcome resume(const JobRef &job, const Session &session, qint64 pauseFirst);

    // Steps inside another action's unit (the start's and the finish's).
    // Whether the mechanic may take up `problem`: he has no stretch running
    // on another problem, or it is `pauseFirst`, which is then `toPause`.
    bool mayTakeUp(const Session &session, int problem, qint64 pauseFirst, qint64 &toPause);
    // Pauses a stretch the mechanic left for another job.
    void pauseForOtherJob(qint64 stretch, qint64 action);
    void openStretch(const JobRef &job, const Session &session, qint64 action);
    // The problem's state, its rows locked for the unit; all empty where
    // the table cannot be used.
    StretchState stateInUnit(int problem);
    // Closes the problem's running stretch, or logs its implied one closed
    // (from its start to now) where none was logged; false for neither.
    bool closeRunning(int problem, const StretchState &state, StopReason reason, const QString &note, qint64 action);

    // A fresh number for an action's rows, by which a lost commit is found.
    static qint64 newAction();

private:
    // Runs `step` where the table can be used; false where it cannot (and
    // was found so now).
    bool whereUsable(const std::function<void()> &step);
    bool actionWritten(qint64 action);

    Connection &connection_;
    Statement stretches_;
    Statement running_;
    Statement runningLocked_;
    Statement problemState_;
    Statement open_;
    Statement closeStretch_;
    Statement closeRunning_;
    Statement closeImplied_;
    Statement actionRows_;
    int unusableSession_ = -1;
};
