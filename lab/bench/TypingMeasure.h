#pragma once

#include <QString>

class DatabaseSession;
struct Session;

// A person typing a word into the product search at eight keys a second, on
// the large catalogue: how long a key waits between its press and showing in
// the field, and how long the grid takes from the last key to holding the
// word's rows, against one search of the word alone.
struct TypingFigures {
    QString word;
    int rows = 0;
    double longestKeyMs = 0;
    double lastKeyToGridMs = 0;
    double oneSearchMs = 0;
};

TypingFigures measureTyping(DatabaseSession &database, const Session &session, const QString &word, int runs);
