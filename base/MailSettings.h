#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One mailbox of a message: address and display name.
struct MailAddress {
    QString address;
    QString name;
};

enum class MailPriority { Low, Normal, High };

// The mail settings every secondary window prepares. Nothing in the program
// sends mail: the record only holds what a mail client would be given.
//
// The account password comes from the setting MECAVANT_MAIL_PASSWORD. It is
// never logged or shown: the record has no debug or text form.
struct MailSettings {
    // The message.
    QStringList attachments;
    QList<MailAddress> replyTo;
    QList<MailAddress> recipients; // to, carbon copy and blind copy
    QString subject;
    QString body;

    // The account and the connection, with the defaults the workshop's
    // other programs use.
    QString from;
    QString fromName;
    QString host = QStringLiteral("127.0.0.1");
    QString userName;
    QString password;
    QString port = QStringLiteral("25");
    bool startTls = false; // upgrade to TLS after connecting
    bool implicitTls = false; // TLS from the first byte
    MailPriority priority = MailPriority::Normal;
    bool readReceipt = false;
    bool html = false;
    int attempts = 3;
    QString charset = QStringLiteral("UTF_8");
    QString sourceCharset = QStringLiteral("CP1252");

    // No attachments, no added addresses, empty subject and body.
    void clearMessage();
};

// The settings every secondary window prepares for the logged-in user: the
// workshop's account over submission with TLS, high priority, a reading
// confirmation, plain text, replies to the support mailbox. The sender's name
// is the user's login and the company's name, which the terminal never reads
// (so it stays empty).
MailSettings workshopMailSettings(const QString &login);

// Deployment values of the system's maker.
namespace MailAccount
{
QString senderMailbox();
QString supportMailbox();
QString submissionServer();
QString passwordSetting();
} // namespace MailAccount
