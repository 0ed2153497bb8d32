#include "shell/ApplicationStart.h"

#include "platform/data/StandardError.h"
#include "platform/ui/Application.h"

#include <QList>
#include <cstdlib>
#include <cstring>

namespace
{

// A message of Qt's platform layer, held until it is known whether the
// windows have a display.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> held;

bool fromPlatform(const QMessageLogContext &context)
{
    return context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
}

void watchPlatformStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // Qt's platform layer said first what went wrong ("could not connect
        // to display"); its fatal message is the generic advice.
        const QString reason = held.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0) : held.first().text;
        StandardError::write(QStringLiteral("no display to show the windows on (%1)").arg(reason.trimmed()));
        // Qt would abort after this handler; nothing of the half-made
        // application is worth cleaning up.
        std::_Exit(1);
    }
    if (fromPlatform(context)) {
        held.append({ type, context.category, message });
        return;
    }
    previousHandler(type, context, message);
}

} // namespace

std::unique_ptr<Application> startApplication(int &argc, char **argv, Prompter &prompter)
{
    previousHandler = qInstallMessageHandler(watchPlatformStart);
    auto application = std::make_unique<Application>(argc, argv, prompter);
    qInstallMessageHandler(previousHandler);
    // The display is there: what the platform layer said on the way goes
    // where Qt's messages go.
    for (const HeldMessage &message : std::as_const(held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    held.clear();
    return application;
}
