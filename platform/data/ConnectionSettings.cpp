#include "data/ConnectionSettings.h"

#include "data/SettingsReader.h"

#include <QProcessEnvironment>

ConnectionSettings ConnectionSettings::fromEnvironment()
{
    return readSettings(QString(), QProcessEnvironment::systemEnvironment()).connection;
}
