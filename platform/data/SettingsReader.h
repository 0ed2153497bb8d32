#pragma once

#include "data/ConnectionSettings.h"
#include "data/SupportLog.h"

#include <QStringList>

class QProcessEnvironment;

// Everything the program reads from its settings file.
struct ProgramSettings {
    ConnectionSettings connection;
    LogSettings log;
    // What the file holds that the program does not know (a misspelt key, a
    // section of its own), each with the file and the line: ignored, and
    // worth a warning.
    QStringList warnings;
};

// Reads the settings file at `filePath` (INI format) and lets the environment
// override each of its keys:
//
//   [database] port (MECAVANT_DB_PORT), name (MECAVANT_DB_NAME),
//              user (MECAVANT_DB_USER), password (MECAVANT_DB_PASSWORD)
//   [tls]      ca (MECAVANT_DB_TLS_CA), cert (MECAVANT_DB_TLS_CERT),
//              key (MECAVANT_DB_TLS_KEY), required (MECAVANT_DB_TLS_REQUIRED)
//   [log]      statements (MECAVANT_LOG_STATEMENTS), file (MECAVANT_LOG_FILE)
//
// A missing file, or an empty path, leaves the defaults. A file that exists
// but cannot be read, and every value that cannot be used, raises
// SettingsError naming the setting; a key or section the program does not
// know is ignored and named in the warnings. Relative paths in the file are taken from
// the file's folder, those in the environment from the working folder.
ProgramSettings readSettings(const QString &filePath, const QProcessEnvironment &environment);
