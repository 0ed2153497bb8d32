#pragma once

#include "timelog/TimeLogStore.h"
#include "platform/data/Prompter.h"
#include "platform/data/ResultModel.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"
#include "vocabulary/StopReason.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class JobStore;
struct ProblemDates;

// The job window's state and rules for one problem of one order: the
// problem's items and its stretches of work, and what may be done with the
// problem — start its repair, pause and resume it, request parts and
// services, finish it — as its start and finish dates and its time log allow.
// A mechanic works one job at a time: starting or resuming a problem while he
// has a stretch running on another asks whether to pause that one.
// Confirmations and refusals go through the prompter it is handed.
//
// Until load() has read the dates every action is allowed, so that a window
// whose creation failed half-way still offers them.
class JobModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY changed)
    Q_PROPERTY(bool canRequest READ canRequest NOTIFY changed)
    Q_PROPERTY(bool canPause READ canPause NOTIFY changed)
    Q_PROPERTY(bool canResume READ canResume NOTIFY changed)

public:
    enum class StartOutcome {
        Started,
        // Refused: the problem has no items.
        NoItems,
        // The person answered No.
        Declined,
        // Another terminal started or finished the problem first.
        AlreadyRunning,
        // The mechanic keeps the job he has running elsewhere (he answered
        // No, or another came up meanwhile).
        BusyElsewhere,
    };
    Q_ENUM(StartOutcome)

    JobModel(JobStore &store, const JobRef &job, const Session &session, Prompter &prompter, QObject *parent = nullptr);

    const JobRef &job() const { return job_; }

    // As the window opens: the session's bay on the problem's items (also
    // when the mechanic only looks and leaves), the item list, the dates.
    // An error ends it where it happens.
    void load();

    // The repair has not been started.
    bool canStart() const { return canStart_; }
    // The problem is neither finished nor paused; it may be finished without
    // a start.
    bool canFinish() const { return canFinish_; }
    // The problem is not finished (paused too: its parts are waited for).
    bool canRequest() const { return canRequest_; }
    // The repair runs / is paused, where the time log can be used.
    bool canPause() const { return canPause_; }
    bool canResume() const { return canResume_; }
    // The time log can be used: the window offers pause and resume and shows
    // the stretches.
    bool timeLogged() const { return state_.logged; }

    // The problem's stretches of work: who (usuario), from (de), to (ate),
    // why it ended (motivo_texto), oldest first.
    ResultModel &stretches() { return stretches_; }
    // The time worked on the problem: its stretches added up, the running
    // one up to now.
    qint64 secondsWorked() const;
    // As the window shows it: "2 h 05 min", "45 min", "0 min".
    QString workedText() const;

    // The problem's items: code, reference, description, quantity; every
    // field of the item list stays readable by name.
    ResultModel &items() { return items_; }
    // A service (revenda "N"), as opposed to a product.
    bool isService(int row) const;

    // Asks for confirmation once the problem has items. On an error nothing
    // of the start is written and the state stays as it was.
    StartOutcome start();
    // Asks for confirmation. Once the finish is written nothing presents it
    // as undone: should reading the dates again fail, the state shows the
    // finish all the same.
    FinishOutcome finish();
    // Pauses the running repair for `reason` (`note`: the person's words for
    // StopReason::Other).
    PauseOutcome pause(StopReason reason, const QString &note = {});
    ResumeOutcome resume();

Q_SIGNALS:
    void changed();
    // The stretches were read again (and timeLogged() may have changed), or
    // a second passed while one runs.
    void workChanged();

private:
    struct State {
        bool started = false;
        bool finished = false;
        bool paused = false;
        bool logged = false;
    };
    // The mechanic's answer on the job he has running elsewhere: 0 for none
    // running, the stretch to pause for yes, -1 for no.
    qint64 askToLeaveOtherJob(const QString &toDo);
    void readButtons();
    void readState(const ProblemDates &dates);
    void setState(const State &state);

    JobStore &store_;
    Prompter &prompter_;
    JobRef job_;
    Session session_;
    ResultModel items_;
    ResultModel stretches_;
    State state_;
    bool canStart_ = true;
    bool canFinish_ = true;
    bool canRequest_ = true;
    bool canPause_ = false;
    bool canResume_ = false;
    // The worked seconds the server counted at the last read, and since when.
    qint64 workedAtRead_ = 0;
    bool running_ = false;
    QElapsedTimer sinceRead_;
    QTimer clock_;
};
