/*
 * Reads and writes a problem's stretches of work through named statements prepared on one
 * connection at construction. Each step runs through whereUsable, which turns the table-unusable
 * database error into a no-op for the rest of that session and logs it once; every other database
 * error propagates. pause and resume each run as one serializable unit that reads the problem's
 * state with stateInUnit and then calls closeRunning, or mayTakeUp, pauseForOtherJob and
 * openStretch. Each write of such a unit carries one action number, and actionWritten looks rows
 * up by that number.
 */
#include "timelog/TimeLogStore.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SupportLog.h"
#include "platform/data/WriteTransaction.h"
#include "vocabulary/Session.h"

#include <QRandomGenerator>

namespace
{

// Logged stretches united with at most one implied stretch read from problemaitens, which is
// produced only while no logged row exists for the problem. Its three placeholders all take the
// problem. The implied row has id 0 and a reason only once it has an end, and `order by inicio,
// id` keeps equal starts in a stable order.
const QString stretchesText = Statement::lines({
    QStringLiteral("select usuario, date_format(inicio, '%d/%m/%Y %H:%i') as de,"),
    QStringLiteral(" date_format(fim, '%d/%m/%Y %H:%i') as ate, motivo,"),
    QStringLiteral(" concat_ws(': ', ") + stopReasonTextSql(QStringLiteral("motivo"))
        + QStringLiteral(", observacao) as motivo_texto,"),
    // A start ahead of the server's clock (another clock wrote it) counts
    // nothing rather than less than nothing.
    QStringLiteral(" greatest(0, timestampdiff(second, inicio, coalesce(fim, now()))) as segundos,"),
    QStringLiteral(" fim is null as aberto from ("),
    QStringLiteral("select id, usuario, inicio, fim, motivo, observacao"),
    QStringLiteral(" from mecavant_timelog where codproblema=?"),
    QStringLiteral("union all"),
    // A problem started where no stretch was logged: one stretch from its start.
    QStringLiteral("select 0, coalesce(usuario, ''), inicio, fim, if(fim is null, null, 'FINALIZADO'), null"),
    QStringLiteral(" from (select usuario, timestamp(dtinicio, coalesce(hrinicio, '00:00:00')) as inicio,"),
    QStringLiteral("  if(dtfim is null, null, timestamp(dtfim, coalesce(hrfim, '00:00:00'))) as fim"),
    QStringLiteral("  from problemaitens where codproblema=? and dtinicio is not null"),
    QStringLiteral("  and not exists (select 1 from mecavant_timelog where codproblema=?)) as iniciado"),
    QStringLiteral(") as trechos order by inicio, id"),
});

// Every open stretch of one user, on any problem; callers read only the first row.
const QString runningText
    = QStringLiteral("select id, numped, codproblema from mecavant_timelog where codusur=? and fim is null");

// The problem's dates and its stretches, read inside a unit whose plain reads
// lock what they read.
const QString problemStateText = Statement::lines({
    QStringLiteral("select p.dtinicio, p.dtfim, count(t.id) as trechos,"),
    QStringLiteral(" coalesce(sum(t.id is not null and t.fim is null), 0) as abertos"),
    QStringLiteral(" from problemaitens p left join mecavant_timelog t on t.codproblema=p.codproblema"),
    QStringLiteral(" where p.codproblema=? group by p.codproblema, p.dtinicio, p.dtfim"),
});

// The start comes from the server's now(), not the terminal's clock. The placeholders are order,
// problem, user, login, bay and action, in that order.
const QString openText = Statement::lines({
    QStringLiteral("insert into mecavant_timelog (numped, codproblema, codusur, usuario, codbox, inicio, acao)"),
    QStringLiteral(" values (?, ?, ?, ?, ?, now(), ?)"),
});

// `fim is null` keeps an already closed stretch from being closed again: its end and reason stay
// as they were and no row is affected.
const QString closeStretchText = Statement::lines({
    QStringLiteral("update mecavant_timelog set fim=now(), motivo=?, observacao=?, acao=?"),
    QStringLiteral(" where id=? and fim is null"),
});

// Closes every open stretch of the problem at once, not one by id.
const QString closeRunningText = Statement::lines({
    QStringLiteral("update mecavant_timelog set fim=now(), motivo=?, observacao=?, acao=?"),
    QStringLiteral(" where codproblema=? and fim is null"),
});

// The implied stretch of a problem started where none was logged, written
// closed: from its start's date and time to now.
const QString closeImpliedText = Statement::lines({
    QStringLiteral("insert into mecavant_timelog"),
    QStringLiteral(" (numped, codproblema, codusur, usuario, codbox, inicio, fim, motivo, observacao, acao)"),
    QStringLiteral("select numped, codproblema, coalesce(codusur, 0), coalesce(usuario, ''), coalesce(CodBox, 0),"),
    QStringLiteral(" timestamp(dtinicio, coalesce(hrinicio, '00:00:00')), now(), ?, ?, ?"),
    QStringLiteral(" from problemaitens where codproblema=? and dtinicio is not null"),
    QStringLiteral(" and not exists (select 1 from mecavant_timelog where codproblema=?)"),
});

// Finds rows by the action number they were written with.
const QString actionRowsText = QStringLiteral("select id from mecavant_timelog where acao=?");

QVariant noteValue(const QString &note)
{
    // An empty note is stored as NULL, and a longer one is cut to 60 characters: a 75-character
    // note keeps its first 60.
    return note.isEmpty() ? QVariant() : QVariant(note.left(60));
}

} // namespace

// runningLocked_ is the running query with `for update`, so that inside a unit the mechanic's open
// row stays locked until the unit ends.
TimeLogStore::TimeLogStore(Connection &connection)
    : connection_(connection)
    , stretches_(connection, QStringLiteral("stretches"), stretchesText)
    , running_(connection, QStringLiteral("runningStretch"), runningText)
    , runningLocked_(connection, QStringLiteral("runningStretchLocked"), runningText + QStringLiteral(" for update"))
    , problemState_(connection, QStringLiteral("problemState"), problemStateText)
    , open_(connection, QStringLiteral("openStretch"), openText)
    , closeStretch_(connection, QStringLiteral("closeStretch"), closeStretchText)
    , closeRunning_(connection, QStringLiteral("closeRunning"), closeRunningText)
    , closeImplied_(connection, QStringLiteral("closeImplied"), closeImpliedText)
    , actionRows_(connection, QStringLiteral("actionRows"), actionRowsText)
{
}

bool TimeLogStore::usable() const
{
    // unusableSession_ starts at -1, so the store is usable until a failure marks the current
    // session, and a later, different session is tried again.
    return unusableSession_ != connection_.session();
}

qint64 TimeLogStore::newAction()
{
    // The shift clears the sign bit and `| 1` sets the lowest, so the number is odd, positive and
    // never 0, which the callers use to mean no stretch.
    return qint64(QRandomGenerator::global()->generate64() >> 1) | 1;
}

bool TimeLogStore::whereUsable(const std::function<void()> &step)
{
    // After the first failure on this session, later steps return at once, which is why the
    // support log writes only once per session.
    if (!usable())
        return false;
    try {
        step();
        return true;
    } catch (const DatabaseError &error) {
        // Only the table-unusable error is absorbed; any other database error reaches the caller,
        // and so the unit of work running it.
        if (!error.tableUnusable())
            throw;
        unusableSession_ = connection_.session();
        SupportLog::event(QStringLiteral("the time log cannot be used on this session, so pause and resume are not"
                                         " offered and no stretch is logged: ")
            + error.message());
        return false;
    }
}

bool TimeLogStore::readStretches(const JobRef &job)
{
    return whereUsable([&] {
        // The three placeholders are the logged stretches, the implied stretch's row and its
        // not-exists guard.
        stretches_.bindAll({ job.problem, job.problem, job.problem });
        stretches_.open();
    });
}

std::optional<RunningStretch> TimeLogStore::runningStretchOf(int user)
{
    std::optional<RunningStretch> found;
    whereUsable([&] {
        running_.bind(0, user);
        running_.open();
        if (running_.rowCount() > 0)
            found = RunningStretch { running_.value(0, QStringLiteral("id")).toLongLong(),
                running_.value(0, QStringLiteral("numped")).toLongLong(),
                running_.value(0, QStringLiteral("codproblema")).toInt() };
        running_.close();
    });
    return found;
}

bool TimeLogStore::actionWritten(qint64 action)
{
    // Not guarded by whereUsable: it runs only where pause or resume have just written under this
    // action.
    actionRows_.bind(0, action);
    actionRows_.open();
    const bool written = actionRows_.rowCount() > 0;
    actionRows_.close();
    return written;
}

bool TimeLogStore::mayTakeUp(const Session &session, int problem, qint64 pauseFirst, qint64 &toPause)
{
    // toPause and free are set before the guarded step, so where the table cannot be used the
    // mechanic may take the problem up with nothing to pause.
    toPause = 0;
    bool free = true;
    whereUsable([&] {
        runningLocked_.bind(0, session.user);
        runningLocked_.open();
        if (runningLocked_.rowCount() == 0)
            return;
        const qint64 stretch = runningLocked_.value(0, QStringLiteral("id")).toLongLong();
        const int elsewhere = runningLocked_.value(0, QStringLiteral("codproblema")).toInt();
        runningLocked_.close();
        // A stretch already running on this very problem does not block taking it up.
        if (elsewhere == problem)
            return;
        // Another problem's stretch frees him only when it is the one he was asked about: running
        // stretch 42 with pauseFirst 42 gives true and toPause 42, while pauseFirst 0 gives false.
        free = stretch == pauseFirst;
        if (free)
            toPause = stretch;
    });
    return free;
}

void TimeLogStore::pauseForOtherJob(qint64 stretch, qint64 action)
{
    whereUsable([&] {
        // The reason is the other-job code, and the note is NULL.
        closeStretch_.bindAll({ stopReasonCode(StopReason::OtherJob), QVariant(), action, stretch });
        closeStretch_.execute();
    });
}

void TimeLogStore::openStretch(const JobRef &job, const Session &session, qint64 action)
{
    whereUsable([&] {
        open_.bindAll({ job.order, job.problem, session.user, session.login, session.bay, action });
        open_.execute();
    });
}

StretchState TimeLogStore::stateInUnit(int problem)
{
    StretchState state;
    whereUsable([&] {
        problemState_.bind(0, problem);
        problemState_.open();
        // No row means no such problem, which leaves every field false or 0. The left join makes
        // count(t.id) 0 for a problem without stretches, and the coalesce turns the sum of open
        // ones from NULL into 0.
        if (problemState_.rowCount() > 0) {
            state.started = !problemState_.value(0, QStringLiteral("dtinicio")).isNull();
            state.finished = !problemState_.value(0, QStringLiteral("dtfim")).isNull();
            state.stretches = problemState_.value(0, QStringLiteral("trechos")).toInt();
            state.running = problemState_.value(0, QStringLiteral("abertos")).toInt();
        }
        problemState_.close();
    });
    return state;
}

bool TimeLogStore::closeRunning(
    int problem, const StretchState &state, StopReason reason, const QString &note, qint64 action)
{
    bool closed = false;
    whereUsable([&] {
        // Running stretches are closed first. Only a started problem with no stretch logged gets
        // its implied one inserted closed, and the insert's not-exists guard makes it affect no
        // row if a stretch was logged meanwhile.
        if (state.running > 0) {
            closeRunning_.bindAll({ stopReasonCode(reason), noteValue(note), action, problem });
            closeRunning_.execute();
            closed = closeRunning_.rowsAffected() > 0;
        } else if (state.stretches == 0 && state.started) {
            closeImplied_.bindAll({ stopReasonCode(reason), noteValue(note), action, problem, problem });
            closeImplied_.execute();
            closed = closeImplied_.rowsAffected() > 0;
        }
    });
    // False when neither case applied or no row changed.
    return closed;
}

// Serializable: the state read locks the problem's row and its stretches, so
// that a pause, a resume and a finish of one problem from two bays follow one
// another, and the second sees what the first did.
PauseOutcome TimeLogStore::pause(const JobRef &job, StopReason reason, const QString &note)
{
    // One action number for the whole call, so every run of the body writes under the same number.
    const qint64 action = newAction();
    PauseOutcome outcome = PauseOutcome::NotRunning;
    runTransaction(
        connection_, WriteTransaction::Isolation::Serializable,
        [&] { return outcome == PauseOutcome::NotRunning || actionWritten(action); },
        [&] {
            // Reset at the start of the body, so that a body run more than once does not keep
            // Paused from an earlier run.
            outcome = PauseOutcome::NotRunning;
            const StretchState state = stateInUnit(job.problem);
            // A problem not started, or already finished, is left untouched. Where the table
            // cannot be used, started stays false, and so does the outcome of NotRunning.
            if (state.started && !state.finished && closeRunning(job.problem, state, reason, note, action))
                outcome = PauseOutcome::Paused;
        },
        QStringLiteral("Ainda não se sabe se a pausa do conserto foi gravada. Depois de entrar novamente, abra o"
                       " problema e veja os períodos de trabalho."));
    return outcome;
}

ResumeOutcome TimeLogStore::resume(const JobRef &job, const Session &session, qint64 pauseFirst)
{
    const qint64 action = newAction();
    ResumeOutcome outcome = ResumeOutcome::AlreadyRunning;
    runTransaction(
        connection_, WriteTransaction::Isolation::Serializable,
        [&] { return outcome != ResumeOutcome::Resumed || actionWritten(action); },
        [&] {
            const StretchState state = stateInUnit(job.problem);
            // Finished is checked before paused. A started problem with no stretch logged has
            // stretches 0, so it is not paused and gives AlreadyRunning, as does every problem
            // where the table cannot be used.
            if (state.finished) {
                outcome = ResumeOutcome::Finished;
                return;
            }
            if (!state.paused()) {
                outcome = ResumeOutcome::AlreadyRunning;
                return;
            }
            qint64 toPause = 0;
            if (!mayTakeUp(session, job.problem, pauseFirst, toPause)) {
                outcome = ResumeOutcome::BusyElsewhere;
                return;
            }
            // The stretch elsewhere is closed before the new one opens, both under this call's
            // action number.
            if (toPause != 0)
                pauseForOtherJob(toPause, action);
            openStretch(job, session, action);
            outcome = ResumeOutcome::Resumed;
        },
        QStringLiteral("Ainda não se sabe se a volta ao conserto foi gravada. Depois de entrar novamente, abra o"
                       " problema e veja os períodos de trabalho."));
    return outcome;
}
