#include "lab/bench/ProcessFigures.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace
{

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value in KiB of a "Name:   value kB" line.
long kibField(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

#ifdef Q_OS_LINUX
qint64 ticksToMs(qint64 ticks)
{
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}
#endif

} // namespace

qint64 processorTimeMs(qint64 pid)
{
#ifdef Q_OS_LINUX
    // The command name in brackets may hold blanks; the fields after it are
    // numbered from the state (field 3): utime is field 14, stime field 15.
    const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
    const int end = stat.lastIndexOf(')');
    if (end < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticksToMs(ticks);
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

ProcessMemory processMemory(qint64 pid)
{
    const QByteArray rollup = contents(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    return { kibField(rollup, "Rss"), kibField(rollup, "Pss") };
}

qint64 machineBusyMs()
{
#ifdef Q_OS_LINUX
    // "cpu  user nice system idle iowait irq softirq steal ...", in ticks;
    // what a virtual machine's host took (steal) is not this machine's work.
    const QByteArray stat = contents(QStringLiteral("/proc/stat"));
    const QList<QByteArray> fields = stat.left(stat.indexOf('\n')).simplified().split(' ');
    if (fields.size() < 9 || fields.first() != "cpu")
        return -1;
    qint64 ticks = 0;
    for (const int field : { 1, 2, 3, 6, 7 })
        ticks += fields.at(field).toLongLong();
    return ticksToMs(ticks);
#else
    return -1;
#endif
}

int machineProcessors()
{
#ifdef Q_OS_LINUX
    // One "cpuN ..." line per processor after the machine's "cpu ..." line.
    int processors = 0;
    for (const QByteArray &line : contents(QStringLiteral("/proc/stat")).split('\n')) {
        if (line.startsWith("cpu") && line.size() > 3 && line.at(3) != ' ')
            ++processors;
    }
    return processors > 0 ? processors : -1;
#else
    return -1;
#endif
}
