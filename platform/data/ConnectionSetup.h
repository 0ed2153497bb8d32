#pragma once

#include "platform/data/SettingsReader.h"

#include <QString>

class Connection;
class QProcessEnvironment;

// Where sys.txt is looked for when there is none beside the executable.
QString fallbackSysTxtPath();

// The settings file: the one MECAVANT_CONFIG names; else on Windows
// mecavant.conf in the folder where sys.txt is found (the program's folder,
// else the fallback's), and elsewhere mecavant.conf beside the fallback
// sys.txt (/etc/mecavant/mecavant.conf).
QString settingsFilePath(
    const QProcessEnvironment &environment, const QString &programFolder, const QString &fallbackPath);

// The program's settings, from its settings file and the environment. Raises
// SettingsError for a value it cannot use, and when MECAVANT_CONFIG names a
// file that does not exist.
ProgramSettings readProgramSettings();

// The sys.txt a connect reads: the one in the program's folder, else the one
// at the fallback path; empty when neither exists.
QString findSysTxt(const QString &programFolder, const QString &fallbackPath);

// The before-connect step: the server's address is the first line of sys.txt,
// without the blanks around it, read afresh before every attempt from the
// program's folder or else from the fallback path. Returns false when neither
// file exists; the connection then keeps the server it has. An unreadable
// file, or a first line that names no server, raises an error naming the file
// that aborts the attempt.
bool readServerFromSysTxt(Connection &connection, const QString &programFolder, const QString &fallbackPath);

// The statements the connection sends after every connect, before anything
// else: they add the columns the terminal relies on where the database lacks
// them and create the terminal's own table of the finish's claim where it is
// missing, every failure but a lost session dropped (an account without the
// right to alter or create tables changes nothing; the support log notes such
// an expected refusal as a notice).
void installUpkeep(Connection &connection);
