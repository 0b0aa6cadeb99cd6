// How a QtTest program ends for CTest. QtTest exits 0 when every test function skipped, which
// CTest would list as passed; runTests() exits 77 then, CTest's skip code (SKIP_RETURN_CODE is
// set for every test), so that the run is listed as skipped, with QtTest's reasons in its output.
// A run in which anything passed or failed ends as QtTest ends it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace testrun {

// CTest's status of a test that did not run.
constexpr int SkippedStatus = 77;

// True when a QtTest run's TAP record holds skips and nothing else; the set-up and clean-up
// functions count only when they skipped (a skipped initTestCase skips the whole class).
inline bool onlySkipped(const QByteArray& record)
{
    bool skipped = false;
    for (const QByteArray& line : record.split('\n')) {
        if (!line.startsWith("ok ") && !line.startsWith("not ok "))
            continue;
        const bool skip = line.startsWith("ok ") && line.contains(" # SKIP");
        const bool frame = line.contains(" - initTestCase()") || line.contains(" - cleanupTestCase()");
        if (!skip && !frame)
            return false;
        skipped = skipped || skip;
    }
    return skipped;
}

// True when the command line picks QtTest's output in the old way (one format for one
// destination), which does not mix with a second logger.
inline bool picksOutputTheOldWay(const QStringList& arguments)
{
    static const QStringList formats = { QStringLiteral("-txt"), QStringLiteral("-csv"), QStringLiteral("-xml"),
        QStringLiteral("-lightxml"), QStringLiteral("-junitxml"), QStringLiteral("-teamcity"), QStringLiteral("-tap") };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (formats.contains(arguments[i]))
            return true;
        if (arguments[i] == QLatin1String("-o") && !arguments.value(i + 1).contains(QLatin1Char(',')))
            return true;
    }
    return false;
}

// Runs test as QTest::qExec does, with a TAP record of the run beside the output asked for.
inline int runTests(QObject& test, int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QTemporaryDir folder;
    if (!folder.isValid() || picksOutputTheOldWay(arguments))
        return QTest::qExec(&test, arguments);
    if (!arguments.contains(QLatin1String("-o")))
        arguments << QStringLiteral("-o") << QStringLiteral("-,txt");
    const QString recordPath = folder.filePath(QStringLiteral("run.tap"));
    arguments << QStringLiteral("-o") << recordPath + QStringLiteral(",tap");
    const int failures = QTest::qExec(&test, arguments);
    QFile record(recordPath);
    if (failures != 0 || !record.open(QIODevice::ReadOnly))
        return failures;
    return onlySkipped(record.readAll()) ? SkippedStatus : 0;
}

} // namespace testrun

// QTEST_MAIN and QTEST_GUILESS_MAIN, ending through runTests.
#define DICE_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char* argv[])                                                                \
    {                                                                                               \
        QTEST_MAIN_SETUP()                                                                          \
        TestObject test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return testrun::runTests(test, argc, argv);                                                 \
    }
#define DICE_TEST_GUILESS_MAIN(TestObject)                                                          \
    int main(int argc, char* argv[])                                                                \
    {                                                                                               \
        QTEST_QAPP_SETUP(QCoreApplication)                                                          \
        TestObject test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return testrun::runTests(test, argc, argv);                                                 \
    }
