/*
 * Fills the mail record with the workshop account's settings and clears its message part. The
 * account values come from fixed strings and an environment variable.
 */
#include "base/MailSettings.h"

#include <QtGlobal>

void MailSettings::clearMessage()
{
    // Only the message fields are cleared; the account and connection fields keep their values.
    attachments.clear();
    replyTo.clear();
    recipients.clear();
    subject.clear();
    body.clear();
}

MailSettings workshopMailSettings(const QString &login)
{
    MailSettings mail;
    mail.from = MailAccount::senderMailbox();
    mail.fromName = login + QStringLiteral(" - ");
    mail.host = MailAccount::submissionServer();
    mail.userName = mail.from;
    mail.password = MailAccount::passwordSetting();
    // Port 587 with a STARTTLS upgrade, not TLS from the first byte.
    mail.port = QStringLiteral("587");
    mail.startTls = true;
    mail.implicitTls = false;
    mail.priority = MailPriority::High;
    mail.readReceipt = true;
    mail.html = false;
    mail.replyTo.append({ MailAccount::supportMailbox(), QString() });
    return mail;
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
    // Empty when the environment variable is not set.
    return qEnvironmentVariable("MECAVANT_MAIL_PASSWORD");
}

} // namespace MailAccount
