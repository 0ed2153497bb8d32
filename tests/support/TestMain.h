#pragma once

#include "platform/ui/Application.h"
#include "tests/support/ScriptedPrompter.h"

#include <QTest>

// Like QTEST_MAIN, with the program's own application object, so that errors
// escaping event handlers reach the default error dialog as in the program;
// its boxes are answered by the process's scripted prompter.
#define MECAVANT_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        Application app(argc, argv, scriptedPrompter());                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
