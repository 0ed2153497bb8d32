#pragma once

#include "platform/data/Prompter.h"
#include "platform/data/ResultModel.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

#include <QObject>

class JobStore;

// The job window's state and rules for one problem of one order: the
// problem's items, and what may be done with the problem — start its repair,
// request parts and services, finish it — as its start and finish dates allow.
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

public:
    enum class StartOutcome {
        Started,
        // Refused: the problem has no items.
        NoItems,
        // The person answered No.
        Declined,
        // Another terminal started or finished the problem first.
        AlreadyRunning,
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
    // The problem is not finished; it may be finished without a start.
    bool canFinish() const { return canFinish_; }
    // Either of the other two.
    bool canRequest() const { return canRequest_; }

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

Q_SIGNALS:
    void changed();

private:
    void readButtons();
    void setButtons(bool canStart, bool canFinish);

    JobStore &store_;
    Prompter &prompter_;
    JobRef job_;
    Session session_;
    ResultModel items_;
    bool canStart_ = true;
    bool canFinish_ = true;
    bool canRequest_ = true;
};
