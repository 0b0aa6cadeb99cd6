// Notepad files on disk: the reading rules, exact writes, every failure message, and that a
// failed save never costs the previous file.
//
// Some cases need a file-size limit or an ordinary user's permissions; they run the call in a
// forked child so that neither touches the test itself. Running as root, the child gives up
// root first, since root passes every permission check.
#include "notepad/NotepadFile.h"
#include "notepad/NotepadText.h"
#include "notepad/RecoveryCopy.h"
#include "tests/notepad/FailingCalls.h"
#include "tests/TestRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The messages the notepad's calls throw; %1 takes the path, or the limit in words, as each row
// needs.
const QString kCannotOpen = QStringLiteral("Cannot open file %1");
const QString kCannotCreate = QStringLiteral("Cannot create file %1");
const QString kStreamWriteError = QStringLiteral("Stream write error");
const QString kExceedsCapacity = QStringLiteral("Text exceeds memo capacity (at most %1)");
// Thrown in the child by becomeOrdinaryUser; cases that get it back skip rather than fail.
const QString kNoOtherUser = QStringLiteral("cannot give up root");

// Paths reach the notepad calls in the file system's encoding, the same bytes QFile would use, so
// names with non-ASCII characters point at the same file.
std::string toStd(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker no case expects, so a comparison fails
    // instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void createFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a save in place killed half way leaves: the complete copy of before, and the file half
// written with the new notes.
void leaveInterruptedSave(const QString& path, const QByteArray& before, const QByteArray& halfWritten)
{
    // The whole previous content first, so the recovery copy has a complete file to copy.
    createFile(path, before);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The copy is taken from the open handle before any new byte goes in, as a save would do.
    notepad::makeRecoveryCopy(file.handle(), toStd(path));
    QVERIFY(file.seek(0));
    // The new bytes overwrite from the start and the tail of before stays, e.g. "new" over "old
    // notes" leaves "new notes" while the copy holds "old notes".
    QCOMPARE(file.write(halfWritten), halfWritten.size());
}

ino_t inodeOf(const QString& path)
{
    struct stat info { };
    // stat follows symbolic links; 0 means the path could not be looked up.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t fileMode(const QString& path)
{
    struct stat info { };
    // lstat reports a symbolic link as a link and not as its target; 0 for a missing path, so a
    // before and after compare also proves nothing was created.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

QString messageOf(const std::function<void()>& action)
{
    // Only exceptions derived from std::exception are turned into a message; an empty string means
    // the action returned normally.
    try {
        action();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Runs action in a forked child after prepare, and gives back the message of what it threw
// (empty when it succeeded).
QString messageFromChild(const std::function<void()>& prepare, const std::function<void()>& action)
{
    // After fork the child has its own memory, so its message can come back to the parent only
    // through this pipe.
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // prepare runs inside the same try, so a failure to drop root comes back as a message like
        // any other.
        const QByteArray message = messageOf([&] {
            prepare();
            action();
        }).toUtf8();
        // The exit status tells whether the whole message got through; a short write gives a
        // failed child instead of a cut message.
        const bool sent = ::write(channel[1], message.constData(), message.size()) == message.size();
        ::_exit(sent ? 0 : 1); // no destructors: the temporary folder belongs to the parent
    }
    ::close(channel[1]);
    QByteArray message;
    char buffer[256];
    // Reads until end of file, which comes once the child has exited and its write end is closed;
    // the parent closes its own write end first, else this read would never end.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash, a nonzero exit or a failed fork all give "child process failed", which no case
    // expects, so the case fails.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child process failed");
    return QString::fromUtf8(message);
}

// Root passes every permission check, so the child becomes the unprivileged user "nobody".
void becomeOrdinaryUser()
{
    // Not root: permissions already apply to this process, so there is nothing to give up.
    if (::geteuid() != 0)
        return;
    constexpr uid_t kNobody = 65534;
    // Groups and group id are dropped while still root, since after setuid the process could no
    // longer change them; a failure throws so the case skips.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        throw std::runtime_error(kNoOtherUser.toStdString());
}

// A disk that is full after 4 KiB, for this process only.
void limitFileSize()
{
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit alike, so the child cannot raise it again; with SIGXFSZ ignored a write
    // past 4096 bytes fails with an error instead of ending the child.
    const rlimit limit { 4096, 4096 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

class TestNotepadFile : public QObject {
    Q_OBJECT

public:
    // Prepares the shared root folder once, before any case runs.
    TestNotepadFile();

private slots:
    void init();

    void readsByTheLineBreakRules_data();
    void readsByTheLineBreakRules();
    void savesWithTheFilesLineBreak_data();
    void savesWithTheFilesLineBreak();
    void writesTextExactly_data();
    void writesTextExactly();

    void readFailures_data();
    void readFailures();
    void refusesTextOverCapacity_data();
    void refusesTextOverCapacity();
    void countsWhileReading_data();
    void countsWhileReading();
    void writeFailuresKeepWhatWasThere_data();
    void writeFailuresKeepWhatWasThere();
    void permissionFailures_data();
    void permissionFailures();

    void savedFileStaysTheSameFile_data();
    void savedFileStaysTheSameFile();
    void fullDiskKeepsPreviousFile_data();
    void fullDiskKeepsPreviousFile();
    void fullDeviceIsStreamWriteError();
    void readOnlyFolderWritesFileInPlace();
    void replacedFileKeepsItsPermissions();
    void pipeIsWrittenNotReplaced();
    void symbolicLinkStaysALink();

    void changedFileIsNotOverwritten_data();
    void changedFileIsNotOverwritten();
    void interruptedSaveLeavesACopyToFind_data();
    void interruptedSaveLeavesACopyToFind();
    void recoveryCopyIsFoundThroughAnyName_data();
    void recoveryCopyIsFoundThroughAnyName();
    void saveNeverWritesOverAnEarlierCopy_data();
    void saveNeverWritesOverAnEarlierCopy();
    void nameThatCannotBeLookedUpWritesNothing_data();
    void nameThatCannotBeLookedUpWritesNothing();
    void failedCloseAfterTheFlushIsASave();
    void fileLockedByAnotherSaveIsBusy();
    void staleTemporaryFilesGo();

    void bareFileName_data();
    void bareFileName();

private:
    QTemporaryDir m_root;
    QString m_folder; // fresh for every test row
    int m_rows = 0;
};

TestNotepadFile::TestNotepadFile()
{
    // The unprivileged child must be able to reach the folders inside.
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
    // Recovery copies that cannot lie beside their file go here rather than into the user's.
    const QString state = m_root.filePath("state");
    // The state folder is open to all, so the unprivileged child can make recovery copies there.
    QDir().mkpath(state);
    ::chmod(QFile::encodeName(state).constData(), 0777);
    // Points the recovery copies under m_root, where every case can look for them and nothing
    // outside is touched.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
}

// Runs before every row.
void TestNotepadFile::init()
{
    QVERIFY(m_root.isValid());
    // Each row's copies and their index start afresh, made by whoever runs that row.
    QDir(m_root.filePath("state/dice-roller")).removeRecursively();
    // Rows get folders 1, 2, 3 and so on, so no row sees another's files.
    m_folder = m_root.filePath(QString::number(++m_rows));
    QVERIFY(QDir().mkdir(m_folder));
    // Writable by anyone, so a child running as another user can save into it.
    QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0777) == 0);
}

void TestNotepadFile::readsByTheLineBreakRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");

    // Bytes 128 to 255, which are not UTF-8 by themselves, must still come through unchanged.
    QByteArray high;
    for (int value = 128; value < 256; ++value)
        high.append(static_cast<char>(value));

    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\nc") << QByteArray("a\r\nb\r\nc");
    QTest::newRow("LF only becomes CR LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    // Each lone CR is a break of its own, so two of them give two CR LF.
    QTest::newRow("a CR CR b is three lines") << QByteArray("a\r\rb") << QByteArray("a\r\n\r\nb");
    // LF then CR are two breaks; only CR followed by LF is read as one.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QByteArray("a\r\n");
    // Lengths are given because the zero byte would end the string literal.
    QTest::newRow("zero bytes are kept") << QByteArray("ab\ncd\0ef\n", 9) << QByteArray("ab\r\ncd\0ef\r\n", 11);
    // With a byte order mark the bytes are returned as they are: neither the LF nor the CR is
    // rewritten.
    QTest::newRow("UTF-16 with a mark is left as it is")
        << QByteArray("\xff\xfe\x61\0\n\0\r\0", 8) << QByteArray("\xff\xfe\x61\0\n\0\r\0", 8);
    // Without a mark the LF byte is converted like any other, giving 5 bytes from 4.
    QTest::newRow("two bytes per character without a mark are bytes")
        << QByteArray("a\0\n\0", 4) << QByteArray("a\0\r\n\0", 5);
    QTest::newRow("tab and form feed pass") << QByteArray("\t\f") << QByteArray("\t\f");
    QTest::newRow("bytes 128 to 255 pass") << high << high;
    QTest::newRow("valid UTF-8 passes") << QByteArray("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac")
                                        << QByteArray("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac");
    // Files are read in pieces of 64 KiB: breaks and zero bytes on and after the seam.
    const QByteArray seam(64 * 1024 - 1, 'a');
    // The seam is 65535 bytes, so the CR is the last byte of the first piece and the LF the first
    // of the next; they must still read as one break.
    QTest::newRow("CR LF across the 64 KiB seam") << seam + "\r\nb" << seam + "\r\nb";
    // A CR that ends a piece can only be known as lone once the next piece is read.
    QTest::newRow("lone CR before the seam") << seam + "\rb" << seam + "\r\nb";
    // The straddling CR LF is one break and the LF after it another.
    QTest::newRow("CR LF then LF across the seam") << seam + "\r\n\n" << seam + "\r\n\r\n";
    QTest::newRow("zero byte after the seam") << seam + QByteArray("bc\0d", 4) << seam + QByteArray("bc\0d", 4);
    QTest::newRow("a mark after the start is a byte like any other")
        << QByteArray("a\n\xff\xfe") << QByteArray("a\r\n\xff\xfe");
    QTest::newRow("ends with a break") << QByteArray("a\r\n") << QByteArray("a\r\n");
    QTest::newRow("ends without a break") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
}

void TestNotepadFile::readsByTheLineBreakRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);

    const QString path = m_folder + "/notes.txt";
    createFile(path, file);
    QCOMPARE(QByteArray::fromStdString(notepad::ReadNotepadFile(toStd(path))), text);
}

void TestNotepadFile::savesWithTheFilesLineBreak_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // the text opened, "!" added, saved

    // The reader takes the file in chunks of 64 KiB: a break may straddle two.
    const QByteArray toChunkEnd(64 * 1024 - 1, 'x');
    // A file with one kind of break saves with that kind; the rows with LF CR or with LF and CR LF
    // mixed save every break as CR LF.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n!");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\nb\n!");
    QTest::newRow("CR") << QByteArray("a\rb\r") << QByteArray("a\rb\r!");
    QTest::newRow("LF CR: two kinds") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb!");
    QTest::newRow("LF and CR LF mixed") << QByteArray("a\nb\r\nc") << QByteArray("a\r\nb\r\nc!");
    QTest::newRow("no break") << QByteArray("abc") << QByteArray("abc!");
    // The CR LF pair straddles two chunks and must still count as the file's one kind of break.
    QTest::newRow("CR LF across two chunks") << toChunkEnd + "\r\nb" << toChunkEnd + "\r\nb!";
    QTest::newRow("CR at the end of a chunk") << toChunkEnd + "\rb\r" << toChunkEnd + "\rb\r!";
    // Text with a mark is written back in two bytes per character, the added "!" included.
    QTest::newRow("UTF-16 with LF") << QByteArray("\xff\xfe" "a\0\n\0", 6) << QByteArray("\xff\xfe" "a\0\n\0!\0", 8);
}

void TestNotepadFile::savesWithTheFilesLineBreak()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);

    const QString path = m_folder + "/notes.txt";
    createFile(path, file);
    notepad::FileIdentity identity;
    // Starts as CrLf; the rows expect the read to replace it with the break the file uses, e.g. LF
    // for the "LF" row.
    notepad::LineBreak lineBreak = notepad::LineBreak::CrLf;
    const std::string read = notepad::ReadNotepadFile(toStd(path), identity, lineBreak);
    // The bytes read become text and a format; encodeNotepadText takes that format back.
    const notepad::NotepadText opened = notepad::decodeNotepadFile(read, lineBreak);
    const std::optional<std::string> bytes = notepad::encodeNotepadText(opened.text + '!', opened.format);
    // Every row here must encode; no value would leave nothing to compare.
    QVERIFY(bytes.has_value());
    QCOMPARE(QByteArray::fromStdString(*bytes), saved);
}

void TestNotepadFile::writesTextExactly_data()
{
    QTest::addColumn<QByteArray>("text");

    QByteArray everyByte;
    for (int value = 1; value < 256; ++value)
        everyByte.append(static_cast<char>(value));

    QTest::newRow("empty text gives 0 bytes") << QByteArray();
    QTest::newRow("CR LF between lines") << QByteArray("a\r\nb");
    QTest::newRow("final break") << QByteArray("a\r\n");
    QTest::newRow("bytes 1 to 255") << everyByte;
    QTest::newRow("valid UTF-8") << QByteArray("W\xc3\xbcrfel \xe2\x9a\x80");
}

void TestNotepadFile::writesTextExactly()
{
    QFETCH(QByteArray, text);

    const QString created = m_folder + "/new.txt";
    notepad::WriteNotepadFile(toStd(created), text.toStdString());
    QCOMPARE(contents(created), text);

    // Written over a longer file, so none of the 1000 x's may remain after the new text.
    const QString replaced = m_folder + "/old.txt";
    createFile(replaced, QByteArray(1000, 'x'));
    notepad::WriteNotepadFile(toStd(replaced), text.toStdString());
    QCOMPARE(contents(replaced), text);
}

void TestNotepadFile::readFailures_data()
{
    QTest::addColumn<QString>("path");

    // Made in m_root because m_folder is set per row by init.
    const QString fifo = m_root.filePath("fifo-without-writer");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    const QString regular = m_root.filePath("regular");
    createFile(regular, "x");

    QTest::newRow("missing file") << m_root.filePath("missing.txt");
    QTest::newRow("folder") << m_root.path();
    // A device whose reading never ends must be refused with the open message instead of being
    // read forever.
    QTest::newRow("device that never ends") << QStringLiteral("/dev/zero");
    // With no writer, a blocking open of the pipe would wait forever; the row expects the call to
    // come back with the open message.
    QTest::newRow("named pipe without a writer") << fifo;
    // A path that goes through a regular file as if it were a folder cannot be opened either.
    QTest::newRow("parent is a regular file") << regular + "/notes.txt";
}

void TestNotepadFile::readFailures()
{
    QFETCH(QString, path);
    QCOMPARE(messageOf([&] { notepad::ReadNotepadFile(toStd(path)); }), kCannotOpen.arg(path));
}

void TestNotepadFile::refusesTextOverCapacity_data()
{
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");

    // A text of 1000 characters saves as at most 3003 bytes: three a character, and a mark.
    const qint64 notepad = notepad::kNotepadCapacity.characters;
    const qint64 notepadBytes = notepad::maxFileBytes(notepad::kNotepadCapacity);
    // Within the size limit, zero bytes are still one character each: refused while read.
    QTest::newRow("file at the size limit")
        << qint64(1000) << qint64(3003) << kExceedsCapacity.arg("1000 characters");
    QTest::newRow("one byte over the size limit")
        << qint64(1000) << qint64(3004) << kExceedsCapacity.arg("3003 bytes");
    QTest::newRow("the notepad's own, far over")
        << notepad << (notepadBytes << 4) << kExceedsCapacity.arg(QString::number(notepadBytes) + " bytes");
}

void TestNotepadFile::refusesTextOverCapacity()
{
    QFETCH(qint64, characters);
    QFETCH(qint64, size);
    QFETCH(QString, message);

    // Sparse files: they cost no disk; over the size limit they are refused before a byte is read.
    const QString path = m_folder + "/large.txt";
    createFile(path, {});
    // Extends the empty file to size with a hole that reads as zero bytes.
    QVERIFY(::truncate(QFile::encodeName(path).constData(), size) == 0);
    // The same number for all three limits, so a single line of zero bytes passes characters and
    // line length together and the message shows characters is named first.
    const notepad::NotepadCapacity capacity { characters, characters, characters };
    QCOMPARE(messageOf([&] { notepad::ReadNotepadFile(toStd(path), capacity); }), message);
}

void TestNotepadFile::countsWhileReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // Counted against at most 10 characters, 3 lines and 5 characters in a line.
    QTest::newRow("within every limit") << QByteArray("ab\r\ncd\nef") << QString();
    // 4 + 1 + 4 = 9 characters; counting CR LF as two would still fit, but each line of 4 must
    // stay within 5.
    QTest::newRow("a break is one character, CR LF too") << QByteArray("abcd\r\nabcd") << QString();
    // 11 bytes are 5 characters: one line exactly at the 5-character limit.
    QTest::newRow("a UTF-8 character counts once") << QByteArray("\xc3\xa9\xc3\xa9\xe2\x82\xac\xc3\xa9\xc3\xa9") << QString();
    // 4 + 1 + 4 + 1 + 3 = 13 characters, over 10, in only 3 lines.
    QTest::newRow("too many characters") << QByteArray("abcd\nabcd\nabc") << kExceedsCapacity.arg("10 characters");
    // LF, CR and CR LF are one break each: 3 breaks make 4 lines.
    QTest::newRow("too many lines") << QByteArray("a\nb\rc\r\nd") << kExceedsCapacity.arg("3 lines");
    // 6 characters in the second line, one over 5.
    QTest::newRow("too long a line") << QByteArray("ab\nabcdef") << kExceedsCapacity.arg("5 characters in a line");
    // The first line is checked as well as later ones.
    QTest::newRow("too long a first line") << QByteArray("abcdef\nab") << kExceedsCapacity.arg("5 characters in a line");
}

void TestNotepadFile::countsWhileReading()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    const QString path = m_folder + "/notes.txt";
    createFile(path, file);
    QCOMPARE(messageOf([&] { notepad::ReadNotepadFile(toStd(path), { 10, 3, 5 }); }), message);
}

void TestNotepadFile::writeFailuresKeepWhatWasThere_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    const QString regular = m_root.filePath("regular-parent");
    createFile(regular, "x");
    const QString fifo = m_root.filePath("fifo-without-reader");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);

    QTest::newRow("missing folder") << m_root.filePath("missing/notes.txt")
                                    << kCannotCreate.arg(m_root.filePath("missing/notes.txt"));
    QTest::newRow("parent is a regular file")
        << regular + "/notes.txt" << kCannotCreate.arg(regular + "/notes.txt");
    // A folder cannot be saved over.
    QTest::newRow("folder") << m_root.path() << kCannotCreate.arg(m_root.path());
    // No process reads this pipe; the save must fail with the create message instead of waiting
    // for a reader.
    QTest::newRow("named pipe nobody reads") << fifo << kCannotCreate.arg(fifo);
}

void TestNotepadFile::writeFailuresKeepWhatWasThere()
{
    QFETCH(QString, path);
    QFETCH(QString, message);

    // For missing paths both values are 0, so the failed save created nothing; for the folder and
    // the pipe their type and permissions stay.
    const mode_t before = fileMode(path);
    QCOMPARE(messageOf([&] { notepad::WriteNotepadFile(toStd(path), "new text"); }), message);
    QCOMPARE(fileMode(path), before);
}

void TestNotepadFile::permissionFailures_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("message");

    // 0200 lets the owner write but not read; 0444 is read-only, and a 0555 folder also allows no
    // new file beside the notes.
    QTest::newRow("open an unreadable file") << false << 0200 << 0777 << kCannotOpen;
    QTest::newRow("save over a read-only file") << true << 0444 << 0777 << kCannotCreate;
    QTest::newRow("save over a read-only file in a read-only folder")
        << true << 0444 << 0555 << kCannotCreate;
}

void TestNotepadFile::permissionFailures()
{
    QFETCH(bool, save);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, message);

    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), fileMode) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), folderMode) == 0);

    // Runs as an ordinary user in a child, so the file and folder modes take effect.
    const QString got = messageFromChild(becomeOrdinaryUser, [&] {
        if (save)
            notepad::WriteNotepadFile(toStd(path), "new text");
        else
            notepad::ReadNotepadFile(toStd(path));
    });
    ::chmod(QFile::encodeName(m_folder).constData(), 0777);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // Modes were put back first, so the parent can read and clean up even when the case skips or
    // fails.
    if (got == kNoOtherUser)
        QSKIP("running as root without the right to change user, so permissions cannot be tried");
    QCOMPARE(got, message.arg(path));
    QCOMPARE(contents(path), QByteArray("previous notes"));
    // No temporary or copy is left beside the notes, hidden names included.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList { "notes.txt" });
}

void TestNotepadFile::savedFileStaysTheSameFile_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<bool>("othersFile"); // it belongs to nobody and the group games
    QTest::addColumn<bool>("savedByOwner"); // by nobody rather than by this process

    QTest::newRow("hard link") << true << false << false;
    QTest::newRow("another user's file saved by root") << false << true << false;
    QTest::newRow("owner outside the file's group") << false << true << true;
    QTest::newRow("another user's hard link saved by its owner") << true << true << true;
}

void TestNotepadFile::savedFileStaysTheSameFile()
{
    QFETCH(bool, hardLink);
    QFETCH(bool, othersFile);
    QFETCH(bool, savedByOwner);

    const QString path = m_folder + "/notes.txt";
    const QString otherName = m_folder + "/other-name.txt";
    createFile(path, "previous notes");
    // 0660 lets the file's group write; the checks below compare mode, owner and group before and
    // after the save.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0660) == 0);
    if (hardLink)
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0);
    if (othersFile) {
        const group* games = ::getgrnam("games");
        if (::geteuid() != 0 || !games)
            QSKIP("giving a file to another user and group needs root and the group games");
        // Needs root to hand the file to another user and group.
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, games->gr_gid) == 0);
    }
    struct stat before { };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);

    const auto save = [&] { notepad::WriteNotepadFile(toStd(path), "new text"); };
    // savedByOwner saves in a child running as the owner, who is not in group games, so a file
    // created anew would likely get another group and st_gid would differ; otherwise this process
    // saves.
    const QString got = savedByOwner ? messageFromChild(becomeOrdinaryUser, save) : messageOf(save);
    if (got == kNoOtherUser)
        QSKIP("running as root without the right to change user");
    QCOMPARE(got, QString());

    struct stat after { };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    // The link count stays, so a hard-linked file keeps every name.
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(contents(path), QByteArray("new text"));
    QStringList names { "notes.txt" };
    if (hardLink) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(contents(otherName), QByteArray("new text"));
        names.append("other-name.txt");
    }
    // Only the file's own names are left: no temporary file or copy.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
}

void TestNotepadFile::fullDiskKeepsPreviousFile_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<QByteArray>("previous");
    const QByteArray small("previous notes\r\n");
    // More than the disk takes: the recovery copy cannot be written, so the file is not touched.
    const QByteArray large = QByteArray(6000, 'o') + "\r\n";
    // 64 KiB of new text is more than the 4 KiB limit allows, so every row's save must fail with
    // the write error and leave the previous bytes where they were.
    QTest::newRow("complete copy renamed over the file") << false << small;
    QTest::newRow("hard link rewritten in place") << true << small;
    QTest::newRow("hard link whose recovery copy does not fit") << true << large;
}

void TestNotepadFile::fullDiskKeepsPreviousFile()
{
    QFETCH(bool, hardLink);
    QFETCH(QByteArray, previous);

    const QString path = m_folder + "/notes.txt";
    const QString otherName = m_folder + "/other-name.txt";
    createFile(path, previous);
    QStringList names { "notes.txt" };
    if (hardLink) {
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0);
        names.append("other-name.txt");
    }

    const QString got = messageFromChild(
        limitFileSize, [&] { notepad::WriteNotepadFile(toStd(path), std::string(64 * 1024, 'x')); });
    QCOMPARE(got, kStreamWriteError);
    QCOMPARE(contents(path), previous);
    if (hardLink)
        QCOMPARE(contents(otherName), previous);
    // No temporary file or recovery copy stays behind after the failure.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
}

void TestNotepadFile::fullDeviceIsStreamWriteError()
{
    // A private copy of /dev/full where the system allows one, so that a fault here could
    // only ever replace the copy.
    QString device = m_folder + "/full";
    // Making the node needs privilege; without it the system's own full device is used instead.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        device = QStringLiteral("/dev/full");
    if (!S_ISCHR(fileMode(device)))
        QSKIP("no /dev/full on this system");

    // A write to the full device fails with the write error, and the node must still be a
    // character device afterwards, not a regular file put in its place.
    QCOMPARE(messageOf([&] { notepad::WriteNotepadFile(toStd(device), "notes"); }), kStreamWriteError);
    QVERIFY(S_ISCHR(fileMode(device)));
}

void TestNotepadFile::readOnlyFolderWritesFileInPlace()
{
    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    // A read-only folder allows no new file beside the notes, so the save must write into the
    // existing file, which 0666 lets the ordinary user do.
    QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0555) == 0);

    const QString got
        = messageFromChild(becomeOrdinaryUser, [&] { notepad::WriteNotepadFile(toStd(path), "new"); });
    ::chmod(QFile::encodeName(m_folder).constData(), 0777);
    if (got == kNoOtherUser)
        QSKIP("running as root without the right to change user, so permissions cannot be tried");
    QCOMPARE(got, QString());
    QCOMPARE(contents(path), QByteArray("new"));
    // Its recovery copy went to the state folder, and is gone again.
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::nullopt);
    // The state folder's recovery folder holds no file once the save is done.
    QCOMPARE(QDir(m_root.filePath("state/dice-roller/recovery")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestNotepadFile::replacedFileKeepsItsPermissions()
{
    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    notepad::WriteNotepadFile(toStd(path), "new");
    // The type bits are masked off; the permissions must be exactly the 0640 the file had.
    QCOMPARE(fileMode(path) & 07777, mode_t(0640));

    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString created = m_folder + "/created.txt";
    notepad::WriteNotepadFile(toStd(created), "new");
    // A new file gets 0666 less the umask, e.g. 0644 under a umask of 022.
    QCOMPARE(fileMode(created) & 07777, mode_t(0666 & ~mask));
}

void TestNotepadFile::pipeIsWrittenNotReplaced()
{
    const QString fifo = m_folder + "/fifo";
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    // Opening the read end without blocking means the pipe has a reader before the save opens it
    // for writing.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    notepad::WriteNotepadFile(toStd(fifo), "rolled 14");
    char buffer[32] = {};
    // A non-blocking read gets what the save wrote into the pipe.
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    QCOMPARE(QByteArray(buffer, int(n)), QByteArray("rolled 14"));
    // The pipe stays a pipe: the save wrote into it rather than replacing it with a file.
    QVERIFY(S_ISFIFO(fileMode(fifo)));
}

void TestNotepadFile::symbolicLinkStaysALink()
{
    const QString target = m_folder + "/target.txt";
    const QString link = m_folder + "/link.txt";
    createFile(target, "previous notes");
    QVERIFY(QFile::link(target, link));

    notepad::WriteNotepadFile(toStd(link), "new");
    // The link is still a link, and the new text went into its target.
    QVERIFY(S_ISLNK(fileMode(link)));
    QCOMPARE(contents(target), QByteArray("new"));
}

void TestNotepadFile::changedFileIsNotOverwritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");

    QTest::newRow("unchanged") << "" << true;
    QTest::newRow("a line appended") << "append" << false;
    QTest::newRow("another file renamed over it") << "replace" << false;
    QTest::newRow("removed: written anew") << "remove" << true;
}

void TestNotepadFile::changedFileIsNotOverwritten()
{
    QFETCH(QString, change);
    QFETCH(bool, written);

    const QString path = m_folder + "/notes.txt";
    createFile(path, "opened notes\r\n");
    notepad::FileIdentity opened;
    // Records the file as read, for the save to compare with.
    notepad::ReadNotepadFile(toStd(path), notepad::kNotepadCapacity, &opened);
    QByteArray onDisk = contents(path);
    if (change == "append") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("line\n");
        onDisk += "line\n";
    } else if (change == "replace") {
        // Same bytes as before, yet the row expects ChangedOnDisk, so the check is not by content
        // alone.
        createFile(m_folder + "/other.txt", "opened notes\r\n");
        QVERIFY(::rename(QFile::encodeName(m_folder + "/other.txt").constData(), QFile::encodeName(path).constData()) == 0);
    } else if (change == "remove") {
        // A removed file is not a change the save refuses: the row expects it written anew.
        QVERIFY(QFile::remove(path));
    }

    // Another program's change is an outcome the caller asks about, not a failure.
    notepad::SavedFile saved;
    QCOMPARE(messageOf([&] { saved = notepad::WriteNotepadFile(toStd(path), "saved notes", opened); }), QString());
    if (!written) {
        QCOMPARE(saved.result, notepad::SaveResult::ChangedOnDisk);
        // A save that did not write gives back no identity to compare with next time.
        QVERIFY(!saved.identity.has_value());
        QCOMPARE(contents(path), onDisk);
        return;
    }
    QCOMPARE(saved.result, notepad::SaveResult::Saved);
    QCOMPARE(contents(path), QByteArray("saved notes"));
    // The identity a save gives back is what the next save compares with.
    QVERIFY(saved.identity.has_value());
    // The second save compares with the identity the first gave back, so the first save's own
    // write does not count as a change.
    notepad::SavedFile again;
    QCOMPARE(messageOf([&] { again = notepad::WriteNotepadFile(toStd(path), "again", *saved.identity); }), QString());
    QCOMPARE(again.result, notepad::SaveResult::Saved);
    QCOMPARE(contents(path), QByteArray("again"));
}

void TestNotepadFile::interruptedSaveLeavesACopyToFind_data()
{
    QTest::addColumn<bool>("inStateFolder");
    QTest::newRow("beside the file") << false;
    QTest::newRow("in the state folder") << true;
}

void TestNotepadFile::interruptedSaveLeavesACopyToFind()
{
    QFETCH(bool, inStateFolder);

    // What a save killed after writing its copy leaves: the copy, and a file half written.
    const QString path = m_folder + "/notes.txt";
    createFile(path, "new text, then old");
    const std::string copy
        = inStateFolder ? notepad::recoveryCopyInStateFolder(toStd(path)) : notepad::recoveryCopyBeside(toStd(path));
    // The state folder's subfolders may not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(QFile::decodeName(copy.c_str())).absolutePath()));
    createFile(QFile::decodeName(copy.c_str()), "old notes");
    // Beside the file the copy has a hidden name made from the file's name.
    if (!inStateFolder)
        QCOMPARE(QFileInfo(QFile::decodeName(copy.c_str())).fileName(), QStringLiteral(".notes.txt.dice-roller-backup"));

    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::optional(copy));
    QCOMPARE(notepad::ReadNotepadFile(copy), std::string("old notes"));
    // Another file of the same name elsewhere has no copy.
    QVERIFY(QDir().mkdir(m_folder + "/elsewhere"));
    // The copy belongs to this file, not to any file named notes.txt.
    QCOMPARE(notepad::findRecoveryCopy(toStd(m_folder + "/elsewhere/notes.txt")), std::nullopt);

    // A save keeps the copy unless told to remove it.
    notepad::WriteNotepadFile(toStd(path), "saved");
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::optional(copy));
    QCOMPARE(contents(QFile::decodeName(copy.c_str())), QByteArray("old notes"));
    // With Remove the copy goes, and no hidden file is left in the folder.
    notepad::WriteNotepadFile(toStd(path), "saved again", std::nullopt, notepad::EarlierCopy::Remove);
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::nullopt);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList { "notes.txt" });
}

void TestNotepadFile::recoveryCopyIsFoundThroughAnyName_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<bool>("fileGone");
    QTest::newRow("another hard link") << "hard-link.txt" << false;
    QTest::newRow("a hard link in another folder") << "elsewhere/hard-link.txt" << false;
    QTest::newRow("a symbolic link") << "symbolic-link.txt" << false;
    QTest::newRow("the file gone: its own name") << "notes.txt" << true;
}

void TestNotepadFile::recoveryCopyIsFoundThroughAnyName()
{
    QFETCH(QString, otherName);
    QFETCH(bool, fileGone);

    const QString path = m_folder + "/notes.txt";
    const QString other = m_folder + '/' + otherName;
    QVERIFY(QDir(m_folder).mkdir("elsewhere"));
    // Leaves "new notes" on disk and "old notes" in the copy.
    leaveInterruptedSave(path, "old notes", "new");
    // The other names are made after the copy, so it can only be found through the file they name.
    if (otherName.contains("hard-link"))
        QVERIFY(::link(toStd(path).c_str(), toStd(other).c_str()) == 0);
    else if (otherName.contains("symbolic"))
        QVERIFY(QFile::link(path, other));
    // With the file removed, its own name must still find the copy.
    if (fileGone)
        QVERIFY(QFile::remove(path));

    const std::optional<std::string> copy = notepad::findRecoveryCopy(toStd(other));
    QVERIFY(copy.has_value());
    QCOMPARE(contents(QFile::decodeName(copy->c_str())), QByteArray("old notes"));
    // A save through that name that removes the copy removes it for every name.
    notepad::WriteNotepadFile(toStd(other), "saved", std::nullopt, notepad::EarlierCopy::Remove);
    QCOMPARE(notepad::findRecoveryCopy(toStd(other)), std::nullopt);
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::nullopt);
    // Nothing is left in the state folder's recovery files folder either, not even system entries.
    QCOMPARE(QDir(m_root.filePath("state/dice-roller/recovery/files")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

void TestNotepadFile::saveNeverWritesOverAnEarlierCopy_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("hard link, written in place") << true;
    QTest::newRow("one name, replaced") << false;
}

void TestNotepadFile::saveNeverWritesOverAnEarlierCopy()
{
    QFETCH(bool, hardLink);

    // The file may be half written: the copy of before stays the complete version, whether
    // the save that follows writes in place or not.
    const QString path = m_folder + "/notes.txt";
    // Leaves "new notes, complete" in the file and the complete old text in the copy.
    leaveInterruptedSave(path, "old notes, complete", "new");
    if (hardLink)
        QVERIFY(::link(toStd(path).c_str(), toStd(m_folder + "/other-name.txt").c_str()) == 0);
    const std::optional<std::string> copy = notepad::findRecoveryCopy(toStd(path));
    QVERIFY(copy.has_value());

    // The save after the interrupted one must not refresh the copy from the half-written file; it
    // still holds the complete old text.
    notepad::WriteNotepadFile(toStd(path), "saved");
    QCOMPARE(contents(path), QByteArray("saved"));
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), copy);
    QCOMPARE(contents(QFile::decodeName(copy->c_str())), QByteArray("old notes, complete"));
}

void TestNotepadFile::nameThatCannotBeLookedUpWritesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("a loop of symbolic links") << "loop";
    QTest::newRow("a disk error while looking up a hard-linked file") << "disk error";
}

void TestNotepadFile::nameThatCannotBeLookedUpWritesNothing()
{
    QFETCH(QString, failure);

    const QString path = m_folder + "/a.txt";
    const QString other = m_folder + "/b.txt";
    // Holds the FailingCall built for Stat, the path and EIO; reset() ends it before the checks
    // below look the files up with stat themselves.
    std::optional<FailingCall> failingStat;
    ino_t inode = 0;
    if (failure == "loop") {
        // a.txt points to b.txt and b.txt back to a.txt, so following either name fails with a
        // loop.
        QVERIFY(QFile::link(other, path));
        QVERIFY(QFile::link(path, other));
    } else {
        createFile(path, "notes");
        QVERIFY(::link(toStd(path).c_str(), toStd(other).c_str()) == 0);
        inode = inodeOf(path);
        failingStat.emplace(FailingCallKind::Stat, toStd(path), EIO);
    }

    QCOMPARE(messageOf([&] { notepad::WriteNotepadFile(toStd(path), "new"); }), kCannotCreate.arg(path));
    failingStat.reset();
    if (failure == "loop") {
        QVERIFY(S_ISLNK(fileMode(path)));
        QVERIFY(S_ISLNK(fileMode(other)));
    } else {
        QCOMPARE(inodeOf(path), inode);
        QCOMPARE(inodeOf(other), inode);
        QCOMPARE(contents(path), QByteArray("notes"));
    }
    // No temporary file, hidden or system entry was made beside the two names.
    QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { "a.txt", "b.txt" }));
}

void TestNotepadFile::failedCloseAfterTheFlushIsASave()
{
    // Written in place, flushed, and only then the close reports an error: the new notes are
    // on disk, so the save went through.
    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    // A second name makes the save write in place, as the comment above describes.
    QVERIFY(::link(toStd(path).c_str(), toStd(m_folder + "/other-name.txt").c_str()) == 0);
    {
        // Scoped in braces, so the failing close ends before contents() opens and closes the file
        // again.
        const FailingCall failingClose(FailingCallKind::Close, toStd(path), EIO);
        QCOMPARE(messageOf([&] { notepad::WriteNotepadFile(toStd(path), "new notes"); }), QString());
    }
    QCOMPARE(contents(path), QByteArray("new notes"));
    // A save that went through leaves no recovery copy.
    QCOMPARE(notepad::findRecoveryCopy(toStd(path)), std::nullopt);
}

void TestNotepadFile::fileLockedByAnotherSaveIsBusy()
{
    // Another copy of the program saving the file holds its lock longer than a save waits.
    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    QFile held(path);
    QVERIFY(held.open(QIODevice::ReadOnly));
    // An exclusive lock held on a separate open of the file; the row expects a save to see it and
    // give up with the busy message.
    QVERIFY(::flock(held.handle(), LOCK_EX) == 0);

    QCOMPARE(messageOf([&] { notepad::WriteNotepadFile(toStd(path), "new notes"); }),
        QStringLiteral("The file notes.txt is being saved by another copy of the program; try again in a moment"));
    QCOMPARE(contents(path), QByteArray("previous notes"));
}

void TestNotepadFile::staleTemporaryFilesGo()
{
    const QString path = m_folder + "/notes.txt";
    createFile(path, "previous notes");
    // Both stale names are a known name plus a six-character suffix, and both are aged below.
    const QStringList stale { "notes.txt.kTzQaW", ".notes.txt.dice-roller-backup.xbKqeZ" };
    // Not a temporary name, or not left behind: the user's, or a save's at work.
    const QStringList kept { "notes.txt.backup", "notes.txt.Backup", "notes.txt.kTz3aW", "notes.txt.kTzQaW.txt",
        "other.txt.kTzQaW", "notes.txt.fRshQa" };
    for (const QString& name : stale + kept) {
        createFile(m_folder + '/' + name, "some bytes");
        // Only notes.txt.fRshQa keeps a fresh time; every other file is made 600 seconds old, so
        // each kept name is kept for its name alone.
        if (name != "notes.txt.fRshQa") {
            QFile file(m_folder + '/' + name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        }
    }

    notepad::WriteNotepadFile(toStd(path), "new notes");
    QStringList left = kept;
    left << "notes.txt";
    left.sort();
    // Joined into one string so a failure shows both whole lists.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(", "), left.join(", "));
}

void TestNotepadFile::bareFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    // One character in UTF-16 but two bytes in UTF-8: 255 of them are 510 bytes, so the cut must
    // count characters.
    const QString e = QStringLiteral(u"é");
    QTest::newRow("folders with slashes") << "/home/orm/rolls.txt"
                                          << "rolls.txt";
    QTest::newRow("folders with backslashes") << "C:\\Games\\Dice\\rolls.TXT"
                                              << "rolls.TXT";
    QTest::newRow("drive only") << "C:rolls.txt"
                                << "rolls.txt";
    // Slash, backslash and colon all end a folder part; the colon comes last, leaving "d".
    QTest::newRow("the last separator wins") << "a/b\\c:d"
                                             << "d";
    QTest::newRow("no separator") << "rolls.txt"
                                  << "rolls.txt";
    // A path ending in a separator has no name after it.
    QTest::newRow("ends with a separator") << "/home/orm/" << QString();
    QTest::newRow("empty path") << QString() << QString();
    QTest::newRow("255 characters kept") << "/x/" + QString(255, 'n') << QString(255, 'n');
    // Names are cut to 255 characters, so 256 loses one.
    QTest::newRow("256 characters cut to 255") << "/x/" + QString(256, 'n') << QString(255, 'n');
    QTest::newRow("characters, not bytes") << "/x/" + e.repeated(300) << e.repeated(255);
}

void TestNotepadFile::bareFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(notepad::BareFileName(path.toStdString())), name);
}

DICE_TEST_GUILESS_MAIN(TestNotepadFile)
#include "tst_notepadfile.moc"
