#include "base/MailSettings.h"

#include <QtGlobal>

void MailSettings::clearMessage()
{
    attachments.clear();
    replyTo.clear();
    recipients.clear();
    subject.clear();
    body.clear();
}

namespace MailAccount
{

QString senderMailbox()
{
    return QStringLiteral("oficina@mecavant.com.br");
}

QString supportMailbox()
{
    return QStringLiteral("suporte@mecavant.com.br");
}

QString submissionServer()
{
    return QStringLiteral("smtp.mecavant.com.br");
}

QString passwordSetting()
{
    return qEnvironmentVariable("MECAVANT_MAIL_PASSWORD");
}

} // namespace MailAccount
