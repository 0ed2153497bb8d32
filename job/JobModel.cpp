/*
 * Implements the job window's model. It wraps the store's item list and stretch list in grid
 * models, asks the prompter for confirmations and reports refusals, and turns the problem's dates
 * and stretches into the five can-flags. Each action calls the store and then reads the dates and
 * stretches again through refreshList. When that read fails after an action that wrote, it sets
 * the state the write must have left. readState sums the worked seconds, decides whether the
 * repair runs or is paused, and starts or stops the one-second clock behind workChanged. setState
 * emits changed only when a flag differs.
 */
#include "job/JobModel.h"

#include "job/JobStore.h"
#include "platform/data/ListRefresh.h"

#include <QColor>

namespace
{

// Code and quantity are right-aligned; the empty braces leave the fourth value unset.
QList<GridColumn> itemColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 61, {}, right },
        { QStringLiteral("referencia"), QStringLiteral("REFERENCIA"), 94 },
        { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 310 },
        { QStringLiteral("qt"), QStringLiteral("QTDE"), 70, {}, right },
    };
}

QList<GridColumn> stretchColumns()
{
    return {
        { QStringLiteral("usuario"), QStringLiteral("MECÂNICO"), 150 },
        { QStringLiteral("de"), QStringLiteral("INÍCIO"), 115 },
        { QStringLiteral("ate"), QStringLiteral("FIM"), 115 },
        { QStringLiteral("motivo_texto"), QStringLiteral("MOTIVO"), 330 },
    };
}

} // namespace

JobModel::JobModel(JobStore &store, const JobRef &job, const Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , store_(store)
    , prompter_(prompter)
    , job_(job)
    , session_(session)
    , items_(store.itemList(), itemColumns())
    , stretches_(store.timeLog().stretchList(), stretchColumns())
{
    // The clock only re-emits workChanged so the shown time advances; readState runs it only while
    // a stretch is open.
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &JobModel::workChanged);
    // A service among the products is drawn black on yellow.
    items_.setRowLook([this](int row, int role) {
        if (!isService(row))
            return QVariant();
        if (role == Qt::BackgroundRole)
            return QVariant(QColor(255, 255, 0));
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::black)) : QVariant();
    });
}

// readButtons replaces the all-allowed defaults with what the dates and stretches allow.
void JobModel::load()
{
    store_.stampBay(job_, session_);
    store_.readItems(job_);
    readButtons();
}

bool JobModel::isService(int row) const
{
    // Any other revenda value, blank included, counts as a product.
    return items_.fieldText(row, QStringLiteral("revenda")) == QLatin1String("N");
}

qint64 JobModel::askToLeaveOtherJob(const QString &toDo)
{
    const std::optional<RunningStretch> running = store_.timeLog().runningStretchOf(session_.user);
    // There is nothing to ask when the mechanic has no open stretch or his open stretch is on this
    // same problem.
    if (!running || running->problem == job_.problem)
        return 0;
    const bool leave = prompter_.question(QStringLiteral("O conserto de outro problema da OS %1 está em andamento"
                                                         " com você.\rDeseja pausá-lo (chamado para outro serviço)"
                                                         " e %2?")
                                              .arg(running->order)
                                              .arg(toDo));
    // For example, if the running stretch is 57 and he answers yes, it returns 57. start passes
    // that as pauseFirst to the store, which pauses it inside its own transaction.
    return leave ? running->stretch : -1;
}

JobModel::StartOutcome JobModel::start()
{
    // The items are read again before the check, so items added since the window opened count.
    store_.readItems(job_);
    if (items_.rowCount() == 0) {
        prompter_.warning(QStringLiteral("Não tem itens lançados na OS"));
        return StartOutcome::NoItems;
    }
    if (!prompter_.question(QStringLiteral("Deseja INICIAR o serviço agora?")))
        return StartOutcome::Declined;
    const qint64 pauseFirst = askToLeaveOtherJob(QStringLiteral("iniciar este"));
    if (pauseFirst < 0)
        return StartOutcome::BusyElsewhere;

    const StartResult result = store_.start(job_, session_, pauseFirst);
    // The store found a stretch running that was not the one agreed to pause, for example one
    // started meanwhile.
    if (result.busyElsewhere) {
        prompter_.warning(QStringLiteral("Outro conserto entrou em andamento com você agora. Tente novamente."));
        return StartOutcome::BusyElsewhere;
    }
    // The conditional update matched no row because a date was already set; readButtons shows the
    // state as it now is.
    if (!result.started) {
        prompter_.warning(QStringLiteral("Este serviço já está sendo executado"));
        readButtons();
        return StartOutcome::AlreadyRunning;
    }
    // The start is written: a failed read of the stretches shows it started.
    if (!refreshList(prompter_, [this, &result] { readState(result.dates); }))
        setState({ result.dates.started, result.dates.finished, false, state_.logged });
    return StartOutcome::Started;
}

FinishOutcome JobModel::finish()
{
    if (!prompter_.question(QStringLiteral("Deseja FINALIZAR o serviço agora?")))
        return FinishOutcome::Declined;

    const FinishOutcome outcome = store_.finish(job_, session_);
    if (outcome == FinishOutcome::AlreadyFinished) {
        prompter_.warning(QStringLiteral("Este serviço já foi finalizado"));
        return FinishOutcome::AlreadyFinished;
    }
    if (outcome == FinishOutcome::Paused) {
        prompter_.warning(QStringLiteral("Este serviço está pausado. Retome o conserto antes de finalizá-lo."));
        // The state is read again so that Resume is offered.
        refreshList(prompter_, [this] { readButtons(); });
        return FinishOutcome::Paused;
    }
    if (outcome == FinishOutcome::VehicleReady)
        prompter_.information(QStringLiteral("Veículo já pode ser entrege ao cliente"));

    // The finish left the start date as it was.
    if (!refreshList(prompter_, [this] { readButtons(); }))
        setState({ state_.started, true, false, state_.logged });
    return outcome;
}

PauseOutcome JobModel::pause(StopReason reason, const QString &note)
{
    const PauseOutcome outcome = store_.timeLog().pause(job_, reason, note);
    // The state is read again whatever the outcome, since NotRunning may mean another terminal
    // paused or finished the problem.
    const bool read = refreshList(prompter_, [this] { readButtons(); });
    if (outcome == PauseOutcome::NotRunning) {
        // The message follows the state just read, or the previous state when that read failed.
        prompter_.warning(state_.finished ? QStringLiteral("Este serviço já foi finalizado")
                                          : QStringLiteral("Este serviço já está pausado"));
    } else if (!read) {
        setState({ state_.started, state_.finished, true, state_.logged });
    }
    return outcome;
}

ResumeOutcome JobModel::resume()
{
    const qint64 pauseFirst = askToLeaveOtherJob(QStringLiteral("retomar este"));
    if (pauseFirst < 0)
        return ResumeOutcome::BusyElsewhere;
    const ResumeOutcome outcome = store_.timeLog().resume(job_, session_, pauseFirst);
    const bool read = refreshList(prompter_, [this] { readButtons(); });
    // Only Resumed falls back on a failed read; the other outcomes rely on what was read.
    switch (outcome) {
    case ResumeOutcome::Resumed:
        if (!read)
            setState({ state_.started, state_.finished, false, state_.logged });
        break;
    case ResumeOutcome::AlreadyRunning:
        prompter_.warning(QStringLiteral("Este serviço já está sendo executado"));
        break;
    case ResumeOutcome::Finished:
        prompter_.warning(QStringLiteral("Este serviço já foi finalizado"));
        break;
    case ResumeOutcome::BusyElsewhere:
        prompter_.warning(QStringLiteral("Outro conserto entrou em andamento com você agora. Tente novamente."));
        break;
    }
    return outcome;
}

qint64 JobModel::secondsWorked() const
{
    // For example, 3600 seconds at the read plus 90,500 ms elapsed while running gives 3690.
    // Elapsed time is ignored when nothing runs.
    return workedAtRead_ + (running_ && sinceRead_.isValid() ? sinceRead_.elapsed() / 1000 : 0);
}

QString JobModel::workedText() const
{
    // For example, 3690 s is 61 min and gives "1 h 01 min", while 2700 s gives "45 min". The
    // minutes are padded only in the hour form.
    const qint64 minutes = secondsWorked() / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The dates decide the Parts' buttons; the stretches, where the time log can
// be used, whether the repair runs or is paused and the time worked.
void JobModel::readButtons()
{
    readState(store_.readDates(job_));
}

void JobModel::readState(const ProblemDates &dates)
{
    // readStretches refills the list that stretches_ wraps, so the loop below sees the fresh rows;
    // its result says whether the time log can be used.
    State state { dates.started, dates.finished, false, store_.timeLog().readStretches(job_) };
    workedAtRead_ = 0;
    running_ = false;
    if (state.logged) {
        for (int row = 0; row < stretches_.rowCount(); ++row) {
            workedAtRead_ += stretches_.fieldValue(row, QStringLiteral("segundos")).toLongLong();
            running_ = running_ || stretches_.fieldText(row, QStringLiteral("aberto")) == QLatin1String("1");
        }
        // A started problem with no stretches yet counts as neither running nor paused.
        state.paused = state.started && !state.finished && stretches_.rowCount() > 0 && !running_;
    }
    // The timer restarts at every read, so elapsed time is counted from the moment the sums were
    // taken.
    sinceRead_.start();
    if (running_)
        clock_.start();
    else
        clock_.stop();
    setState(state);
    // This is emitted after every read, even when no flag changed.
    Q_EMIT workChanged();
}

void JobModel::setState(const State &state)
{
    state_ = state;
    const bool canStart = !state.started;
    const bool canFinish = !state.finished && !state.paused;
    const bool canPause = state.logged && state.started && !state.finished && !state.paused;
    const bool canResume = state.logged && state.paused;
    // For example, a problem that is started, finished and not paused gets all three false, so
    // nothing can be requested. A problem finished without a start keeps canStart, and with it
    // canRequest.
    const bool canRequest = canStart || canFinish || state.paused;
    // state_ is stored first in any case, so timeLogged() follows even when no flag changes.
    if (canStart == canStart_ && canFinish == canFinish_ && canRequest == canRequest_ && canPause == canPause_
        && canResume == canResume_)
        return;
    canStart_ = canStart;
    canFinish_ = canFinish;
    canRequest_ = canRequest;
    canPause_ = canPause;
    canResume_ = canResume;
    Q_EMIT changed();
}
