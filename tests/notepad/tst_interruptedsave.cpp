// Saves that something stops half way, or that race another save: whatever happens, one
// complete version of the notes is on disk, in the file or in its recovery copy.
//
// A child process saves and is killed with SIGKILL at random moments; some kills are aimed at
// the moment the recovery copy appears, which is when the first new bytes go into the file.
#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Large enough that a save takes a while to write and flush.
constexpr qsizetype kOld = 12 * 1024 * 1024;

std::string toStd(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void createFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Lines of notes, numbered so that a mixed file cannot pass for either version by chance.
QByteArray notes(const char* name, qsizetype size)
{
    QByteArray text;
    text.reserve(size + 64);
    for (int line = 0; text.size() < size; ++line)
        text += name + QByteArray::number(line) + ": 3+5+[2]+6 = 14\r\n";
    text.truncate(size);
    return text;
}

// Starts a child that saves text over path, and then ends.
pid_t startSaving(const QString& path, const QByteArray& text)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            notepad::WriteNotepadFile(toStd(path), text.toStdString());
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return child;
}

// Kills the child once the first bytes of path are those of text: it is writing over the file.
void killWhileOverwriting(pid_t child, const QString& path, const QByteArray& text)
{
    QFile file(path);
    const QByteArray start = text.left(64);
    while (::waitpid(child, nullptr, WNOHANG) == 0) {
        if (file.open(QIODevice::ReadOnly) && file.read(start.size()) == start)
            break;
        file.close();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

bool endedWell(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestInterruptedSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesOneCompleteVersion_data();
    void killedSaveLeavesOneCompleteVersion();
    void twoInterruptedSavesKeepTheOriginal();
    void twoWritersNeverMixTheirNotes_data();
    void twoWritersNeverMixTheirNotes();

private:
    QTemporaryDir m_root;
};

void TestInterruptedSave::initTestCase()
{
    QVERIFY(m_root.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_root.filePath("state")));
}

void TestInterruptedSave::killedSaveLeavesOneCompleteVersion_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<qsizetype>("newSize");

    QTest::newRow("hard link, shorter notes") << true << kOld / 2;
    QTest::newRow("hard link, longer notes") << true << kOld * 3 / 2;
    QTest::newRow("one name, shorter notes") << false << kOld / 2;
    QTest::newRow("one name, longer notes") << false << kOld * 3 / 2;
}

void TestInterruptedSave::killedSaveLeavesOneCompleteVersion()
{
    QFETCH(bool, hardLink);
    QFETCH(qsizetype, newSize);

    const QString folder = m_root.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/notes.txt";
    const QString otherName = folder + "/other-name.txt";
    const QByteArray oldNotes = notes("old", kOld);
    const QByteArray newNotes = notes("new", newSize);
    const std::string copy = notepad::recoveryCopyBeside(toStd(path));
    const auto reset = [&] {
        QFile::remove(otherName);
        notepad::removeRecoveryCopies(toStd(path));
        createFile(path, oldNotes);
        if (hardLink)
            QVERIFY(::link(toStd(path).c_str(), toStd(otherName).c_str()) == 0);
    };

    // How long a whole save takes; a finished save leaves nothing beside the file.
    reset();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(endedWell(startSaving(path, newNotes)));
    const qint64 saveNanoseconds = clock.nsecsElapsed();
    QCOMPARE(contents(path), newNotes);
    QStringList names { "notes.txt" };
    if (hardLink)
        names << "other-name.txt";
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);

    int mixedFilesRecovered = 0;
    constexpr int kKills = 30;
    for (int kill = 0; kill < kKills; ++kill) {
        reset();
        const pid_t child = startSaving(path, newNotes);
        if (kill % 3 == 0) {
            // Aimed: the moment the copy is there, the new bytes start going into the file.
            while (!exists(copy) && !QTest::currentTestFailed() && ::waitpid(child, nullptr, WNOHANG) == 0) { }
        } else {
            const qint64 wait = QRandomGenerator::global()->bounded(saveNanoseconds * 5 / 4);
            ::usleep(static_cast<useconds_t>(wait / 1000));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const QByteArray file = contents(path);
        const bool complete = file == oldNotes || file == newNotes;
        if (hardLink)
            QCOMPARE(contents(otherName), file);
        if (exists(copy)) {
            QCOMPARE(contents(QFile::decodeName(copy.c_str())), oldNotes);
            mixedFilesRecovered += !complete;
        } else {
            QVERIFY2(complete, qPrintable(QStringLiteral("kill %1 left %2 bytes that are neither version")
                                              .arg(kill)
                                              .arg(file.size())));
        }
    }
    qInfo("%d of %d kills left a half-written file beside its complete copy", mixedFilesRecovered, kKills);
}

void TestInterruptedSave::twoInterruptedSavesKeepTheOriginal()
{
    // Two saves of a hard-linked file, each killed while it writes over the file: the first
    // leaves the file half written, and the second must not take that for the complete copy.
    const QString folder = m_root.filePath("twice");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/notes.txt";
    const QByteArray original = notes("original", kOld);
    const QByteArray first = notes("first", kOld / 2);
    const QByteArray second = notes("second", kOld / 3);

    int interrupted = 0;
    for (int round = 0; round < 10 && interrupted < 3; ++round) {
        notepad::removeRecoveryCopies(toStd(path));
        QFile::remove(folder + "/other-name.txt");
        createFile(path, original);
        QVERIFY(::link(toStd(path).c_str(), toStd(folder + "/other-name.txt").c_str()) == 0);
        killWhileOverwriting(startSaving(path, first), path, first);
        if (contents(path) == first)
            continue; // the save finished before the kill: nothing to recover
        ++interrupted;
        killWhileOverwriting(startSaving(path, second), path, second);

        const std::optional<std::string> copy = notepad::findRecoveryCopy(toStd(path));
        QVERIFY2(copy.has_value(), "no recovery copy");
        QCOMPARE(contents(QFile::decodeName(copy->c_str())), original);
    }
    QVERIFY2(interrupted > 0, "no first save was interrupted");
}

void TestInterruptedSave::twoWritersNeverMixTheirNotes_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("hard link, rewritten in place") << true;
    QTest::newRow("one name, replaced") << false;
}

void TestInterruptedSave::twoWritersNeverMixTheirNotes()
{
    QFETCH(bool, hardLink);

    const QString folder = m_root.filePath(QStringLiteral("writers-%1").arg(hardLink));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/notes.txt";
    createFile(path, notes("old", 1024));
    if (hardLink)
        QVERIFY(::link(toStd(path).c_str(), toStd(folder + "/other-name.txt").c_str()) == 0);
    const QByteArray first = notes("first", 12 * 1024 * 1024);
    const QByteArray second = notes("second", 8 * 1024 * 1024);

    for (int round = 0; round < 5; ++round) {
        const pid_t a = startSaving(path, first);
        const pid_t b = startSaving(path, second);
        QVERIFY(endedWell(a));
        QVERIFY(endedWell(b));
        const QByteArray file = contents(path);
        QVERIFY2(file == first || file == second, qPrintable(QStringLiteral("round %1 left %2 bytes of neither")
                                                                 .arg(round)
                                                                 .arg(file.size())));
        QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::nullopt);
    }
}

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"
