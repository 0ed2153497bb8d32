/*
 * Sets up a per-test database through Qt's QMYSQL driver and points the program at it. The
 * constructor uses a short-lived root connection to drop and recreate the t_-prefixed schema, then
 * registers a named admin connection that exec, scalar and rows later fetch by name; it loads
 * db/schema.sql, creates the bay account, and writes the environment variables, sys.txt and the
 * settings file. Each setup failure throws std::runtime_error through failSetup, so setup stops at
 * the first broken step.
 */
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <stdexcept>

namespace
{

[[noreturn]] void failSetup(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Registers a named root connection on the loopback; an empty database name opens the server
// without selecting a schema.
QSqlDatabase openAdmin(const QString &connectionName, const QString &database, int port, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setUserName(QStringLiteral("root"));
    db.setPassword(password);
    db.setDatabaseName(database);
    if (!db.open())
        failSetup(QStringLiteral("cannot reach the test server: ") + db.lastError().text());
    return db;
}

QString readSource(const QString &relative)
{
    QFile file(TestDatabase::sourcePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        failSetup(QStringLiteral("cannot read ") + relative);
    return QString::fromUtf8(file.readAll());
}

} // namespace

int TestDatabase::serverPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MECAVANT_TEST_DB_PORT", &ok);
    if (!ok)
        failSetup(QStringLiteral("MECAVANT_TEST_DB_PORT is not set: run the tests through scripts/test"));
    return port;
}

QString TestDatabase::serverPassword()
{
    return qEnvironmentVariable("MECAVANT_TEST_DB_PASSWORD");
}

QString TestDatabase::sourcePath(const QString &relative)
{
    // MECAVANT_SOURCE_DIR is joined to the literal at compile time, so the build must define it as
    // a string literal.
    return QStringLiteral(MECAVANT_SOURCE_DIR "/") + relative;
}

QString TestDatabase::sysTxtPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sys.txt");
}

void TestDatabase::writeSysTxt(const QString &content)
{
    QFile file(sysTxtPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failSetup(QStringLiteral("cannot write ") + sysTxtPath());
    file.write(content.toLocal8Bit());
}

QString TestDatabase::settingsFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mecavant.conf");
}

void TestDatabase::writeSettingsFile(const QByteArray &content)
{
    // Removing first means a null QByteArray leaves no file, while an empty but non-null one
    // writes an empty file.
    QFile::remove(settingsFilePath());
    if (content.isNull())
        return;
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::WriteOnly))
        failSetup(QStringLiteral("cannot write ") + settingsFilePath());
    file.write(content);
}

void TestDatabase::removeSysTxt()
{
    QFile::remove(sysTxtPath());
}

void TestDatabase::restartServer()
{
    const QString command = qEnvironmentVariable("MECAVANT_TEST_DB_RESTART");
    if (command.isEmpty())
        failSetup(QStringLiteral("MECAVANT_TEST_DB_RESTART is not set"));
    // Runs the command through sh -c; a non-zero exit status, a crash or a failure to start all
    // fail setup.
    if (QProcess::execute(QStringLiteral("sh"), { QStringLiteral("-c"), command }) != 0)
        failSetup(QStringLiteral("restarting the test server failed"));
}

TestDatabase::TestDatabase(const QString &name, Account program)
    : TestDatabase(name, serverPort(), serverPassword())
{
    pointProgramAt(program);
}

// For the name "jobs" the schema is t_jobs and the connections are admin-jobs and
// admin-jobs-server.
TestDatabase::TestDatabase(const QString &name, int port, const QString &password)
    : name_(QStringLiteral("t_") + name)
    , connectionName_(QStringLiteral("admin-") + name)
    , password_(password)
{
    {
        // The server-level handle lives only in this block, so no copy of it remains when
        // removeDatabase runs below.
        QSqlDatabase server = openAdmin(connectionName_ + QStringLiteral("-server"), QString(), port, password);
        QSqlQuery query(server);
        if (!query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_))
            || !query.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_)))
            failSetup(query.lastError().text());
    }
    QSqlDatabase::removeDatabase(connectionName_ + QStringLiteral("-server"));

    openAdmin(connectionName_, name_, port, password);
    execScript(readSource(QStringLiteral("db/schema.sql")));
    // Sets bayUser_ and bayPassword_, which pointProgramAt on the following lines reads.
    createBayAccount();

    // These variables are process-wide, so the most recently constructed TestDatabase decides
    // where the program connects.
    qputenv("MECAVANT_DB_NAME", name_.toUtf8());
    qputenv("MECAVANT_DB_PORT", QByteArray::number(port));
    pointProgramAt(Account::Bay);
    writeSysTxt(QStringLiteral("127.0.0.1"));
    qputenv("MECAVANT_CONFIG", settingsFilePath().toLocal8Bit());
    // A default QByteArray is null, so this only removes a leftover settings file.
    writeSettingsFile({});
}

// A role of this database's own, so that tests on one server never change
// each other's rights: it stands in for mecavant_bay in the file, which runs
// as shipped otherwise.
void TestDatabase::applyBayGrants()
{
    execScript(readSource(QStringLiteral("db/bay-grants.sql")).replace(QStringLiteral("mecavant_bay"), bayRole()));
}

void TestDatabase::createBayAccount()
{
    applyBayGrants();
    const QString role = bayRole();
    // Derived from the database name: t_jobs gives the user t_jobs_box and the role t_jobs_bay.
    bayUser_ = name_ + QStringLiteral("_box");
    QRandomGenerator *random = QRandomGenerator::system();
    // Two 64-bit random values, each as 16 zero-padded hex digits, give a 32-character password.
    bayPassword_ = QStringLiteral("%1%2")
                       .arg(random->generate64(), 16, 16, QLatin1Char('0'))
                       .arg(random->generate64(), 16, 16, QLatin1Char('0'));
    const QString account = QStringLiteral("'%1'@'127.0.0.1'").arg(bayUser_);
    // Not through exec(), whose failure would show the password.
    QSqlQuery create(admin());
    // CREATE OR REPLACE also takes over an account of the same name left by an earlier run.
    if (!create.exec(QStringLiteral("CREATE OR REPLACE USER %1 IDENTIFIED BY '%2'").arg(account, bayPassword_)))
        failSetup(QStringLiteral("creating the bay's account %1: %2").arg(account, create.lastError().text()));
    exec(QStringLiteral("GRANT %1 TO %2").arg(role, account));
    // Without a default role, the granted role's rights would not be active when the account logs
    // in.
    exec(QStringLiteral("SET DEFAULT ROLE %1 FOR %2").arg(role, account));
}

void TestDatabase::pointProgramAt(Account account)
{
    const bool bay = account == Account::Bay;
    // The administrator case uses root with the password the constructor was given.
    qputenv("MECAVANT_DB_USER", bay ? bayUser_.toUtf8() : QByteArrayLiteral("root"));
    qputenv("MECAVANT_DB_PASSWORD", (bay ? bayPassword_ : password_).toUtf8());
}

TestDatabase::~TestDatabase()
{
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase TestDatabase::admin() const
{
    return QSqlDatabase::database(connectionName_, false);
}

void TestDatabase::exec(const QString &statement)
{
    QSqlQuery query(admin());
    // The error text carries the statement, so a failing line of a script is named in the
    // exception.
    if (!query.exec(statement))
        failSetup(QStringLiteral("%1\n-- in: %2").arg(query.lastError().text(), statement));
}

void TestDatabase::execScript(const QString &script)
{
    QString statement;
    // A statement ends only at a line whose trimmed text ends with ';': the lines "CREATE TABLE a
    // (" and "x INT);" run as one statement, and lines starting with -- are dropped whole.
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            exec(statement.trimmed());
            statement.clear();
        }
    }
    // Text after the last ';' line, such as a final statement without a semicolon, is still run.
    if (!statement.trimmed().isEmpty())
        exec(statement.trimmed());
}

QVariant TestDatabase::scalar(const QString &statement)
{
    QSqlQuery query(admin());
    if (!query.exec(statement))
        failSetup(QStringLiteral("%1\n-- in: %2").arg(query.lastError().text(), statement));
    // Returns the first column of the first row; an empty result gives an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

QList<QStringList> TestDatabase::rows(const QString &statement)
{
    QSqlQuery query(admin());
    if (!query.exec(statement))
        failSetup(QStringLiteral("%1\n-- in: %2").arg(query.lastError().text(), statement));
    QList<QStringList> result;
    while (query.next()) {
        QStringList row;
        // NULL is spelled <null>, so a row compares directly with a plain string list.
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        result << row;
    }
    return result;
}
