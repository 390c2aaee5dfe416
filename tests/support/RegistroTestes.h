#pragma once
// The test files of one folder are built into one program, each test class still run as its own process (and
// CTest entry): the program's first argument names the file whose class runs, "<folder>_<file>" as in
// "clients_tst_cadastro". A test file keeps its QTEST_MAIN / QTEST_GUILESS_MAIN / QTEST_APPLESS_MAIN line;
// included before it, this header turns that line into a registration instead of a main().
#include <QtTest>

namespace velora_testes {
using Executar = int (*)(int argc, char** argv);
// Registers the test of the file `arquivo` (its __FILE__) under "<folder>_<file name without extension>".
bool Registrar(const char* arquivo, Executar executar);
}

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    static const bool velora_registro_##TestObject =                                               \
        velora_testes::Registrar(__FILE__, [](int argc, char* argv[]) -> int {                     \
            TESTLIB_SELFCOVERAGE_START(#TestObject)                                                \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            __VA_ARGS__                                                                            \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });
