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
class TestDatabase
{
public:
    explicit TestDatabase(const QString &name);
    // The same on another server of 127.0.0.1 (a cluster node), user root.
    TestDatabase(const QString &name, int port, const QString &password);
    ~TestDatabase();

    QString name() const { return name_; }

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
    QString name_;
    QString connectionName_;
};
