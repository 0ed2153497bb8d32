#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh workshop database on the test server (created from db/schema.sql),
// with an administrator connection of its own for setting up rows and for
// checking afterwards what the program left. Creating it also points the
// program at it: the MECAVANT_DB_* variables and a sys.txt beside the test
// executable naming the loopback address; and MECAVANT_CONFIG at a settings
// file beside the executable, which none is at first (the machine's own
// settings file stays out of the tests).
//
// The program connects as a bay's account: one of its own for this database,
// with the rights db/bay-grants.sql gives a bay (a role of its own with
// exactly those grants) and a random password, so that a statement of the
// program that needs more fails in the tests. A test that must run the
// program as an administrator says so, on creation or later.
class TestDatabase
{
public:
    // The account the program connects as (MECAVANT_DB_USER and
    // MECAVANT_DB_PASSWORD): the bay's, or root.
    enum class Account { Bay, Administrator };

    explicit TestDatabase(const QString &name, Account program = Account::Bay);
    // The same on another server of 127.0.0.1 (a cluster node), user root.
    TestDatabase(const QString &name, int port, const QString &password);
    ~TestDatabase();

    QString name() const { return name_; }

    void pointProgramAt(Account account);
    // The bay's account, its user name on 127.0.0.1, and its role.
    QString bayUser() const { return bayUser_; }
    QString bayRole() const { return name_ + QStringLiteral("_bay"); }
    // Runs db/bay-grants.sql on this database for the bay's role.
    void applyBayGrants();

    void exec(const QString &statement);
    // Runs each statement of a text that holds several, split at ';' line ends.
    void execScript(const QString &script);
    QVariant scalar(const QString &statement);
    // All rows, each as its columns' texts (NULL as "<null>").
    QList<QStringList> rows(const QString &statement);

    // The administrator connection itself.
    QSqlDatabase admin() const;

    static QString sourcePath(const QString &relative);
    static int serverPort();
    static QString serverPassword();
    // Writes the program's sys.txt beside the test executable (first line).
    static void writeSysTxt(const QString &content);
    static void removeSysTxt();
    static QString sysTxtPath();
    // Writes the program's settings file (MECAVANT_CONFIG); removes it for a
    // null text.
    static void writeSettingsFile(const QByteArray &content);
    static QString settingsFilePath();
    // Restarts the test server (the command scripts/test gives).
    static void restartServer();

private:
    void createBayAccount();

    QString name_;
    QString connectionName_;
    QString password_;
    QString bayUser_;
    QString bayPassword_;
};
