#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// `mecavant --export-time-log FROM TO`: the real program, without a display,
// as the bay's account, on a workshop whose time log holds stretches around a
// few days' edges, notes that CSV must quote, a running stretch and problems
// started before the log existed.
class TimeLogExportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // A copy of the program with a sys.txt of its own beside it, so that no
    // other test's sys.txt is written under it.
    QTemporaryDir folder;

    QString program() const { return folder.filePath(QStringLiteral("mecavant")); }

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    Run run(const QStringList &arguments, const QByteArray &locale = "pt_BR.UTF-8") const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        Run result;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Whole minutes from `start` to the server's clock.
    int minutesSince(const QString &start)
    {
        return db->scalar(QStringLiteral("select timestampdiff(minute, '%1', now())").arg(start)).toInt();
    }

    // The text with each "{since START}" replaced by the minutes from START
    // to the server's clock now.
    QByteArray withRunningMinutes(const QByteArray &text)
    {
        static const QRegularExpression since(QStringLiteral(R"(\{since ([^}]+)\})"));
        QString result = QString::fromUtf8(text);
        QRegularExpressionMatch match;
        while ((match = since.match(result)).hasMatch())
            result.replace(
                match.capturedStart(), match.capturedLength(), QString::number(minutesSince(match.captured(1))));
        return result.toUtf8();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(QStringLiteral(MECAVANT_EXECUTABLE), program()));
        QFile sysTxt(folder.filePath(QStringLiteral("sys.txt")));
        QVERIFY(sysTxt.open(QIODevice::WriteOnly));
        sysTxt.write("127.0.0.1\n");
        sysTxt.close();

        db = std::make_unique<TestDatabase>(QStringLiteral("time_log_export"));
        TestDatabase::writeSettingsFile("");
        // The log's rows: every reason, starts on and just outside the
        // days' edges, two stretches that start at the same second, notes
        // with a quote, a comma, a CR or an LF, a login with accents, and
        // one stretch still running.
        db->exec(QStringLiteral(
            "insert into mecavant_timelog (id, numped, codproblema, codusur, usuario, codbox, inicio, fim, motivo,"
            " observacao, acao) values"
            " (1, 1001, 1, 1, 'MECANICO', 1, '2024-03-04 08:00:00', '2024-03-04 10:30:00', 'PECAS', null, 11),"
            " (2, 1001, 1, 1, 'MECANICO', 1, '2024-03-04 13:15:20', '2024-03-04 14:00:10', 'OUTRO',"
            "  'Chamado pelo \"gerente\", urgente', 12),"
            " (3, 1002, 4, 2, 'ELETRICISTA', 2, '2024-03-03 23:59:59', '2024-03-04 00:30:00', 'TURNO', null, 13),"
            " (4, 1002, 4, 2, 'ELETRICISTA', 2, '2024-03-05 00:00:00', '2024-03-05 01:00:00', 'FINALIZADO', null,"
            "  14),"
            " (5, 1003, 5, 3, 'JOÃO', 3, '2024-03-04 18:00:00', null, null, null, 15),"
            " (6, 1001, 6, 1, 'MECANICO', 1, '2024-03-02 09:00:00', '2024-03-02 09:20:00', 'OUTRO',"
            "  'linha 1\\nlinha 2', 16),"
            " (9, 1001, 6, 1, 'MECANICO', 1, '2024-03-02 09:30:00', '2024-03-02 09:40:00', 'OUTRO', 'antes\\rdepois',"
            "  19),"
            " (10, 1001, 6, 1, 'MECANICO', 1, '2024-03-02 10:00:00', '2024-03-02 10:05:00', 'OUTRO', 'rodas, pneus',"
            "  20),"
            " (11, 1001, 6, 1, 'MECANICO', 1, '2024-03-02 10:10:00', '2024-03-02 10:15:00', 'OUTRO', 'o \"pino\"', 21),"
            " (12, 1001, 6, 1, 'MECANICO', 1, '2024-03-02 10:20:00', '2024-03-02 10:30:00', 'OUTRO',"
            "  'café; sem aspas', 22),"
            " (7, 1001, 3, 1, 'MECANICO', 1, '2024-03-04 23:59:59', '2024-03-05 00:10:00', 'INTERVALO', null, 17),"
            " (8, 1004, 10, 4, 'ANDRÉ', 1, '2024-03-04 08:00:00', '2024-03-04 08:59:59', 'OUTRO_SERVICO', null,"
            "  18)"));
        // Problems 1 and 5 have rows in the log: theirs count, not their
        // start. Problems 7, 8 and 12 were started before the log existed,
        // 7 finished since, 12 without its time of day (it counts from the
        // day's beginning); problem 11 was never started.
        db->exec(QStringLiteral(
            "insert into problemaitens (codproblema, numped, descricao, status, codusur, usuario, dtinicio,"
            " hrinicio, dtfim, hrfim, CodBox) values"
            " (1, 1001, 'Suspensão', 'M', 1, 'MECANICO', '2024-03-04', '08:00:00', null, null, 1),"
            " (5, 1003, 'Alternador', 'M', 3, 'JOÃO', '2024-03-04', '18:00:00', null, null, 3),"
            " (7, 1004, 'Pintura', 'F', 6, 'FUNILEIRO', '2024-03-04', '07:00:00', '2024-03-04', '07:45:00', 3),"
            " (8, 1005, 'Granizo', 'M', 7, 'PINTOR', '2024-03-05', '10:00:00', null, null, 4),"
            " (11, 1006, 'Câmbio', null, null, null, null, null, null, null, 0),"
            " (12, 1007, 'Vazamento', 'M', 2, 'ELETRICISTA', '2024-03-05', null, null, null, 2)"));
    }

    // The whole output, byte for byte; "{since START}" stands for the
    // minutes a running stretch has had so far.
    void exportsTheStretchesThatBeganOnThoseDays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("csv");
        const QByteArray header = "numped,codproblema,codusur,usuario,codbox,inicio,fim,motivo,observacao,minutos\r\n";
        const QByteArray day4 = "1004,7,6,FUNILEIRO,3,2024-03-04 07:00:00,2024-03-04 07:45:00,FINALIZADO,,45\r\n"
                                "1001,1,1,MECANICO,1,2024-03-04 08:00:00,2024-03-04 10:30:00,PECAS,,150\r\n"
                                "1004,10,4,ANDRÉ,1,2024-03-04 08:00:00,2024-03-04 08:59:59,OUTRO_SERVICO,,59\r\n"
                                "1001,1,1,MECANICO,1,2024-03-04 13:15:20,2024-03-04 14:00:10,OUTRO,"
                                "\"Chamado pelo \"\"gerente\"\", urgente\",44\r\n"
                                "1003,5,3,JOÃO,3,2024-03-04 18:00:00,,,,{since 2024-03-04 18:00:00}\r\n"
                                "1001,3,1,MECANICO,1,2024-03-04 23:59:59,2024-03-05 00:10:00,INTERVALO,,10\r\n";
        QTest::newRow("one day") << "2024-03-04"
                                 << "2024-03-04" << QByteArray("pt_BR.UTF-8") << header + day4;
        QTest::newRow("one day, UTF-8 under the C locale") << "2024-03-04"
                                                           << "2024-03-04" << QByteArray("C") << header + day4;
        QTest::newRow("three days") << "2024-03-03"
                                    << "2024-03-05" << QByteArray("pt_BR.UTF-8")
                                    << header
                + "1002,4,2,ELETRICISTA,2,2024-03-03 23:59:59,2024-03-04 00:30:00,TURNO,,30\r\n" + day4
                + "1007,12,2,ELETRICISTA,2,2024-03-05 00:00:00,,,,{since 2024-03-05 00:00:00}\r\n"
                  "1002,4,2,ELETRICISTA,2,2024-03-05 00:00:00,2024-03-05 01:00:00,FINALIZADO,,60\r\n"
                  "1005,8,7,PINTOR,4,2024-03-05 10:00:00,,,,{since 2024-03-05 10:00:00}\r\n";
        QTest::newRow("notes CSV quotes, and one it need not") << "2024-03-02"
                                                               << "2024-03-02" << QByteArray("pt_BR.UTF-8")
                                                               << header
                + "1001,6,1,MECANICO,1,2024-03-02 09:00:00,2024-03-02 09:20:00,OUTRO,\"linha 1\nlinha 2\",20\r\n"
                  "1001,6,1,MECANICO,1,2024-03-02 09:30:00,2024-03-02 09:40:00,OUTRO,\"antes\rdepois\",10\r\n"
                  "1001,6,1,MECANICO,1,2024-03-02 10:00:00,2024-03-02 10:05:00,OUTRO,\"rodas, pneus\",5\r\n"
                  "1001,6,1,MECANICO,1,2024-03-02 10:10:00,2024-03-02 10:15:00,OUTRO,\"o \"\"pino\"\"\",5\r\n"
                  "1001,6,1,MECANICO,1,2024-03-02 10:20:00,2024-03-02 10:30:00,OUTRO,café; sem aspas,10\r\n";
        QTest::newRow("no stretch: the header alone") << "2023-01-01"
                                                      << "2023-01-31" << QByteArray("pt_BR.UTF-8") << header;
    }
    void exportsTheStretchesThatBeganOnThoseDays()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, csv);
        const QByteArray before = withRunningMinutes(csv);
        const Run done = run({ QStringLiteral("--export-time-log"), from, to }, locale);
        const QByteArray after = withRunningMinutes(csv);
        QVERIFY2(done.err.isEmpty(), done.err.constData());
        QCOMPARE(done.exitCode, 0);
        // A minute may turn while the program runs.
        if (done.out != after)
            QCOMPARE(done.out, before);
    }

    // Dates the export cannot take: one line on standard error, nothing on
    // standard output, exit status 1, before any connection.
    void refusesDatesItCannotTake_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString option = QStringLiteral("--export-time-log");
        QTest::newRow("one date") << QStringList { option, "2024-03-04" }
                                  << "--export-time-log takes two dates, FROM and TO (YYYY-MM-DD).";
        QTest::newRow("three dates") << QStringList { option, "2024-03-04", "2024-03-05", "2024-03-06" }
                                     << "--export-time-log takes two dates, FROM and TO (YYYY-MM-DD).";
        QTest::newRow("no such day") << QStringList { option, "2024-02-30", "2024-03-04" }
                                     << "\"2024-02-30\" is not a date (YYYY-MM-DD).";
        QTest::newRow("day first") << QStringList { option, "2024-03-01", "04/03/2024" }
                                   << "\"04/03/2024\" is not a date (YYYY-MM-DD).";
        QTest::newRow("without leading zeros")
            << QStringList { option, "2024-3-4", "2024-03-04" } << "\"2024-3-4\" is not a date (YYYY-MM-DD).";
        QTest::newRow("TO before FROM") << QStringList { option, "2024-03-05", "2024-03-04" }
                                        << "--export-time-log: TO (2024-03-04) is before FROM (2024-03-05).";
        QTest::newRow("with --check") << QStringList { option, "--check", "2024-03-04", "2024-03-04" }
                                      << "--check and --export-time-log go one at a time.";
    }
    void refusesDatesItCannotTake()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run done = run(arguments);
        QCOMPARE(done.exitCode, 1);
        QCOMPARE(done.out, QByteArray());
        QCOMPARE(QString::fromUtf8(done.err), QStringLiteral("mecavant: %1 See mecavant --help.\n").arg(message));
    }

    // Last: the table goes. The bay's account may not create it, so the
    // connect's upkeep cannot bring it back.
    void aDatabaseWithoutTheTimeLogIsOneLine()
    {
        db->exec(QStringLiteral("drop table mecavant_timelog"));
        const Run done
            = run({ QStringLiteral("--export-time-log"), QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04") });
        QCOMPARE(done.exitCode, 1);
        QCOMPARE(done.out, QByteArray());
        QCOMPARE(QString::fromUtf8(done.err),
            QStringLiteral("mecavant: the database %1 has no time log (table mecavant_timelog): run bay-grants.sql"
                           " as the server's administrator, or connect once with an account that may create"
                           " tables\n")
                .arg(db->name()));
    }
};

MECAVANT_TEST_MAIN(TimeLogExportTest)
#include "tst_TimeLogExport.moc"
