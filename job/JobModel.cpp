#include "job/JobModel.h"

#include "job/JobStore.h"
#include "platform/data/ListRefresh.h"

#include <QColor>

namespace
{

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

} // namespace

JobModel::JobModel(JobStore &store, const JobRef &job, const Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , store_(store)
    , prompter_(prompter)
    , job_(job)
    , session_(session)
    , items_(store.itemList(), itemColumns())
{
    // A service among the products is drawn black on yellow.
    items_.setRowLook([this](int row, int role) {
        if (!isService(row))
            return QVariant();
        if (role == Qt::BackgroundRole)
            return QVariant(QColor(255, 255, 0));
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::black)) : QVariant();
    });
}

void JobModel::load()
{
    store_.stampBay(job_, session_);
    store_.readItems(job_);
    readButtons();
}

bool JobModel::isService(int row) const
{
    return items_.fieldText(row, QStringLiteral("revenda")) == QLatin1String("N");
}

JobModel::StartOutcome JobModel::start()
{
    store_.readItems(job_);
    if (items_.rowCount() == 0) {
        prompter_.warning(QStringLiteral("Não tem itens lançados na OS"));
        return StartOutcome::NoItems;
    }
    if (!prompter_.question(QStringLiteral("Deseja INICIAR o serviço agora?")))
        return StartOutcome::Declined;

    const StartResult result = store_.start(job_, session_);
    if (!result.started) {
        prompter_.warning(QStringLiteral("Este serviço já está sendo executado"));
        readButtons();
        return StartOutcome::AlreadyRunning;
    }
    setButtons(!result.dates.started, !result.dates.finished);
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
    if (outcome == FinishOutcome::VehicleReady)
        prompter_.information(QStringLiteral("Veículo já pode ser entrege ao cliente"));

    // The finish left the start date as it was.
    if (!refreshList(prompter_, [this] { readButtons(); }))
        setButtons(canStart_, false);
    return outcome;
}

void JobModel::readButtons()
{
    const ProblemDates dates = store_.readDates(job_);
    setButtons(!dates.started, !dates.finished);
}

void JobModel::setButtons(bool canStart, bool canFinish)
{
    const bool canRequest = canStart || canFinish;
    if (canStart == canStart_ && canFinish == canFinish_ && canRequest == canRequest_)
        return;
    canStart_ = canStart;
    canFinish_ = canFinish;
    canRequest_ = canRequest;
    Q_EMIT changed();
}
