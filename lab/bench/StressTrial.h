#pragma once

// The terminals of one trial and what each printed, and the trial's
// invariants: shared by the run (StressRun.cpp) and its checks
// (StressChecks.cpp).

#include "lab/bench/StressRun.h"

#include <QProcess>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

namespace Stress
{

// The messages a scenario expects; any other message, questions apart, tells
// the mechanic that something failed.
inline const QString pickup = QStringLiteral("Veículo já pode ser entrege ao cliente");
inline const QString alreadyRunning = QStringLiteral("Este serviço já está sendo executado");

struct Message {
    QString kind;
    QString text;

    bool failure() const { return kind != QLatin1String("Question") && text != pickup && text != alreadyRunning; }
};

// One terminal process and what it printed.
struct Runner::Terminal {
    int index = 0;
    QString action;
    int problem = 0;
    int product = 0;
    // The relay's treatment of the action's commit (--cut or, with `hold`,
    // --hold); empty without a relay.
    QString cut;
    bool hold = false;
    std::unique_ptr<QProcess> process;
    QByteArray pending;

    bool ready = false;
    // The port of the server (a cluster node) the terminal's session is on.
    int serverPort = 0;
    bool acted = false;
    bool held = false;
    bool commitCut = false;
    bool refreshed = false;
    bool done = false;
    QString failure;
    QList<Message> messages;
    // Messages shown before the windows were left.
    int messagesWhileActing = -1;
    int killedAt = 0;
    QString killedBefore;
    int statements = -1;
    qint64 pressedAt = 0;

    // Who the terminal is logged in as: each its own user and bay.
    int userCode() const { return 101 + index; }
    QString userName() const { return QStringLiteral("MECÂNICO %1").arg(index + 1, 2, 10, QLatin1Char('0')); }
    int bay() const { return index + 1; }
    QString bayName() const { return QStringLiteral("BOX %1 - MECANICA").arg(bay(), 2, 10, QLatin1Char('0')); }
    QString label() const { return QStringLiteral("terminal %1").arg(index + 1); }

    bool showed(const QString &text) const
    {
        return std::any_of(messages.cbegin(), messages.cend(), [&text](const Message &m) { return m.text == text; });
    }
    QStringList failures() const
    {
        QStringList texts;
        for (const Message &message : messages) {
            if (message.failure())
                texts << message.kind + QStringLiteral(": ") + message.text;
        }
        return texts;
    }
    bool showedFailure() const { return !failures().isEmpty(); }
    QString failureText() const { return label() + QStringLiteral(": ") + failures().join(QStringLiteral(" / ")); }
    bool dropped() const { return killedAt > 0; }

    void readOutput();
};

// One trial: its order, its terminals and the invariants it checked and broke.
struct Runner::Trial {
    Scenario scenario;
    Drop drop = Drop::None;
    int order = 0;
    std::vector<Terminal> terminals;
    // The start scenario: the items that were unprinted before the release.
    QStringList unprintedProducts;
    // A failover trial: the node killed.
    int killedNode = 0;
    QSet<QString> checked;
    QMap<QString, QStringList> broken;

    // Records that the invariant was checked, and broken unless it held.
    void check(const QString &invariant, bool held, const QString &detail = {})
    {
        checked.insert(invariant);
        if (!held)
            broken[invariant].append(QStringLiteral("OS %1: %2").arg(order).arg(detail));
    }
};

} // namespace Stress
