/*
 * Builds connection settings from the process environment alone, passing no settings-file path to
 * readSettings.
 */
#include "platform/data/ConnectionSettings.h"

#include "platform/data/SettingsReader.h"

#include <QProcessEnvironment>

ConnectionSettings ConnectionSettings::fromEnvironment()
{
    return readSettings(QString(), QProcessEnvironment::systemEnvironment()).connection;
}
