#pragma once

#include "platform/data/ConnectionSettings.h"
#include "platform/data/SupportLog.h"

#include <QStringList>

class QProcessEnvironment;

// Everything the program reads from its settings file.
struct ProgramSettings {
    ConnectionSettings connection;
    LogSettings log;
};

// Reads the settings file at `filePath` (INI format) and lets the environment
// override each of its keys:
//
//   [database] port (MECAVANT_DB_PORT), name (MECAVANT_DB_NAME),
//              user (MECAVANT_DB_USER), password (MECAVANT_DB_PASSWORD)
//   [tls]      ca (MECAVANT_DB_TLS_CA), cert (MECAVANT_DB_TLS_CERT),
//              key (MECAVANT_DB_TLS_KEY), required (MECAVANT_DB_TLS_REQUIRED)
//   [log]      statements (MECAVANT_LOG_STATEMENTS), file (MECAVANT_LOG_FILE),
//              size (MECAVANT_LOG_SIZE), files (MECAVANT_LOG_FILES)
//
// A missing file, or an empty path, leaves the defaults. Once a file exists,
// every section and key in it is one the program knows, set once, and every
// value is one it can use, or SettingsError names the file, the line or the
// setting and what is wrong: a file that cannot be read, an unknown or
// misspelt section or key, a key set twice, a value that does not parse, TLS
// asked for without its files. Relative paths in the file are taken from the
// file's folder, those in the environment from the working folder.
ProgramSettings readSettings(const QString &filePath, const QProcessEnvironment &environment);
