#pragma once

#include "platform/data/Prompter.h"
#include "platform/data/ResultModel.h"
#include "requests/RequestStore.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

#include <QObject>
#include <QTimer>
#include <optional>

// What became of an insert or a withdrawal.
enum class RequestOutcome {
    // Written; the list shows it, or will as soon as it can be read again.
    Written,
    // Refused with a warning: a quantity that is no whole number above zero,
    // or a request no longer pending approval. Nothing changed.
    Refused,
    // No product found for the code: there is nothing to request.
    NoProduct,
};

// The request window's state and rules: the mechanic asks the stock counter
// for parts and services for one problem of an order. Each request is a row
// pending approval ("P"); the stock counter approves ("A") or refuses ("R")
// it. Only a pending request may be withdrawn: one the list last read as
// pending, and still pending in the database as it is deleted.
//
// The code, as typed, is looked up at every change; a product found makes a
// request possible. Errors of the lookup are swallowed: it only informs while
// a code is typed. Errors of the list's first load and of the writes reach the
// caller; a write, once committed, is never presented as undone.
class RequestModel : public QObject
{
    Q_OBJECT

public:
    RequestModel(RequestStore &store, JobRef job, Session session, Prompter &prompter, QObject *parent = nullptr);

    const JobRef &job() const { return job_; }
    // The problem's requests, newest first.
    ResultModel &list() { return list_; }
    // Reads the list for the first time.
    void load();

    // A product code is digits only; an empty text is code 0. A sign,
    // parentheses or grouping make no code at all.
    static bool isProductCode(const QString &text);
    // The code as typed, "0" at first (looked up only once it changes). Each
    // change is looked up without holding the person's input; an answer to
    // an earlier text is dropped.
    const QString &codeText() const { return codeText_; }
    void setCodeText(const QString &text);
    // The current text's lookup has not come back yet.
    bool lookingUp() const { return !lookedUp_; }
    // Waits for the current text's lookup (a person's action that needs its
    // answer: Enter in the code, the insert).
    void settleLookup();
    // A product picked in the search: its code is shown and looked up.
    void takePickedCode(qint64 code);

    // A request may be inserted exactly while a product is found.
    bool productFound() const { return product_.has_value(); }
    // The product found, as shown; empty when none.
    QString description() const;
    QString stock() const;

    // Requests the product found in this quantity; once written, the code is
    // back at "0", looked up again.
    RequestOutcome insert(std::optional<qint64> quantity);
    // Withdraws the list's request at `row` (-1: none) when it is pending;
    // one the stock counter decided on after the list was read is refused,
    // and the list is read again.
    RequestOutcome withdraw(int row);

Q_SIGNALS:
    // The product found, or its absence, changed.
    void productChanged();
    // The model put a code in the field itself (a pick, or "0" after a request).
    void codeTextSet(const QString &text);

private:
    void lookUp();
    static qint64 codeOf(const QString &text);
    void putCode(const QString &text);
    // Reads the list again after a write; a list that cannot be read now is
    // read again every few seconds until the connection is back.
    void reloadList();

    RequestStore &store_;
    Prompter &prompter_;
    JobRef job_;
    Session session_;
    ResultModel list_;
    QString codeText_ = QStringLiteral("0");
    std::optional<Product> product_;
    bool lookedUp_ = true;
    QTimer listReload_;
};
