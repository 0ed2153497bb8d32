#include "requests/RequestModel.h"

#include "platform/data/ListRefresh.h"

#include <QColor>
#include <QPointer>
#include <algorithm>
#include <exception>

namespace
{

QList<GridColumn> listColumns()
{
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment text = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        { QStringLiteral("dtsolicitacao"), QStringLiteral("DATA"), 76 },
        { QStringLiteral("hrsolicitacao"), QStringLiteral("HORA"), 73 },
        { QStringLiteral("usuario"), QStringLiteral("SOLICITANTE"), 0, {}, text, 30 },
        { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 73, {}, number },
        { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 324 },
        { QStringLiteral("und"), QStringLiteral("UND"), 0, {}, text, 5 },
        { QStringLiteral("qt"), QStringLiteral("QTDE."), 0, {}, number, 10 },
        // One character wide; the title sets the width.
        { QStringLiteral("status"), QStringLiteral("STATUS"), 0, {}, text, 7 },
        { QStringLiteral("usuarioApv"), QStringLiteral("APROVADO POR"), 133 },
        { QStringLiteral("dtApv"), QStringLiteral("DT.APROV"), 74 },
        { QStringLiteral("hrApv"), QStringLiteral("HR.APROV."), 76 },
    };
}

// A request's row shows its status: pending on red, approved on green,
// refused on black, each in white.
QVariant statusLook(const QString &status, int role)
{
    if (role == Qt::ForegroundRole)
        return status == QLatin1String("P") || status == QLatin1String("A") || status == QLatin1String("R")
            ? QVariant(QColor(Qt::white))
            : QVariant();
    if (role != Qt::BackgroundRole)
        return {};
    if (status == QLatin1String("P"))
        return QColor(255, 0, 0);
    if (status == QLatin1String("A"))
        return QColor(0, 128, 0);
    if (status == QLatin1String("R"))
        return QColor(Qt::black);
    return {};
}

} // namespace

RequestModel::RequestModel(RequestStore &store, JobRef job, Session session, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , store_(store)
    , prompter_(prompter)
    , job_(std::move(job))
    , session_(std::move(session))
    , list_(store.list(), listColumns())
{
    list_.setRowLook(
        [this](int row, int role) { return statusLook(list_.fieldText(row, QStringLiteral("status")), role); });
    listReload_.setInterval(3000);
    // Still no connection: the person was told once; the next tick tries
    // again, holding nobody's input.
    connect(&listReload_, &QTimer::timeout, this, [this] {
        const QPointer<RequestModel> self(this);
        store_.readListLater(job_.problem, [self](const DatabaseError *error) {
            if (self && !error)
                self->listReload_.stop();
        });
    });
}

void RequestModel::load()
{
    store_.readList(job_.problem);
}

qint64 RequestModel::codeOf(const QString &text)
{
    return text.isEmpty() ? 0 : text.toLongLong();
}

bool RequestModel::isProductCode(const QString &text)
{
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar unit) { return unit >= QLatin1Char('0') && unit <= QLatin1Char('9'); });
}

void RequestModel::setCodeText(const QString &text)
{
    codeText_ = text;
    lookUp();
}

void RequestModel::takePickedCode(qint64 code)
{
    putCode(QString::number(code));
}

void RequestModel::putCode(const QString &text)
{
    setCodeText(text);
    Q_EMIT codeTextSet(codeText_);
}

// The lookup only informs while a code is typed: a product that cannot be
// read counts as none found, without interrupting the typing.
void RequestModel::lookUp()
{
    product_.reset();
    // A text that is no code finds no product.
    lookedUp_ = !isProductCode(codeText_);
    if (!lookedUp_) {
        const QPointer<RequestModel> self(this);
        store_.productLater(codeOf(codeText_), [self](const std::optional<Product> &product) {
            if (!self)
                return;
            self->product_ = product;
            self->lookedUp_ = true;
            Q_EMIT self->productChanged();
        });
    }
    Q_EMIT productChanged();
}

void RequestModel::settleLookup()
{
    if (lookedUp_)
        return;
    lookedUp_ = true;
    store_.dropProductLookups();
    try {
        product_ = store_.product(codeOf(codeText_));
    } catch (const std::exception &) {
        product_.reset();
    }
    Q_EMIT productChanged();
}

QString RequestModel::description() const
{
    return product_ ? product_->description : QString();
}

QString RequestModel::stock() const
{
    return product_ ? product_->stock : QString();
}

RequestOutcome RequestModel::insert(std::optional<qint64> quantity)
{
    settleLookup();
    if (!product_)
        return RequestOutcome::NoProduct;
    if (!quantity || *quantity <= 0) {
        prompter_.warning(QStringLiteral("Quantidade inválida. Informe a quantidade em números inteiros."));
        return RequestOutcome::Refused;
    }
    store_.insert(job_, session_, *product_, *quantity);
    // The request is written: the code is ready for the next one.
    putCode(QStringLiteral("0"));
    reloadList();
    return RequestOutcome::Written;
}

RequestOutcome RequestModel::withdraw(int row)
{
    const QString notPending = QStringLiteral("Este item não está mais pendente de aprovação");
    // The status as the list last read it: the stock counter decides on the
    // rows, and only a request still pending may be withdrawn.
    if (list_.fieldText(row, QStringLiteral("status")) != QLatin1String("P")) {
        prompter_.warning(notPending);
        return RequestOutcome::Refused;
    }
    // The stock counter may have decided on it since the list was read: then
    // nothing is deleted, and the list shows what he decided.
    if (!store_.withdraw(list_.fieldValue(row, QStringLiteral("codsolicitacao")).toLongLong())) {
        prompter_.warning(notPending);
        reloadList();
        return RequestOutcome::Refused;
    }
    reloadList();
    return RequestOutcome::Written;
}

void RequestModel::reloadList()
{
    listReload_.stop();
    if (!refreshList(prompter_, [this] { store_.readList(job_.problem); }))
        listReload_.start();
}
