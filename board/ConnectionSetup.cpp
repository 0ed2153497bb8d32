#include "board/ConnectionSetup.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString fallbackSysTxtPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\bkp\\sys.txt");
#else
    return QStringLiteral("/etc/mecavant/sys.txt");
#endif
}

bool readServerFromSysTxt(Connection &connection, const QString &programFolder, const QString &fallbackPath)
{
    QString diretorio = QDir(programFolder).filePath(QStringLiteral("sys.txt"));
    if (!QFileInfo::exists(diretorio))
        diretorio = fallbackPath;
    if (!QFileInfo::exists(diretorio))
        return false;

    QFile file(diretorio);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(diretorio), file.errorString()));
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString linha = QString::fromLocal8Bit(line);
    connection.setServer(linha);
    return true;
}

namespace
{

void executeDroppingErrors(Query &query, const QString &statement)
{
    query.close();
    query.clear();
    query.add(statement);
    try {
        query.execute();
    } catch (const DatabaseError &) {
        // A column that exists already, or a user without the right to alter
        // tables: nothing to do, and nothing to tell the user.
    }
}

} // namespace

void upkeepSchema(Query &qryEu)
{
    executeDroppingErrors(qryEu, QStringLiteral("alter table cadfunc add CodBox int default 0;"));
    executeDroppingErrors(qryEu, QStringLiteral("alter table problemaitens add CodBox int default 0;"));
    executeDroppingErrors(qryEu, QStringLiteral("alter table pedido add Sequencia int default 0;"));
    executeDroppingErrors(qryEu,
        QStringLiteral("set session sql_mode = replace(replace(replace(@@session.sql_mode,"
                       " 'ONLY_FULL_GROUP_BY,', ''), ',ONLY_FULL_GROUP_BY', ''),"
                       " 'ONLY_FULL_GROUP_BY', '')"));
}
