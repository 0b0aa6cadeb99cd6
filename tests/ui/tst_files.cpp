// The File menu's New, Open, Save and Save as on the real main window: the title, the file
// name, the bytes on disk, and every failure reported with the notes kept.
#include "notepad/LinePieces.h"
#include "notepad/NotepadCapacity.h"
#include "notepad/RecoveryCopy.h"
#include "tests/ui/UserActions.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes, with no line-break translation. An absent or unreadable file
// gives the marker "<missing>", so a single comparison can assert that a command created no file:
// unsavedNotesAreAskedAbout and saveAsksBeforeDeletingARecoveryCopy rely on it.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or truncates the file and writes the bytes exactly as given. The QVERIFY only returns
// from this helper when opening fails. The failure is recorded for the running test, but the
// caller goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the next file dialog with path, or cancels it when path is empty; then runs
// afterwards, before the command goes on.
void answerFileDialog(
    const QString& path, std::function<void()> afterwards = [] {})
{
    // An empty path is the convention for Cancel: reject() ends the dialog, so the command sees no
    // choice, and afterwards is not run in that case.
    answerNextModal<QFileDialog>([path, afterwards](QFileDialog* dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // As a user types it: the dialog remembers its last choice, which a typed name replaces.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Rejecting before the QVERIFY matters because QVERIFY returns from the handler. Without
        // the reject, the command would stay blocked in a dialog that nobody answers.
        if (!nameField)
            dialog->reject();
        QVERIFY(nameField);
        // Both the selection and the typed text are set, so the path is what accept() reads
        // whichever of the two the dialog takes.
        dialog->selectFile(path);
        nameField->setText(path);
        static_cast<QDialog*>(dialog)->accept();
        // Runs after accept() but inside the handler. This lets a caller queue the answer for the
        // next box the command shows, as recoveryCopyIsOfferedOnOpen does. It can also change the
        // disk between choosing and writing, as failuresKeepTheNotes does by removing the chosen
        // folder.
        afterwards();
    });
}

// Answers the next question box with the button, after checking its words.
void answerQuestion(const QString& text, QMessageBox::StandardButton button, std::function<void()> afterwards = [] {})
{
    answerNextModal<QMessageBox>([=](QMessageBox* box) {
        // A failing QCOMPARE returns from the lambda early, and the guard still clicks the button
        // so the command is not left waiting in the box. The guard fires at the end of the scope,
        // after afterwards has run. So any answer that afterwards queues is in place before the
        // command resumes.
        const auto answer = qScopeGuard([&] { box->button(button)->click(); }); // also when a check fails
        // Question boxes carry their own window title, checked exactly. It differs from the main
        // window's title.
        QCOMPARE(box->windowTitle(), QStringLiteral("Tamblers Dice Roller"));
        QCOMPARE(box->text(), text);
        afterwards();
    });
}

} // namespace

// Each test function gets a fresh main window and a fresh temporary folder. The File menu slots
// are called directly, and every dialog a command will show must be answered beforehand through
// the helpers below, because the slot blocks until that dialog closes.
class TestFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // Replaced in each init(), which removes the previous folder and its files. A path from path()
    // is therefore good for one test function only.
    std::unique_ptr<QTemporaryDir> folder;

    // The name is joined to the test's folder as UTF-8, so "missing/notes.txt" names a file inside
    // a subfolder.
    QString path(const char* name) const { return folder->filePath(QString::fromUtf8(name)); }
    // Line breaks show here as "\n" whatever the file held, as the rows of
    // openReadsEveryBreakAndSavesBackTheSameBytes show.
    QString notepad() const { return form->Memo1->toPlainText(); }
    // The title as the desktop shows it, with the mark of unsaved changes in place.
    QString title() const { return form->windowHandle()->title(); }

    // The answer is queued first because Load1Click does not return until the dialog it opens is
    // closed.
    void open(const char* name)
    {
        answerFileDialog(path(name));
        form->Load1Click(form->Load1);
    }
    // Inserts at the end through the editor, as typing would, so the notepad records an edit that
    // undo can take back and the title gains its unsaved mark.
    void type(const QString& text)
    {
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->insertPlainText(text);
    }

    // Runs action, which brings up a message box, and returns the box's text once it is
    // answered.
    QString messageAfter(const std::function<void()>& action)
    {
        // The box is answered as it comes up, so action returns. By then acceptNextMessageBox has
        // filled message with the box's text.
        QString message;
        acceptNextMessageBox(message);
        action();
        return message;
    }

    // Cancels the progress box that comes up next; shown tells that it came.
    void cancelNextProgressBox(bool& shown)
    {
        // shown is captured by reference, so the caller's flag must outlive the command. After
        // cancel(), the tests check that the notes are exactly as they were before the load or
        // paste.
        answerNextModal<QProgressDialog>([&shown](QProgressDialog* progress) {
            shown = true;
            progress->cancel();
        });
    }

    // Runs a menu command as a click does, through the application's event dispatch, and
    // returns the error box's text, or nothing when no box came up.
    QString runFailing(QAction* item)
    {
        // A queued trigger makes the command run from the event loop rather than inside this call,
        // so an error box comes up where it would after a real click.
        QString message;
        acceptNextMessageBox(message);
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
        // Spins the event loop until the box's text arrives or QTest's default wait of five
        // seconds passes. When no box came, message is still empty and is returned as it is.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] { return !message.isEmpty(); });
        return message;
    }

    // What a save of notes.txt in place killed half way leaves: the complete copy of before,
    // older than the file it is written over.
    void leaveInterruptedSave()
    {
        // The backup is written first and then dated a minute back, so the main file, written
        // after it, is the newer of the two. The program reads that state as a save that did not
        // finish.
        writeBytes(path(".notes.txt.dice-roller-backup"), "old notes");
        QFile copy(path(".notes.txt.dice-roller-backup"));
        QVERIFY(copy.open(QIODevice::ReadWrite));
        // The date is set through the open copy, after its contents are written, so no later write
        // moves it forward again.
        QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        writeBytes(path("notes.txt"), "new notes, then old");
    }

private slots:
    void init()
    {
        // The folder is created before the form, so paths built in the test never point into the
        // previous test's folder.
        folder = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TForm1>();
        form->setAttribute(Qt::WA_QuitOnClose, false); // Exit ends the test's window, not the test
        // Focus, activation, grabbing and key clicks in later tests only take effect on a window
        // that is actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Only the form is dropped here; the folder lives on until the next init replaces it.
    void cleanup() { form.reset(); }

    void saveAsWritesCrLfAndNamesTheWindow()
    {
        // The text mixes a break, a double space, an accented letter and a no-break space. A new
        // file is then written as UTF-8 (é as C3 A9, the no-break space as C2 A0), with each "\n"
        // as CR LF.
        form->Memo1->setPlainText(QStringLiteral("Dice Roll: { 2d6  }\n1: 3+4 = 7\n\u00e9 \u00a0x"));
        answerFileDialog(path("notes.txt"));
        form->Saveas1Click(form->Saveas1);
        QCOMPARE(bytesOf(path("notes.txt")),
            QByteArray("Dice Roll: { 2d6  }\r\n1: 3+4 = 7\r\n\xc3\xa9 \xc2\xa0x"));
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - notes.txt"));
        // The window title shows only the file name, while currentFileName holds the full path.
        QCOMPARE(form->currentFileName(), path("notes.txt"));
        // Save on a named notepad writes without asking; the title stays.
        form->Memo1->clear();
        type(QStringLiteral("changed\n"));
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - notes.txt*"));
        // Save1 on a named notepad writes straight away: no file dialog is queued here, so a
        // dialog would block the test.
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("changed\r\n"));
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - notes.txt"));
        // New forgets the file and empties the notepad completely.
        form->New1Click(form->New1);
        QCOMPARE(notepad(), QString());
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller"));
        QCOMPARE(form->currentFileName(), QString());
        // ... and the next Save as offers no name, rather than the file just left.
        QString presetName = QStringLiteral("<not shown>");
        // Reads the name field while the dialog shows, then cancels it. If no dialog came,
        // presetName keeps its marker and the comparison fails.
        answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            presetName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        form->Saveas1Click(form->Saveas1);
        // An empty preset shows that New also cleared the name the dialog would otherwise offer.
        QCOMPARE(presetName, QString());
    }

    void saveWithoutNameAsksAndCancelChangesNothing()
    {
        // The typed text makes the unnamed notes unsaved, so Save has to ask for a name.
        type(QStringLiteral("notes"));
        QString presetName = QStringLiteral("<not shown>");
        // Any modal is taken here, so the cast can show that the first thing Save brings up is a
        // save-mode file dialog and not a question box.
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog && dialog->acceptMode() == QFileDialog::AcceptSave);
            presetName = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        form->Save1Click(form->Save1);
        // Checked by suffix, because the dialog may report a full path in whatever folder it
        // shows.
        QVERIFY(!presetName.endsWith(QStringLiteral("notes.txt")));
        QCOMPARE(form->currentFileName(), QString());
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller*"));
        // Cancel must not leave even an empty file behind in the folder.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    }

    // Each row gives the file's bytes, the expected notepad text (a null QString skips that check)
    // and the bytes a plain Save writes back.
    void openReadsEveryBreakAndSavesBackTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        // Together these rows show the rule: breaks of a single kind are kept as they were, and a
        // file with mixed breaks is written back with CR LF throughout.
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("LF only stays LF") << QByteArray("a\nb\n") << "a\nb\n" << QByteArray("a\nb\n");
        QTest::newRow("lone CRs stay") << QByteArray("a\r\rb") << "a\n\nb" << QByteArray("a\r\rb");
        QTest::newRow("mixed breaks become CR LF") << QByteArray("a\nb\r\nc\r") << "a\nb\nc\n"
                                                   << QByteArray("a\r\nb\r\nc\r\n");
        // A zero byte is read as U+0000 and written back, so the text is not cut at the first
        // zero.
        QTest::newRow("keeps zero bytes") << QByteArray("ab\0cd", 5) << QString::fromLatin1("ab\0cd", 5)
                                          << QByteArray("ab\0cd", 5);
        // These bytes are not valid UTF-8, so they are read as Windows-1252: 0x80 becomes U+20AC,
        // and 0x81, which that code page leaves unassigned, becomes U+0081. All of them are
        // written back unchanged.
        QTest::newRow("Windows-1252 bytes come back")
            << QByteArray("caf\xe9 \x80\x81\xff") << "caf\u00e9 \u20ac\u0081\u00ff"
            << QByteArray("caf\xe9 \x80\x81\xff");
        // Bytes 0 to 255, with CR and LF each replaced by CR LF. That leaves one kind of break
        // throughout, so the round trip must be byte for byte, and the file is not valid UTF-8.
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte += value == '\r' || value == '\n' ? QByteArray("\r\n") : QByteArray(1, char(value));
        QTest::newRow("every byte value in Windows-1252") << everyByte << QString() << everyByte;
        // The same 256 characters encoded as UTF-8 are valid UTF-8, so this file is read and
        // written as UTF-8 rather than Windows-1252.
        const QByteArray everyCharacter = QString::fromLatin1(everyByte).toUtf8();
        QTest::newRow("every character below 256 in UTF-8") << everyCharacter << QString() << everyCharacter;
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << "caf\u00e9" << QByteArray("caf\xc3\xa9");
        // A UTF-8 byte-order mark stays in the text as U+FEFF at its start and goes back into the
        // file.
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xef\xbb\xbf" "a") << QStringView(u"\ufeffa").toString()
                                                      << QByteArray("\xef\xbb\xbf" "a");
        // U+2028 and U+2029 are not treated as breaks, so the file has no break to convert and
        // returns unchanged.
        QTest::newRow("line and paragraph separators are characters")
            << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c") << QString() << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c");
        // The 12 bytes are FF FE, then a, CR, LF, é and U+0000 as two-byte units. The mark is not
        // shown in the notepad, CR LF shows as one "\n", and the text is 4 characters long.
        const QByteArray utf16le("\xff\xfe" "a\0\r\0\n\0\xe9\0\0\0", 12);
        QTest::newRow("UTF-16 little-endian with its mark") << utf16le << QStringView(u"a\n\u00e9\0", 4).toString() << utf16le;
        // Read as a, CR, b, LF: mixed breaks. So the save writes CR LF for both, and the file
        // grows from 10 to 14 bytes.
        const QByteArray utf16be("\xfe\xff\0a\0\r\0b\0\n", 10);
        QTest::newRow("UTF-16 big-endian, lone breaks") << utf16be << "a\nb\n"
                                                         << QByteArray("\xfe\xff\0a\0\r\0\n\0b\0\r\0\n", 14);
        // An empty file opens as empty text and saves back as zero bytes.
        QTest::newRow("empty file") << QByteArray() << "" << QByteArray();
    }
    void openReadsEveryBreakAndSavesBackTheSameBytes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        // Each row writes a fresh in.txt, which the open below names.
        writeBytes(path("in.txt"), file);
        answerFileDialog(path("in.txt"));
        form->Load1Click(form->Load1);
        // Rows whose text is long or hard to spell out leave shown null and rely on the byte
        // comparison after the save.
        if (!shown.isNull())
            QCOMPARE(notepad(), shown);
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - in.txt"));
        // After opening, the caret sits at the very start of the notes with nothing selected.
        QCOMPARE(form->Memo1->textCursor().position(), 0);
        QVERIFY(!form->Memo1->textCursor().hasSelection());
        // Opening named the notepad, so Save writes in.txt in the encoding and break style it was
        // read with.
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("in.txt")), saved);
    }

    // Each showing of the Open dialog starts clean: the name last chosen, selected, so that a
    // full path typed into the name field opens that file the second time too, not one glued
    // to the path typed before; and the completion list that came up while typing is gone
    // once the dialog is.
    void openDialogStartsClean()
    {
        // Both names start with "u", so typing the folder path followed by "/u" lists both in the
        // completion popup.
        writeBytes(path("u16.txt"), "first");
        writeBytes(path("u2028.txt"), "second");
        // The first showing starts with an empty field. The second holds the name chosen before,
        // fully selected, so typed keys replace it.
        const std::pair<QString, QString> shownThenTyped[]
            = { { "", "u16.txt" }, { "u16.txt", "u2028.txt" } };
        for (const auto& step : shownThenTyped) {
            // Plain names: clang 14, which builds the fuzzing targets, cannot capture structured
            // bindings in a lambda.
            const QString shown = step.first;
            const QString typed = step.second;
            // Filled inside the handler and checked after the command, once the dialog has gone.
            QWidget* completions = nullptr;
            answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
                const auto close = qScopeGuard([dialog] { // when a check fails
                    if (dialog->isVisible())
                        dialog->reject();
                });
                auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // The name field and its completer are needed for the checks below; a scope guard
                // closes the dialog when a check returns early.
                QVERIFY(nameField && nameField->completer());
                dialog->activateWindow(); // as the window manager does
                QTRY_VERIFY(dialog->isActiveWindow());
                QCOMPARE(QApplication::focusWidget(), nameField);
                // Text and selection are compared with the same string, so a typed path replaces
                // the whole field instead of being appended to it.
                QCOMPARE(nameField->text(), shown);
                QCOMPARE(nameField->selectedText(), shown);
                completions = nameField->completer()->popup();
                // A full path is typed, so the file opened does not depend on the folder the
                // dialog happens to show.
                QTest::keyClicks(nameField, folder->path() + QStringLiteral("/u"));
                QTRY_VERIFY(completions->isVisible());
                // typed.mid(1) finishes the name after the "u" already typed: "16.txt" or
                // "2028.txt".
                QTest::keyClicks(nameField, typed.mid(1));
                // Return must accept the dialog at once. A dialog still visible after it fails the
                // next check.
                QTest::keyClick(nameField, Qt::Key_Return);
                QVERIFY(!dialog->isVisible());
            });
            form->Load1Click(form->Load1);
            QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - ") + typed);
            // The popup must hide with the dialog, not linger over the main window.
            QVERIFY(completions && !completions->isVisible());
        }
        // The second choice was opened last, so the notes hold its text.
        QCOMPARE(notepad(), QStringLiteral("second"));
    }

    // Qt's own dialog and the desktop's (GTK's through its platform theme, or a portal's) list by
    // the patterns in a filter's last parentheses; the desktop's match them with letter case.
    void dialogFiltersMatchAnyLetterCase_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Open") << false;
        QTest::newRow("Save as") << true;
    }
    void dialogFiltersMatchAnyLetterCase()
    {
        QFETCH(bool, save);
        // The names differ in letter case, and two have no dot at all. This checks that the text
        // filter matches any case and that the "All files" filter also lists names without an
        // extension.
        for (const char* name : { "lower.txt", "UPPER.TXT", "Mixed.Txt", "roll.log", "plain", "txt" })
            writeBytes(path(name), "x");
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            const auto close = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            // What the user reads: the descriptions, each with the pattern they know.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // These are the descriptions the user reads. The visible pattern is only *.TXT,
            // whatever patterns the filter actually holds.
            QCOMPARE(types->count(), 2);
            QCOMPARE(types->itemText(0), QStringLiteral("Text files (*.TXT)"));
            QCOMPARE(types->itemText(1), QStringLiteral("All files (*.*)"));
            // What a desktop's dialog is given: patterns matched with letter case, as GTK does.
            const QRegularExpression filterSyntax(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
            // Each space-separated pattern is applied as an anchored wildcard. QRegularExpression
            // matches with letter case by default, as the desktop's dialogs do, and a name is
            // listed on the first pattern that matches it.
            const auto listedBy = [&](int filter) {
                const QRegularExpressionMatch parts = filterSyntax.match(dialog->nameFilters().at(filter));
                QStringList names;
                for (const char* name :
                    { "lower.txt", "UPPER.TXT", "Mixed.Txt", "roll.log", "plain", "txt" }) {
                    // Wildcards are anchored: "*.*" alone needs a literal dot. So "plain" and
                    // "txt" are listed by filter 1 only if it carries some pattern that matches
                    // names without a dot.
                    for (const QString& pattern : parts.captured(2).split(u' ', Qt::SkipEmptyParts)) {
                        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                                .match(QString::fromLatin1(name))
                                .hasMatch()) {
                            names << QString::fromLatin1(name);
                            break;
                        }
                    }
                }
                return names;
            };
            QCOMPARE(listedBy(0), (QStringList { "lower.txt", "UPPER.TXT", "Mixed.Txt" }));
            // Every name must be listed, including the two without a dot.
            QCOMPARE(listedBy(1),
                (QStringList { "lower.txt", "UPPER.TXT", "Mixed.Txt", "roll.log", "plain", "txt" }));

            // Qt's own dialog lists the same.
            dialog->setDirectory(folder->path());
            // This is the model behind Qt's own dialog, which applies the current name filter to
            // what it lists.
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files);
            const auto shown = [&] {
                QStringList names;
                // Rows are read under the folder's index and sorted, because the model fills in an
                // order it chooses itself.
                const QModelIndex folderIndex = files->index(folder->path());
                for (int row = 0; row < files->rowCount(folderIndex); ++row)
                    names << files->index(row, 0, folderIndex).data().toString();
                names.sort();
                return names;
            };
            // QTRY is needed because the model gathers the folder's rows in the background, after
            // the directory is set.
            QTRY_COMPARE(shown(), (QStringList { "Mixed.Txt", "UPPER.TXT", "lower.txt" }));
            // As the user picks it from the list of file types.
            types->setCurrentIndex(1);
            // setCurrentIndex alone does not emit the activation signals, so they are emitted here
            // as a user's pick from the list would emit them.
            emit types->activated(1);
            emit types->textActivated(types->currentText());
            QTRY_COMPARE(
                shown(), (QStringList { "Mixed.Txt", "UPPER.TXT", "lower.txt", "plain", "roll.log", "txt" }));
        });
        // Both the Open and the Save as dialog must carry the same filters; the checks run in the
        // handler.
        if (save)
            form->Saveas1Click(form->Saveas1);
        else
            form->Load1Click(form->Load1);
    }

    void typedCharacterOutsideWindows1252AsksForUtf8()
    {
        // The lone byte E9 is not valid UTF-8, so the file opens as Windows-1252.
        writeBytes(path("old.txt"), QByteArray("caf\xe9"));
        open("old.txt");
        // U+2680 has no Windows-1252 byte, so a plain Save cannot write the notes in the file's
        // encoding.
        type(QStringLiteral(" \u2680"));
        // Both saves below must ask this same question.
        const QString question = QStringLiteral("old.txt cannot be saved as Windows-1252. Save it as UTF-8?");
        answerQuestion(question, QMessageBox::Cancel);
        // With Cancel, nothing is written and the notes stay unsaved.
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("old.txt")), QByteArray("caf\xe9"));
        QVERIFY(form->isWindowModified());
        // The answer is queued again, because the next Save asks again.
        answerQuestion(question, QMessageBox::Yes);
        form->Save1Click(form->Save1);
        // Yes rewrites the whole file as UTF-8: é becomes C3 A9 and U+2680 becomes E2 9A 80.
        QCOMPARE(bytesOf(path("old.txt")), QByteArray("caf\xc3\xa9 \xe2\x9a\x80"));
        QVERIFY(!form->isWindowModified());
    }

    // Shift+Return in a plain text edit inserts a line separator (U+2028) rather than a new block.
    void shiftEnterBreaksTheLineForTheFile()
    {
        form->Memo1->clear();
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, QStringLiteral("a"));
        // Unlike a U+2028 in an opened file, which stays a character, this one must reach the file
        // as CR LF.
        QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(form->Memo1, QStringLiteral("b"));
        answerFileDialog(path("typed.txt"));
        form->Save1Click(form->Save1);
        // Unnamed notes on Save ask for a name; the queued answer is typed.txt in the folder.
        QCOMPARE(bytesOf(path("typed.txt")), QByteArray("a\r\nb"));
    }

    void unsavedNotesAreAskedAbout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");

        // Three commands, named or not, and three answers give 18 rows.
        for (const char* command : { "new", "open", "exit" }) {
            for (const bool named : { false, true }) {
                for (const auto answer : { QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel }) {
                    const char* answerName = answer == QMessageBox::Save ? "save"
                        : answer == QMessageBox::Discard                 ? "discard"
                                                                         : "cancel";
                    QTest::addRow("%s, %s, %s", command, named ? "named" : "unnamed", answerName)
                        << command << named << int(answer);
                }
            }
        }
    }
    void unsavedNotesAreAskedAbout()
    {
        QFETCH(QString, command);
        QFETCH(bool, named);
        QFETCH(int, answer);

        // The named rows open named.txt first; the unnamed rows start from empty notes.
        if (named) {
            writeBytes(path("named.txt"), "saved");
            open("named.txt");
        }
        QVERIFY(!form->isWindowModified());
        // Typing is what makes the notes unsaved, so every command below has to ask first.
        type(QStringLiteral(" typed"));
        const QString typed = notepad();
        QVERIFY(form->isWindowModified());
        QCOMPARE(title(), named ? QStringLiteral("Orm's Dice Roller - named.txt*") : QStringLiteral("Orm's Dice Roller*"));

        const QString question = named ? QStringLiteral("Save changes to named.txt?")
                                       : QStringLiteral("Save changes to the notes?");
        // The answer is stored as int in the data table and turned back into a button here.
        const auto button = QMessageBox::StandardButton(answer);
        // The open dialog comes after the question, and after the save dialog: cancelled.
        const bool opens = button != QMessageBox::Cancel && command == QLatin1String("open");
        const auto cancelOpen = [opens] {
            if (opens)
                answerFileDialog(QString());
        };
        // The answers nest in the order the modals appear: question, then the save dialog for
        // unnamed notes, then the open dialog. Each is queued by the step before it, so it is in
        // place in time.
        answerQuestion(question, button, [&] {
            if (button == QMessageBox::Save && !named)
                answerFileDialog(path("asked.txt"), cancelOpen);
            else
                cancelOpen();
        });
        if (command == QLatin1String("new"))
            form->New1Click(form->New1);
        else if (command == QLatin1String("open"))
            form->Load1Click(form->Load1);
        else
            form->Exit1Click(form->Exit1);

        const bool carriedOut = button != QMessageBox::Cancel;
        const QString savedTo = named ? path("named.txt") : path("asked.txt");
        // Save writes the typed text with each "\n" as CR LF; the text is ASCII, so UTF-8 gives
        // the same bytes. Otherwise named.txt keeps "saved", and asked.txt never exists.
        QCOMPARE(bytesOf(savedTo), button == QMessageBox::Save ? QString(typed).replace('\n', "\r\n").toUtf8() : QByteArray(named ? "saved" : "<missing>"));
        // Exit closes the window only when the question was not cancelled. WA_QuitOnClose, cleared
        // in init, keeps the test itself running.
        QCOMPARE(form->isVisible(), !(carriedOut && command == QLatin1String("exit")));
        if (carriedOut && command == QLatin1String("new"))
            QCOMPARE(notepad(), QString());
        else
            QCOMPARE(notepad(), typed);
        // The notes stay unsaved only when they were not saved and are still the typed ones.
        // Discard with Exit or Open keeps them modified; Discard with New empties them.
        QCOMPARE(form->isWindowModified(), button != QMessageBox::Save && notepad() == typed);
    }

    // A file dropped from a file manager opens as File, Open would, after the question about
    // unsaved notes; text, and a link to elsewhere, go in as text, as before.
    void droppedFileOpens_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        // NoButton marks the rows with unmodified notes, where the drop must ask nothing.
        const int noQuestion = int(QMessageBox::NoButton);
        for (const char* target : { "notepad", "roll field", "window" }) {
            QTest::addRow("file on the %s", target) << target << "file" << noQuestion << true;
            QTest::addRow("file on the %s, unsaved notes discarded", target)
                << target << "file" << int(QMessageBox::Discard) << true;
            QTest::addRow("file on the %s, cancelled", target)
                << target << "file" << int(QMessageBox::Cancel) << false;
        }
        QTest::newRow("text on the notepad") << "notepad"
                                             << "text" << noQuestion << false;
        QTest::newRow("web link on the notepad") << "notepad"
                                                 << "link" << noQuestion << false;
    }
    void droppedFileOpens()
    {
        QFETCH(QString, target);
        QFETCH(QString, dropped);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        writeBytes(path("dropped.txt"), "dropped notes\r\nsecond line");
        form->Memo1->setPlainText(QStringLiteral("mine"));
        // Typed notes, unsaved, are asked about.
        form->Memo1->document()->setModified(answer != int(QMessageBox::NoButton));
        if (answer != int(QMessageBox::NoButton))
            answerQuestion(QStringLiteral("Save changes to the notes?"), QMessageBox::StandardButton(answer));

        auto* data = new QMimeData; // the drop's, owned by the drag that carries it
        // A file drop carries only its local URL. A web link carries a URL and text, and plain
        // text carries text only.
        if (dropped == QLatin1String("file"))
            data->setUrls({ QUrl::fromLocalFile(path("dropped.txt")) });
        else if (dropped == QLatin1String("link"))
            data->setUrls({ QUrl(QStringLiteral("https://www.example.org/notes.txt")) });
        if (dropped != QLatin1String("file"))
            data->setText(QStringLiteral("text"));
        // Drops onto the notepad go to its viewport, where a plain text edit receives them; the
        // roll field and the window itself are the other two targets.
        QWidget* onto = target == QLatin1String("notepad") ? form->Memo1->viewport()
            : target == QLatin1String("roll field")        ? static_cast<QWidget*>(form->NumDice)
                                                           : form.get();
        const QPoint at = onto->rect().center();
        // The enter event must be accepted before the drop is sent, as a real drag delivers the
        // drop only after an accepted enter.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &enter);
        QVERIFY(enter.isAccepted());
        // The same data goes with the drop, so the widget sees the same URLs and text on both
        // events.
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &drop);
        QVERIFY(drop.isAccepted());

        if (opens) {
            // QTRY is used because the open may come later, through the event loop, after the drop
            // returns.
            QTRY_COMPARE(notepad(), QStringLiteral("dropped notes\nsecond line"));
            QCOMPARE(form->currentFileName(), path("dropped.txt"));
            QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - dropped.txt"));
        } else {
            QCoreApplication::processEvents(); // where an open would come from
            // Only the file's content is ruled out here, since a text drop puts "text" into the
            // notes.
            QVERIFY(notepad() != QStringLiteral("dropped notes\nsecond line"));
            QCOMPARE(form->currentFileName(), QString());
        }
        // The roll field keeps "2", so no drop, file or text, went into it.
        QCOMPARE(form->NumDice->text(), QStringLiteral("2"));
        delete data;
    }

    // The file named on the command line takes the same road.
    void openFileAsksAndReportsAsOpenDoes()
    {
        // Unsaved notes make openFile ask first; Cancel stops it before the missing file is even
        // tried.
        form->Memo1->setPlainText(QStringLiteral("mine"));
        form->Memo1->document()->setModified(true);
        answerQuestion(QStringLiteral("Save changes to the notes?"), QMessageBox::Cancel);
        // The file is missing, but the cancelled question ends the call before any error box could
        // appear.
        form->openFile(path("missing.txt"));
        QCOMPARE(notepad(), QStringLiteral("mine"));
        // With the notes unmodified, the next call asks nothing and goes straight to the file.
        form->Memo1->document()->setModified(false);
        QString message;
        acceptNextMessageBox(message);
        // As start-up calls it: from the event loop, behind the error box's guard.
        QTimer::singleShot(
            0, form.get(), DiceApplication::guarded([this] { form->openFile(path("missing.txt")); }));
        // The box comes from the event loop after the timer fires, so the wait must run the loop
        // until its text arrives.
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(QStringLiteral("missing.txt")), qPrintable(message));
        QCOMPARE(notepad(), QStringLiteral("mine"));
    }

    void nothingAsksWithoutUnsavedChanges()
    {
        // Typing and then undoing returns the document to its state at start, which counts as
        // unmodified.
        type(QStringLiteral("typed"));
        form->Memo1->undo(); // back to the text as it started
        QVERIFY(!form->isWindowModified());
        // Neither New nor Exit has an answer queued, so any question would block the test here.
        form->New1Click(form->New1);
        form->Exit1Click(form->Exit1);
        QVERIFY(!form->isVisible());
    }

    void saveAsRefusesMissingFolder()
    {
        form->Memo1->setPlainText(QStringLiteral("notes"));
        // The folder "missing" is never created, so the dialog must refuse the name.
        const QString target = path("missing/notes.txt");
        QString warning;
        bool dialogStayedOpen = false;
        // The dialog's warning is shown while the dialog itself stays up, so its answer is queued
        // from inside the dialog's handler.
        answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            // The dialog pointer is captured by value, because the outer handler's argument is
            // gone by the time the box shows.
            answerNextModal<QMessageBox>([&, dialog](QMessageBox* box) {
                warning = box->text();
                box->accept();
                // A zero timer lets the box close and the dialog's own loop resume before checking
                // that the dialog is still visible and then cancelling it.
                QTimer::singleShot(0, dialog, [&, dialog] {
                    dialogStayedOpen = dialog->isVisible();
                    dialog->reject();
                });
            });
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
            static_cast<QDialog*>(dialog)->accept();
        });
        form->Saveas1Click(form->Saveas1);
        // The warning names the missing folder, not the file.
        QCOMPARE(warning, QStringLiteral("The folder %1 does not exist.").arg(path("missing")));
        // Save as must end with nothing named and no file written, as the last two checks confirm.
        QVERIFY(dialogStayedOpen);
        QCOMPARE(form->currentFileName(), QString());
        QVERIFY(!QFile::exists(target));
    }

    void largeFileLoadsInStepsAndCancelKeepsTheNotes_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("lineLength");
        // 6,000 lines of 1,000 bytes plus "\n" make 6,006,000 bytes.
        QTest::newRow("loaded") << false << 6'000 << 1'000;
        // Short lines take long enough to put in that the progress box shows.
        QTest::newRow("cancelled") << true << 3'000'000 << 10;
    }
    void largeFileLoadsInStepsAndCancelKeepsTheNotes()
    {
        QFETCH(bool, cancel);
        QFETCH(int, lineCount);
        QFETCH(int, lineLength);
        // Each line ends with a bare "\n", so the file has a single break style and saves back
        // byte for byte.
        const QByteArray line = QByteArray(lineLength, 'x') + '\n';
        const QByteArray lines = line.repeated(lineCount);
        writeBytes(path("large.txt"), lines);
        writeBytes(path("named.txt"), "before");
        open("named.txt");
        type(QStringLiteral(" typed"));
        // Clearing the modified flag keeps the typed text and its undo history while letting Open
        // go ahead without a question.
        form->Memo1->document()->setModified(false); // no question before the command
        const QString before = notepad();

        bool boxShown = false;
        if (cancel)
            cancelNextProgressBox(boxShown);
        answerFileDialog(path("large.txt"));
        form->Load1Click(form->Load1);
        if (cancel) {
            // The progress box must have appeared; with too little text it would not, and nothing
            // would be cancelled.
            QVERIFY(boxShown);
            QCOMPARE(notepad(), before);
            QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - named.txt"));
            QVERIFY(!form->isWindowModified());
            // One undo takes back " typed", so a cancelled load left the notes' history untouched.
            form->Memo1->undo(); // the notes' own history is still there
            QCOMPARE(notepad(), QStringLiteral("before"));
        } else {
            // The final "\n" leaves an empty last block, so 6,000 lines give 6,001 blocks.
            QCOMPARE(form->Memo1->blockCount(), lineCount + 1);
            QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - large.txt"));
            QVERIFY(!form->isWindowModified());
            form->Save1Click(form->Save1);
            // The loaded file used "\n" only, so Save writes it back unchanged.
            QCOMPARE(bytesOf(path("large.txt")), lines);
        }
    }

    // A line longer than a piece opens in pieces; saving, copying and editing see it whole.
    void longLineComesBackWhole_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caretInPiece"); // 0: at its start; -1: at the end of the piece before
        QTest::addColumn<int>("deletedFromPiece"); // the deleted character, from the piece's start
        QTest::newRow("Backspace at a piece's start") << int(Qt::Key_Backspace) << 0 << -1;
        QTest::newRow("Delete before a piece") << int(Qt::Key_Delete) << -1 << 0;
        // The arrow passes one character, then Backspace deletes it.
        QTest::newRow("Right over the join") << int(Qt::Key_Right) << -1 << 0;
        QTest::newRow("Left over the join") << int(Qt::Key_Left) << 0 << -2;
    }
    void longLineComesBackWhole()
    {
        QFETCH(int, key);
        QFETCH(int, caretInPiece);
        QFETCH(int, deletedFromPiece);
        // "3+5+" repeated kLinePiece times gives a line four pieces long, which opens split over
        // several blocks.
        const QByteArray line = QByteArray("3+5+").repeated(notepad::kLinePiece);
        // The long line sits between two short ones, so block 0 is "roll" and the line starts at
        // block 1.
        const QByteArray file = "roll\r\n" + line + "\r\nnotes";
        writeBytes(path("long.txt"), file);
        open("long.txt");
        QTextDocument* notes = form->Memo1->document();
        // notepadText joins the pieces, so it must equal the file's text with CR LF turned into
        // "\n".
        QCOMPARE(notepad::notepadText(*notes), QString::fromLatin1(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        form->SelectAll1Click(form->SelectAll1);
        form->Copy1Click(form->Copy1);
        QCOMPARE(QGuiApplication::clipboard()->text(), notepad::notepadText(*notes));

        // Block 2 is the second piece of the long line, which continuesLine must recognise as a
        // continuation.
        const QTextBlock piece = notes->begin().next().next();
        QVERIFY(notepad::continuesLine(piece));
        // Worked example: the line starts at 5, after "roll" and its break. If its first piece
        // held 100 characters, the piece would start at 5+100+1=106, and pieceStart=106-5-1=100.
        // The 1 is the separator between pieces, which is no character of the line.
        const int pieceStart = piece.position() - notes->begin().next().position() - 1; // in the line
        QTextCursor caret(notes);
        // caretInPiece -1 places the caret before that separator, at the end of the piece before.
        caret.setPosition(piece.position() + caretInPiece);
        form->Memo1->setTextCursor(caret);
        // Backspace at the piece's start deletes character pieceStart-1. Delete at the end of the
        // piece before deletes pieceStart. Right then Backspace deletes pieceStart too, and Left
        // then Backspace deletes pieceStart-2, so the join counts as no character.
        QTest::keyClick(form->Memo1, Qt::Key(key));
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        // The break splits the line just where the character was removed, so the file shows both
        // where the deletion happened and that it is gone.
        QTest::keyClick(form->Memo1, Qt::Key_Return); // where the deleted character was
        QVERIFY(form->isWindowModified());
        form->Save1Click(form->Save1);
        // Worked example: for Backspace with pieceStart 100, deleted is 99. The saved line is
        // split into its first 99 bytes and the rest after byte 99.
        const int deleted = pieceStart + deletedFromPiece;
        QCOMPARE(bytesOf(path("long.txt")),
            "roll\r\n" + line.left(deleted) + "\r\n" + line.mid(deleted + 1) + "\r\nnotes");
    }

    // The capacity counts the lines of the text, not the pieces they are held in.
    void joinsBetweenPiecesAreNoLines()
    {
        // With 3 lines allowed and 10 pieces per line, a line three pieces long fits, but three
        // blocks would already be the limit if pieces counted as lines.
        form->Memo1->setCapacity({ 10 * notepad::kLinePiece, 3, 10 * notepad::kLinePiece });
        form->Memo1->clear();
        // Pasting one line three pieces long and "ab" gives two lines of text held in more than
        // three blocks.
        QGuiApplication::clipboard()->setText(QString(3 * notepad::kLinePiece, u'x') + QStringLiteral("\nab"));
        form->Paste1Click(form->Paste1);
        // More than three blocks confirms that the long line really is held in pieces.
        QVERIFY(form->Memo1->blockCount() > 3);
        form->Memo1->setFocus();
        // The caret is at the end after the paste; this Return makes the third line, which is
        // still allowed.
        QTest::keyClick(form->Memo1, Qt::Key_Return); // the third line
        QCOMPARE(messageAfter([&] { QTest::keyClick(form->Memo1, Qt::Key_Return); }), // a fourth
            QStringLiteral("Text exceeds memo capacity (at most 3 lines)."));
        // The refused Return added nothing: the text keeps only the third line's break.
        QCOMPARE(notepad::notepadText(*form->Memo1->document()),
            QString(3 * notepad::kLinePiece, u'x') + QStringLiteral("\nab\n"));
    }

    void typingOverCapacityIsRefused()
    {
        // 3 lines at most, and 10 characters per line at most.
        form->Memo1->setCapacity({ 100, 3, 10 });
        form->Memo1->setPlainText(QStringLiteral("0123456789\nab"));
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Return); // the third line
        QCOMPARE(messageAfter([&] { QTest::keyClick(form->Memo1, Qt::Key_Return); }), // a fourth
            QStringLiteral("Text exceeds memo capacity (at most 3 lines)."));
        form->Memo1->moveCursor(QTextCursor::Start);
        // "0123456789" already has 10 characters, so one more typed at its start would make 11 and
        // is refused.
        QCOMPARE(messageAfter([&] { QTest::keyClick(form->Memo1, Qt::Key_Z); }),
            QStringLiteral("Text exceeds memo capacity (at most 10 characters in a line)."));
        QCOMPARE(notepad(), QStringLiteral("0123456789\nab\n"));
        // Delete removes a character, so the Z typed after it keeps the line at 10 characters.
        QTest::keyClick(form->Memo1, Qt::Key_Delete); // commands still work at the limit
        QTest::keyClick(form->Memo1, Qt::Key_Z);
        QCOMPARE(notepad(), QStringLiteral("z123456789\nab\n"));
    }

    void pasteOverCapacityIsRefused()
    {
        form->Memo1->setPlainText(QStringLiteral("my notes"));
        form->Memo1->moveCursor(QTextCursor::End);
        // "my notes" plus kNotepadCapacity.lines breaks makes one line more than the capacity
        // allows.
        QGuiApplication::clipboard()->setText(QString(notepad::kNotepadCapacity.lines, QLatin1Char('\n')));
        // runFailing lets the paste fail the way it would from a click and returns the box's text.
        QCOMPARE(runFailing(form->Paste1),
            QStringLiteral("Text exceeds memo capacity (at most %1 lines).").arg(notepad::kNotepadCapacity.lines));
        QCOMPARE(notepad(), QStringLiteral("my notes"));
        // A single break makes two lines, well inside the capacity, so this paste goes in.
        QGuiApplication::clipboard()->setText(QStringLiteral("\nmore"));
        form->Paste1Click(form->Paste1);
        QCOMPARE(notepad(), QStringLiteral("my notes\nmore"));
    }

    void largePasteGoesInStepsAndIsUndoneAtOnce_data() { largeFileLoadsInStepsAndCancelKeepsTheNotes_data(); }
    void largePasteGoesInStepsAndIsUndoneAtOnce()
    {
        QFETCH(bool, cancel);
        QFETCH(int, lineCount);
        QFETCH(int, lineLength);
        form->Memo1->setPlainText(QStringLiteral("my notes"));
        form->Memo1->moveCursor(QTextCursor::End);
        // The loaded row pastes 6,000 lines of 1,001 characters. The cancelled row pastes
        // 3,000,000 short lines, enough for the progress box to show.
        const QString pasted = (QString(lineLength, u'x') + u'\n').repeated(lineCount);
        QGuiApplication::clipboard()->setText(pasted);
        bool boxShown = false;
        if (cancel)
            cancelNextProgressBox(boxShown);
        // The progress box, when cancelled, must leave the notes exactly as before the paste.
        form->Paste1Click(form->Paste1);
        if (cancel) {
            QVERIFY(boxShown);
            QCOMPARE(notepad(), QStringLiteral("my notes"));
            return;
        }
        QCOMPARE(notepad(), QStringLiteral("my notes") + pasted);
        // The paste went in over several steps, yet a single undo removes all of it.
        form->Memo1->undo();
        QCOMPARE(notepad(), QStringLiteral("my notes"));
    }

    void openingEqualTextKeepsScrollPosition()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        // The file holds the same lines with CR LF, so its text equals what the notepad already
        // shows.
        writeBytes(path("same.txt"), text.toUtf8().replace("\n", "\r\n"));
        form->Memo1->setPlainText(text);
        // The scroll bar is moved away from the top; opening text equal to the shown text must not
        // move it.
        form->Memo1->verticalScrollBar()->setValue(50);
        answerFileDialog(path("same.txt"));
        form->Load1Click(form->Load1);
        // The scroll position is kept even though the caret moves to the start, and the file name
        // is taken.
        QCOMPARE(form->Memo1->verticalScrollBar()->value(), 50);
        QCOMPARE(form->Memo1->textCursor().position(), 0);
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - same.txt"));
    }

    // Whether action brings up a message box (answered at once) within a short while. The
    // watch ends with the call: a box that comes later is left to whoever expects it.
    static bool messageBoxAfter(const std::function<void()>& action)
    {
        struct Watch {
            bool shown = false;
            bool over = false;
        };
        // The watch is shared with the handler, which may run after this function returns. It
        // stays alive for such a late call, and over tells that call to leave the box alone.
        const auto watch = std::make_shared<Watch>();
        answerNextModal<QMessageBox>([watch](QMessageBox* box) {
            if (watch->over)
                return;
            watch->shown = true;
            box->reject();
        });
        action();
        // 300 ms of event loop gives the box time to appear before the watch ends.
        QTest::qWait(300);
        watch->over = true;
        return watch->shown;
    }

    // Answers the next message box by the button with this text, after checking its words;
    // the flag tells when it has.
    static std::shared_ptr<bool> answerByButton(const QString& text, const QString& buttonText)
    {
        // Shared with the handler, so a caller can QTRY on the flag for a box that comes later
        // from the event loop.
        const auto answered = std::make_shared<bool>(false);
        answerNextModal<QMessageBox>([=](QMessageBox* box) {
            QAbstractButton* chosen = nullptr;
            // Buttons are found by their text; when two share a text, the last one found is taken.
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonText)
                    chosen = button;
            }
            // Runs even when a check returns early, clicking the chosen button, or rejecting the
            // box when no button has that text, and then marking it answered.
            const auto answer = qScopeGuard([&] {
                chosen ? chosen->click() : box->reject();
                *answered = true;
            });
            QCOMPARE(box->text(), text);
            QVERIFY2(chosen, qPrintable(buttonText));
        });
        return answered;
    }

    // Answers the next message box with Enter, after checking its words; the flag tells when
    // it has.
    static std::shared_ptr<bool> answerWithEnter(const QString& text)
    {
        const auto answered = std::make_shared<bool>(false);
        // Return presses the box's default button, so these answers check which button the box
        // offers as its default.
        answerNextModal<QMessageBox>([=](QMessageBox* box) {
            const auto answer = qScopeGuard([&] {
                // The key goes to the box itself, as a user's Return would while the box has
                // focus.
                QTest::keyClick(box, Qt::Key_Return);
                *answered = true;
            });
            QCOMPARE(box->text(), text);
        });
        return answered;
    }

    // An empty button text means Enter, matching how the data tables below spell their answers.
    static std::shared_ptr<bool> answer(const QString& text, const QString& buttonText)
    {
        return buttonText.isEmpty() ? answerWithEnter(text) : answerByButton(text, buttonText);
    }

    // The question as asked about notes.txt; the hard-link test spells its own version for
    // other.txt.
    static QString recoveryQuestion()
    {
        return QStringLiteral("A save of notes.txt did not finish: the file may be incomplete. A complete copy from "
                              "before that save was kept. Open the copy?");
    }

    void recoveryCopyIsOfferedOnOpen_data()
    {
        QTest::addColumn<QString>("openAnswer"); // empty: Enter
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("saveAnswer"); // empty: Enter; "-": no question
        QTest::addColumn<bool>("copyKept");
        // "-" in saveAnswer means no question is expected: saving the copy's notes removes the
        // copy without asking.
        QTest::newRow("Enter opens the copy, whose save removes it") << "" << "old notes" << "-" << false;
        QTest::newRow("the file, saved: Enter keeps the copy")
            << "Open the file" << "new notes, then old" << "" << true;
        QTest::newRow("the file, saved: the copy deleted when told")
            << "Open the file" << "new notes, then old" << "Save and delete the copy" << false;
        QTest::newRow("cancel") << "Cancel" << "my notes" << "-" << true;
    }
    void recoveryCopyIsOfferedOnOpen()
    {
        QFETCH(QString, openAnswer);
        QFETCH(QString, opened);
        QFETCH(QString, saveAnswer);
        QFETCH(bool, copyKept);

        // The copy holds "old notes", and the newer notes.txt holds "new notes, then old".
        leaveInterruptedSave();
        form->Memo1->setPlainText(QStringLiteral("my notes"));
        form->Memo1->document()->setModified(false);

        // The recovery question comes after the file is chosen, so it is queued from the dialog's
        // afterwards.
        answerFileDialog(path("notes.txt"), [openAnswer] { answer(recoveryQuestion(), openAnswer); });
        form->Load1Click(form->Load1);
        QCOMPARE(notepad(), opened);
        // Nothing is removed by opening.
        QCOMPARE(bytesOf(path(".notes.txt.dice-roller-backup")), QByteArray("old notes"));
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("new notes, then old"));
        // Cancel opens nothing: the notes stay "my notes" and no file is named.
        if (openAnswer == QLatin1String("Cancel")) {
            QCOMPARE(form->currentFileName(), QString());
            return;
        }
        QCOMPARE(form->currentFileName(), path("notes.txt"));
        // The copy's notes are not in the file yet.
        QCOMPARE(form->isWindowModified(), openAnswer.isEmpty());

        type(QStringLiteral(" kept"));
        std::shared_ptr<bool> asked;
        // A question queued where none comes would stay queued, so it is only queued when one is
        // expected.
        if (saveAnswer != QLatin1String("-"))
            asked = answer(QStringLiteral("Save notes.txt and delete the complete copy kept from before the interrupted save?"), saveAnswer);
        form->Save1Click(form->Save1);
        // The question must have been asked, not merely queued.
        if (asked)
            QVERIFY(*asked);
        // The text is ASCII, so the file holds exactly what the notes show.
        QCOMPARE(bytesOf(path("notes.txt")), (opened + " kept").toUtf8());
        QCOMPARE(bytesOf(path(".notes.txt.dice-roller-backup")), copyKept ? QByteArray("old notes") : QByteArray("<missing>"));
        if (!copyKept)
            return;
        // Each Open asks again while the copy is there.
        const std::shared_ptr<bool> askedAgain = answerByButton(recoveryQuestion(), QStringLiteral("Cancel"));
        open("notes.txt");
        QVERIFY(*askedAgain);
    }

    void recoveryCopyIsFoundThroughAnotherHardLink()
    {
        // The save went through notes.txt; the file is opened through its other name.
        writeBytes(path("notes.txt"), "old notes");
        // Makes other.txt a second name for the same file, so a copy made through one name must be
        // found through the other.
        QVERIFY(::link(QFile::encodeName(path("notes.txt")).constData(), QFile::encodeName(path("other.txt")).constData()) == 0);
        {
            QFile file(path("notes.txt"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The copy is made from the open handle and the path it was opened under. Writing
            // afterwards over the start leaves the file as a save that stopped half way would.
            notepad::makeRecoveryCopy(file.handle(), QFile::encodeName(path("notes.txt")).toStdString());
            // Overwrites the first three bytes: "old notes" becomes "new notes".
            file.write("new");
        }

        // The question names other.txt, the name the file is opened under, not the name the save
        // went through.
        const std::shared_ptr<bool> asked = answerWithEnter(
            QStringLiteral("A save of other.txt did not finish: the file may be incomplete. A complete copy from "
                           "before that save was kept. Open the copy?"));
        open("other.txt");
        QVERIFY(*asked);
        QCOMPARE(notepad(), QStringLiteral("old notes"));
        // Saved through that name, the notes of the copy are in the file and the copy is gone.
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("old notes"));
        // Hidden files are listed too, so no file other than the two links is left in the folder.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList { "notes.txt", "other.txt" }));
    }

    void saveAsksBeforeDeletingARecoveryCopy()
    {
        // A copy exists without its file, so Save as to notes.txt must ask before removing it.
        writeBytes(path(".notes.txt.dice-roller-backup"), "old notes");
        type(QStringLiteral("my notes"));
        answerFileDialog(path("notes.txt"), [] {
            answerQuestion(QStringLiteral("Save notes.txt and delete the complete copy kept from before the interrupted save?"),
                QMessageBox::Cancel);
        });
        // Cancel at the question writes nothing, keeps the copy and leaves the notes unnamed.
        form->Saveas1Click(form->Saveas1);
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("<missing>"));
        QCOMPARE(bytesOf(path(".notes.txt.dice-roller-backup")), QByteArray("old notes"));
        QCOMPARE(form->currentFileName(), QString());
    }

    // Another copy of the program holds the save lock: Save and Open wait for it with the busy
    // cursor showing, and go on once the lock is free.
    void waitingForTheLockShowsTheBusyCursor_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("open") << false;
    }
    void waitingForTheLockShowsTheBusyCursor()
    {
        QFETCH(bool, save);
        writeBytes(path("notes.txt"), "rolled 14");
        if (save) {
            open("notes.txt");
            type(QStringLiteral(" and 9"));
        }
        // This descriptor stands in for the other copy of the program; its exclusive flock is the
        // lock the command has to wait for.
        const int held = ::open(QFile::encodeName(path("notes.txt")).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // The lock is taken before the command runs, so the command is certain to find it held.
        QVERIFY(::flock(held, LOCK_EX) == 0);
        // The window's thread waits inside the command: this one looks at the cursor, then lets go.
        Qt::CursorShape whileWaiting = Qt::ArrowCursor;
        std::atomic<bool> commandOver = false;
        // The window's thread is blocked inside the command, so this thread watches for the busy
        // cursor and then closes the descriptor, which releases the lock.
        std::thread otherCopy([&] {
            const QCursor* cursor = nullptr;
            // Spins until the command sets an override cursor or the command has finished,
            // whichever comes first.
            while (!(cursor = QGuiApplication::overrideCursor()) && !commandOver)
                std::this_thread::yield();
            if (cursor)
                whileWaiting = cursor->shape();
            ::close(held);
        });
        {
            // Also when the command throws.
            const auto joined = qScopeGuard([&] {
                // Setting the flag before the join ends the wait loop, so the join cannot hang
                // when no cursor ever appeared.
                commandOver = true;
                otherCopy.join();
            });
            if (save)
                form->Save1Click(form->Save1);
            else
                open("notes.txt");
        }
        // The cursor during the wait must be the busy one, and it must be removed once the command
        // is done.
        QCOMPARE(whileWaiting, Qt::WaitCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Saving writes the typed text; opening reads back the file unchanged.
        QCOMPARE(bytesOf(path("notes.txt")), save ? QByteArray("rolled 14 and 9") : QByteArray("rolled 14"));
        QCOMPARE(notepad(), save ? QStringLiteral("rolled 14 and 9") : QStringLiteral("rolled 14"));
    }

    void changedOnDiskAsksBeforeSaving_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel keeps the other program's line") << int(QMessageBox::Cancel);
        QTest::newRow("save writes over it") << int(QMessageBox::Save);
    }
    void changedOnDiskAsksBeforeSaving()
    {
        QFETCH(int, answer);

        // The file ends with CR LF, so the notes show "rolled 14" followed by an empty line, where
        // the typed text goes.
        writeBytes(path("notes.txt"), "rolled 14\r\n");
        open("notes.txt");
        QFile appended(path("notes.txt"));
        QVERIFY(appended.open(QIODevice::Append));
        // The append changes the file after it was opened, so Save must ask before writing over
        // it.
        appended.write("line\n");
        appended.close();
        type(QStringLiteral("my note"));

        // Asked before any write; Cancel leaves the appended line on disk.
        answerQuestion(QStringLiteral("notes.txt was changed by another program after it was opened. Save over those changes?"),
            QMessageBox::StandardButton(answer));
        form->Save1Click(form->Save1);
        // On Cancel, the notes keep the typed text and stay unsaved.
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(bytesOf(path("notes.txt")), QByteArray("rolled 14\r\nline\n"));
            QCOMPARE(notepad(), QStringLiteral("rolled 14\nmy note"));
            QVERIFY(form->isWindowModified());
            return;
        }
        // Save writes the notes with CR LF, which replaces the appended line.
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("rolled 14\r\nmy note"));
        QVERIFY(!form->isWindowModified());
        // Saved over: the next save asks nothing.
        type(QStringLiteral("."));
        // The save records the file as it now is, so this second save finds no outside change and
        // asks nothing.
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("rolled 14\r\nmy note."));
    }

    void changeOnDiskIsToldWhenTheWindowComesToTheFront_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("reload") << "Reload";
        QTest::newRow("keep the notes") << "Keep the notes";
        QTest::newRow("removed: the notes stay, unsaved") << "OK";
    }
    void changeOnDiskIsToldWhenTheWindowComesToTheFront()
    {
        QFETCH(QString, answer);

        writeBytes(path("notes.txt"), "rolled 14");
        open("notes.txt");
        // A WindowActivate sent directly stands in for the window coming to the front, with no
        // window manager involved.
        const auto comeToFront = [this] {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(form.get(), &activate);
        };
        // No change on disk means no box.
        QVERIFY(!messageBoxAfter(comeToFront)); // nothing changed

        // The OK row removes the file; the other rows rewrite it with new text.
        const bool removed = answer == QLatin1String("OK");
        std::shared_ptr<bool> answered;
        if (removed) {
            QVERIFY(QFile::remove(path("notes.txt")));
            answered = answerByButton(QStringLiteral("notes.txt was moved or deleted by another program. The notes are kept; Save writes them to it again."), answer);
        } else {
            writeBytes(path("notes.txt"), "rolled 14 and 9");
            answered = answerByButton(QStringLiteral("notes.txt was changed by another program. Reload it?"), answer);
        }
        comeToFront();
        // The box comes from the event loop after the activation, so the wait is long enough for a
        // slow check of the file.
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 30000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const bool reloaded = answer == QLatin1String("Reload");
        QCOMPARE(notepad(), reloaded ? QStringLiteral("rolled 14 and 9") : QStringLiteral("rolled 14"));
        // Only the removed file leaves the notes unsaved, since no file holds them any more.
        QCOMPARE(form->isWindowModified(), removed);
        // Told once per change: coming to the front again asks nothing.
        QVERIFY(!messageBoxAfter(comeToFront));
    }

    void failuresKeepTheNotes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fileNameTaken");
        // The message carries %1 where the chosen path goes; the capacity row's message has it
        // filled in already.
        QTest::newRow("open a missing file") << "open"
                                             << "missing.txt"
                                             << "Cannot open file %1." << false;
        QTest::newRow("open a file over the notepad's capacity")
            << "open"
            << "huge.txt"
            << QStringLiteral("Text exceeds memo capacity (at most %1 bytes).").arg(notepad::maxFileBytes(notepad::kNotepadCapacity))
            << false;
        // The dialog itself refuses a missing folder; this one goes after it was chosen. The
        // notepad keeps its file: a later Save must not write where the title does not say.
        QTest::newRow("save as into a folder removed meanwhile") << "save as"
                                                                 << "gone/notes.txt"
                                                                 << "Cannot create file %1." << false;
    }
    void failuresKeepTheNotes()
    {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(bool, fileNameTaken);
        QFile huge(path("huge.txt"));
        // Sparse: no disk used.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(notepad::maxFileBytes(notepad::kNotepadCapacity) + 1));
        huge.close();
        writeBytes(path("named.txt"), "before");
        answerFileDialog(path("named.txt"));
        form->Load1Click(form->Load1);
        form->Memo1->setPlainText(QStringLiteral("my notes"));
        form->Memo1->document()->setModified(false); // no question before the command

        // The chosen name is joined to the folder, so "gone/notes.txt" points into the subfolder.
        const QString target = path(chosen.toUtf8().constData());
        // The folder exists while the dialog checks the name, and the afterwards step removes it
        // before the command writes.
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("gone")));
        // Removing a folder that does not exist changes nothing, so the open rows are unaffected.
        answerFileDialog(target, [this] { QDir(path("gone")).removeRecursively(); });
        const QString shown = runFailing(command == QLatin1String("open") ? form->Load1 : form->Saveas1);
        // Names the full chosen path when the message has a %1; otherwise it is compared as it is.
        QCOMPARE(shown, message.contains(QLatin1String("%1")) ? message.arg(target) : message);
        QCOMPARE(notepad(), QStringLiteral("my notes"));
        QCOMPARE(title(), QStringLiteral("Orm's Dice Roller - named.txt"));
        // After each failure, the notepad keeps named.txt as its file, so a later Save writes
        // where the title says.
        QCOMPARE(form->currentFileName(), fileNameTaken ? target : path("named.txt"));
        QCOMPARE(bytesOf(path("named.txt")), QByteArray("before"));
    }
};

// Runs the test object under the program's own application class, so its event handling and error
// boxes are the ones under test.
int main(int argc, char* argv[])
{
    // Recovery copies and their index go to a state folder of the test's own.
    QTemporaryDir state;
    // Set before the application is constructed, so every state path the program builds is inside
    // this temporary folder, which is removed when main returns.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    DiceApplication app(argc, argv);
    TestFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_files.moc"
