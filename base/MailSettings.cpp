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

MailSettings workshopMailSettings(const QString &login)
{
    MailSettings mail;
    mail.From = MailAccount::senderMailbox();
    mail.FromName = login + QStringLiteral(" - ");
    mail.Host = MailAccount::submissionServer();
    mail.Username = mail.From;
    mail.Password = MailAccount::passwordSetting();
    mail.Port = QStringLiteral("587");
    mail.SetTLS = true;
    mail.SetSSL = false;
    mail.Priority = MailPriority::High;
    mail.ReadingConfirmation = true;
    mail.IsHTML = false;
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
    return qEnvironmentVariable("MECAVANT_MAIL_PASSWORD");
}

} // namespace MailAccount
