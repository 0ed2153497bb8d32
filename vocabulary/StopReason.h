#pragma once

#include <QList>
#include <QString>

// Why a stretch of work on a problem ended, as the time log keeps it (its
// code) and as a person reads it.
enum class StopReason { WaitingForParts, EndOfShift, Break, OtherJob, Other, Finished };

struct StopReasonName {
    StopReason reason;
    QString code;
    QString text;
};

inline const QList<StopReasonName> &stopReasonNames()
{
    static const QList<StopReasonName> names {
        { StopReason::WaitingForParts, QStringLiteral("PECAS"), QStringLiteral("Aguardando peças ou serviços") },
        { StopReason::EndOfShift, QStringLiteral("TURNO"), QStringLiteral("Fim do turno") },
        { StopReason::Break, QStringLiteral("INTERVALO"), QStringLiteral("Intervalo") },
        { StopReason::OtherJob, QStringLiteral("OUTRO_SERVICO"), QStringLiteral("Chamado para outro serviço") },
        { StopReason::Other, QStringLiteral("OUTRO"), QStringLiteral("Outro motivo") },
        { StopReason::Finished, QStringLiteral("FINALIZADO"), QStringLiteral("Finalizado") },
    };
    return names;
}

inline QString stopReasonCode(StopReason reason)
{
    for (const StopReasonName &name : stopReasonNames())
        if (name.reason == reason)
            return name.code;
    return {};
}

// The texts of the codes in `column` as an SQL expression, for a statement
// that shows them (made of this table's constants only).
inline QString stopReasonTextSql(const QString &column)
{
    QString text = QStringLiteral("case ") + column;
    for (const StopReasonName &name : stopReasonNames())
        text += QStringLiteral(" when '%1' then '%2'").arg(name.code, name.text);
    return text + QStringLiteral(" else ") + column + QStringLiteral(" end");
}

// The text of a stored code; the code itself for one this program does not know.
inline QString stopReasonText(const QString &code)
{
    for (const StopReasonName &name : stopReasonNames())
        if (name.code == code)
            return name.text;
    return code;
}
