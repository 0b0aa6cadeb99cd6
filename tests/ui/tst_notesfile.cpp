// NotesFile without a window: for each state of the notes' file, which questions a command asks
// (answered here, by a stand-in for the main window's message boxes) and what it then does.
#include "ui/main/NotesFile.h"

#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"
#include "ui/main/NotesFilePath.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers every question with one answer, and notes each question with the name it was given.
class ScriptedQuestions : public NotesFileQuestions {
public:
    // Every question gets this one word as its answer. Each method matches only its own words
    // ("save", "discard", "copy", "file", "delete", "keep" or "yes"), so any other word, the empty
    // one included, gives Cancel or false.
    explicit ScriptedQuestions(const QString& answer)
        : answer(answer)
    {
    }

    // Each question in the order it came, as its label and the file's name. The rows compare the
    // whole list, so a question asked twice or never shows up as a mismatch.
    QStringList asked;

    SaveChanges saveChanges(const QString& name) override
    {
        // The question is noted before the answer is chosen, so a cancelled question is still on
        // the list.
        note("save changes", name);
        return answer == "save"   ? SaveChanges::Save
            : answer == "discard" ? SaveChanges::Discard
                                  : SaveChanges::Cancel;
    }
    OpenWhich openRecoveryCopy(const QString& name) override
    {
        note("open the copy", name);
        return answer == "copy" ? OpenWhich::Copy : answer == "file" ? OpenWhich::File : OpenWhich::Cancel;
    }
    // note always returns true, so the && only adds the answer check. The question is recorded
    // whatever the answer.
    bool saveAsUtf8(const QString& name) override { return note("save as UTF-8", name) && answer == "yes"; }
    // Only "delete" and "keep" settle the recovery copy; any other answer cancels the save itself,
    // as the "save cancelled" row expects.
    CopyAfterSave deleteRecoveryCopyOnSave(const QString& name) override
    {
        note("delete the copy", name);
        return answer == "delete" ? CopyAfterSave::Delete
            : answer == "keep"    ? CopyAfterSave::Keep
                                  : CopyAfterSave::Cancel;
    }
    bool saveOverChanges(const QString& name) override
    {
        return note("save over changes", name) && answer == "yes";
    }
    // The vanishing of the file asks nothing back, but it is recorded so a row can check it was
    // told exactly once.
    void tellGone(const QString& name) override { note("gone", name); }
    // The second argument is ignored; the test itself always passes false.
    bool reload(const QString& name, bool) override { return note("reload", name) && answer == "yes"; }

private:
    bool note(const char* question, const QString& name)
    {
        // With an empty name, as the "no file" row expects, trimmed drops the space the format
        // leaves, giving "save changes" alone.
        asked << QStringLiteral("%1 %2").arg(QLatin1String(question), name).trimmed();
        return true;
    }

    QString answer;
};

// A file that cannot be opened reads as the marker "<missing>". A save that leaves a removed file
// absent therefore still compares equal to what was there before.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the file opened and every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty optional means the question about where to read from was cancelled.
QString sourceName(const std::optional<NotesFile::Source>& source)
{
    if (!source)
        return QStringLiteral("cancelled");
    return *source == NotesFile::Source::RecoveryCopy ? QStringLiteral("copy") : QStringLiteral("file");
}

QString changeName(NotesFile::Change change)
{
    switch (change) {
    case NotesFile::Change::None:
        return QStringLiteral("none");
    case NotesFile::Change::Gone:
        return QStringLiteral("gone");
    case NotesFile::Change::Changed:
        return QStringLiteral("changed");
    }
    // Reached only for a value outside the three enumerators, and gives an empty name.
    return {};
}

} // namespace

class TestNotesFile : public QObject {
    Q_OBJECT

private slots:
    void asksWhatTheStateCallsFor_data();
    void asksWhatTheStateCallsFor();
};

// Each row gives a state, the steps taken in order, the one answer to every question, the
// questions expected and one outcome per step.
void TestNotesFile::asksWhatTheStateCallsFor_data()
{
    // The file as the notes hold it; whether the notes have unsaved changes is the window's
    // business, so "unsaved" opens the file as "clean" does.
    QTest::addColumn<QString>("state");
    // close: the question before the notes are replaced; open: where to read from; save and
    // unattended save (nobody to ask, as at a log-off); front: the window comes to the front;
    // copy: whether the recovery copy is still there.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("outcome");

    const QString name = QStringLiteral("notes.txt");
    // The expected label for a question about notes.txt, the name every row with a file uses.
    const auto q
        = [&](const char* question) { return QStringLiteral("%1 %2").arg(QLatin1String(question), name); };

    // A clean file asks nothing: it opens from the file itself, nothing has changed at the front,
    // and the save goes through.
    QTest::newRow("clean: nothing asked") << "clean" << QStringList { "open", "front", "save" } << ""
                                          << QStringList {} << QStringList { "file", "none", "saved" };
    QTest::newRow("unsaved: save them") << "unsaved" << QStringList { "close" } << "save"
                                        << QStringList { q("save changes") } << QStringList { "save" };
    // With no file behind the notes, the question carries no name.
    QTest::newRow("unsaved without a file") << "no file" << QStringList { "close" } << "discard"
                                            << QStringList { "save changes" } << QStringList { "discard" };

    QTest::newRow("changed on disk: save over")
        << "changed on disk" << QStringList { "save" } << "yes" << QStringList { q("save over changes") }
        << QStringList { "saved" };
    // Asked once by the save, the change is not told about again at the front.
    QTest::newRow("changed on disk: keep theirs")
        << "changed on disk" << QStringList { "save", "front" } << "no"
        << QStringList { q("save over changes") } << QStringList { "not saved", "none" };
    // With nobody to ask, a file changed by another program is not overwritten.
    QTest::newRow("changed on disk: unattended") << "changed on disk" << QStringList { "unattended save" }
                                                 << "yes" << QStringList {} << QStringList { "not saved" };
    QTest::newRow("changed on disk: told once at the front")
        << "changed on disk" << QStringList { "front", "front" } << "yes" << QStringList { q("reload") }
        << QStringList { "changed", "none" };

    QTest::newRow("gone: told once at the front")
        << "gone" << QStringList { "front", "front" } << "" << QStringList { q("gone") }
        << QStringList { "gone", "none" };
    // A removed file is written anew without a question.
    QTest::newRow("gone: written anew")
        << "gone" << QStringList { "save" } << "" << QStringList {} << QStringList { "saved" };

    QTest::newRow("recovery copy: open it") << "recovery copy" << QStringList { "open" } << "copy"
                                            << QStringList { q("open the copy") } << QStringList { "copy" };
    QTest::newRow("recovery copy: open cancelled")
        << "recovery copy" << QStringList { "open" } << "cancel" << QStringList { q("open the copy") }
        << QStringList { "cancelled" };
    QTest::newRow("recovery copy: save, keep it")
        << "recovery copy" << QStringList { "save", "copy" } << "keep" << QStringList { q("delete the copy") }
        << QStringList { "saved", "copy there" };
    QTest::newRow("recovery copy: save, delete it")
        << "recovery copy" << QStringList { "save", "copy" } << "delete"
        << QStringList { q("delete the copy") } << QStringList { "saved", "no copy" };
    QTest::newRow("recovery copy: save cancelled")
        << "recovery copy" << QStringList { "save", "copy" } << "cancel"
        << QStringList { q("delete the copy") } << QStringList { "not saved", "copy there" };
    // The answer "delete" is never consulted, because an unattended save asks nothing and the copy
    // stays.
    QTest::newRow("recovery copy: unattended save keeps it")
        << "recovery copy" << QStringList { "unattended save", "copy" } << "delete" << QStringList {}
        << QStringList { "saved", "copy there" };
    // Notes read from the copy are not asked about it. Saving them removes the copy even though
    // the answer is "keep".
    QTest::newRow("notes from the recovery copy: saving removes it")
        << "opened from the recovery copy" << QStringList { "save", "copy" } << "keep" << QStringList {}
        << QStringList { "saved", "no copy" };

    QTest::newRow("UTF-8 needed: yes") << "UTF-8 needed" << QStringList { "save" } << "yes"
                                       << QStringList { q("save as UTF-8") } << QStringList { "saved" };
    QTest::newRow("UTF-8 needed: cancel")
        << "UTF-8 needed" << QStringList { "save" } << "no" << QStringList { q("save as UTF-8") }
        << QStringList { "not saved" };
    // Unattended, the question about UTF-8 cannot be asked, so the save fails even though the
    // answer is "yes".
    QTest::newRow("UTF-8 needed: unattended") << "UTF-8 needed" << QStringList { "unattended save" } << "yes"
                                              << QStringList {} << QStringList { "not saved" };
}

void TestNotesFile::asksWhatTheStateCallsFor()
{
    QFETCH(QString, state);
    QFETCH(QStringList, steps);
    QFETCH(QString, answer);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, outcome);

    // Each row gets its own empty folder, so no file or copy carries over from another row.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("notes.txt");
    // "caf\xE9" is no UTF-8: the file is read as Windows-1252, which has no omega.
    const bool needsUtf8 = state == "UTF-8 needed";
    QVERIFY(writeBytes(path, needsUtf8 ? QByteArray("caf\xE9\r\n") : QByteArray("opened notes\r\n")));
    // Matches both "recovery copy" and "opened from the recovery copy". The copy is made from the
    // file as just written, through its open handle.
    if (state.contains("recovery copy")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        notepad::makeRecoveryCopy(file.handle(), localPath(path));
    }

    // questions is declared before notesFile, so it is destroyed after it.
    ScriptedQuestions questions(answer);
    NotesFile notesFile(nullptr, questions);
    // Except when there is no file, the notes are tied to the path and its read is remembered.
    // This happens before the disk is altered below, so the change comes after NotesFile took in
    // the file.
    if (state != "no file") {
        const NotesFile::Source source = state == "opened from the recovery copy"
            ? NotesFile::Source::RecoveryCopy
            : NotesFile::Source::File;
        notesFile.setFileName(path);
        notesFile.remember(notesFile.read(path, source));
    }
    if (state == "changed on disk")
        QVERIFY(writeBytes(path, "another program's notes, longer than ours\r\n"));
    if (state == "gone")
        QVERIFY(QFile::remove(path));

    // For the UTF-8 row the text adds an omega, which the file's single-byte reading cannot hold.
    const QString text = needsUtf8 ? QStringLiteral("caf\u00E9 \u03A9") : QStringLiteral("saved notes");
    QStringList got;
    for (const QString& step : steps) {
        if (step == "close") {
            const NotesFileQuestions::SaveChanges chosen = notesFile.askToSaveChanges();
            got << (chosen == NotesFileQuestions::SaveChanges::Save      ? "save"
                    : chosen == NotesFileQuestions::SaveChanges::Discard ? "discard"
                                                                         : "cancel");
        } else if (step == "open") {
            got << sourceName(notesFile.askSource(path));
        } else if (step == "save" || step == "unattended save") {
            const QByteArray before = contents(path);
            // The last argument is true only for "save", which may ask questions; "unattended
            // save" passes false.
            const bool saved = notesFile.write(path, text, step == "save");
            got << (saved ? "saved" : "not saved");
            // What was saved reads back as the notes; what was not left the file alone.
            if (saved)
                QCOMPARE(notepad::decodeNotepadFile(contents(path).toStdString()).text, text);
            else
                QCOMPARE(contents(path), before);
        } else if (step == "front") {
            // Does what the window would do at the front: a removed file is told about, a changed
            // one is offered for reload. A second "front" should then report none.
            const NotesFile::Change change = notesFile.changeToTell();
            if (change == NotesFile::Change::Gone)
                notesFile.tellGone();
            else if (change == NotesFile::Change::Changed)
                notesFile.askToReload(false);
            got << changeName(change);
        } else if (step == "copy") {
            // Looked up by the same local path the copy was made under.
            got << (notepad::findRecoveryCopy(localPath(path)) ? "copy there" : "no copy");
        }
    }
    // Questions are compared in full after all steps, so extra or repeated questions fail the row
    // as well as missing ones.
    QCOMPARE(questions.asked, asked);
    QCOMPARE(got, outcome);
}

int main(int argc, char* argv[])
{
    // Recovery copies and their index go to a state folder of the test's own.
    QTemporaryDir state;
    // Set before the application is made, and the folder outlives app and the run because it is
    // declared first.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QApplication app(argc, argv);
    TestNotesFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notesfile.moc"
