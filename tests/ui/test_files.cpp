// The File menu's New, Open, Save and Save as on the real main window: the title, the file
// name, the bytes on disk, and every failure reported with the notes kept.
#include "tests/ui/DialogAnswerer.h"
#include "ui/DiceApplication.h"
#include "ui/Ormroll.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Returns "<missing>" for a file that cannot be opened, so a comparison fails with a readable
// value instead of matching an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper, so the calling test goes on after a failure here.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the next file dialog with path, or cancels it when path is empty; then runs
// afterwards, before the command goes on.
void answerFileDialog(
    const QString& path, std::function<void()> afterwards = [] {})
{
    // The answer is scheduled before the command opens the dialog, and it runs from the polling
    // timer while the dialog's modal loop is running.
    answerNextModal([path, afterwards](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // As a user types it: the dialog remembers its last choice, which a typed name replaces.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The dialog is rejected before the check fails, so the command's modal loop returns and
        // the test is not left waiting on an open dialog.
        if (!nameField)
            dialog->reject();
        QVERIFY(nameField);
        dialog->selectFile(path);
        nameField->setText(path);
        static_cast<QDialog*>(dialog)->accept();
        afterwards();
    });
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> folder;

    QString path(const char* name) const { return folder->filePath(QString::fromUtf8(name)); }
    QString notepad() const { return form->Memo1->toPlainText(); }

    // Runs a menu command as a click does, through the application's event dispatch, and
    // returns the error box's text, or nothing when no box came up.
    QString runFailing(QAction* item)
    {
        // The answer is set up before the command is queued, so the timer is already polling when
        // the message box comes up.
        QString message;
        answerNextModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        // Queued so that the command runs from the event loop as a click would, not inside this
        // call.
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
        // Waits up to QTest's default timeout; when no box came up, message stays empty and the
        // caller's comparison reports it.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] { return !message.isEmpty(); });
        return message;
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TForm1>();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void saveAsWritesCrLfAndNamesTheWindow()
    {
        // The notepad uses '\n' line breaks; the file must get CR LF, é as C3 A9, the no-break
        // space as C2 A0, and no final line break added.
        form->Memo1->setPlainText(QStringLiteral("Dice Roll: { 2d6  }\n1: 3+4 = 7\n\u00e9 \u00a0x"));
        answerFileDialog(path("notes.txt"));
        // The slot is called directly, and the file dialog it opens is answered from the timer
        // while the dialog is modal.
        form->Saveas1Click(form->Saveas1);
        QCOMPARE(bytesOf(path("notes.txt")),
            QByteArray("Dice Roll: { 2d6  }\r\n1: 3+4 = 7\r\n\xc3\xa9 \xc2\xa0x"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller - notes.txt"));
        QCOMPARE(form->currentFileName(), path("notes.txt"));
        // Save on a named notepad writes without asking; the title stays.
        form->Memo1->setPlainText(QStringLiteral("changed\n"));
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("notes.txt")), QByteArray("changed\r\n"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller - notes.txt"));
        // New forgets the file and empties the notepad completely.
        form->New1Click(form->New1);
        QCOMPARE(notepad(), QString());
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller"));
        QCOMPARE(form->currentFileName(), QString());
    }

    void saveWithoutNameAsksAndCancelChangesNothing()
    {
        form->Memo1->setPlainText(QStringLiteral("notes"));
        // Holds the marker value if the dialog never came up.
        QString presetName = QStringLiteral("<not shown>");
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog && dialog->acceptMode() == QFileDialog::AcceptSave);
            presetName = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        form->Save1Click(form->Save1);
        // The save dialog must not come up with a name ending in notes.txt, such as the one chosen
        // in saveAsWritesCrLfAndNamesTheWindow.
        QVERIFY(!presetName.endsWith(QStringLiteral("notes.txt")));
        QCOMPARE(form->currentFileName(), QString());
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller"));
        // After the cancel, the folder must hold no file at all.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    }

    void openReadsEveryBreakAndSavesBackTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("LF only converts to CR LF") << QByteArray("a\nb\n") << "a\nb\n"
                                                   << QByteArray("a\r\nb\r\n");
        // Each lone CR counts as its own line break, so two of them give two breaks, and the save
        // writes each as CR LF.
        QTest::newRow("lone CRs") << QByteArray("a\r\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
        // Reading stops at the zero byte, so "cd" is lost and the save writes only "ab".
        QTest::newRow("stops at a zero byte") << QByteArray("ab\0cd", 5) << "ab" << QByteArray("ab");
        // Bytes that are not valid UTF-8 are shown as their Windows-1252 characters (0x80 as €,
        // the unassigned 0x81 as U+0081), and the save writes back the same bytes.
        QTest::newRow("Windows-1252 bytes come back")
            << QByteArray("caf\xe9 \x80\x81\xff") << "caf\u00e9 \u20ac\u0081\u00ff"
            << QByteArray("caf\xe9 \x80\x81\xff");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << "caf\u00e9" << QByteArray("caf\xc3\xa9");
        QTest::newRow("empty file") << QByteArray() << "" << QByteArray();
    }
    void openReadsEveryBreakAndSavesBackTheSameBytes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        writeBytes(path("in.txt"), file);
        answerFileDialog(path("in.txt"));
        form->Load1Click(form->Load1);
        QCOMPARE(notepad(), shown);
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller - in.txt"));
        // After an open, the cursor must be at the start with nothing selected.
        QCOMPARE(form->Memo1->textCursor().position(), 0);
        QVERIFY(!form->Memo1->textCursor().hasSelection());
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("in.txt")), saved);
    }

    void dialogFiltersMatchAnyLetterCase()
    {
        for (const char* name : { "lower.txt", "UPPER.TXT", "roll.log", "plain" })
            writeBytes(path(name), "x");
        QStringList listed;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // The guard rejects the dialog on every way out of this lambda, so Load1Click returns
            // even when a check fails.
            const auto close = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
            QCOMPARE(dialog->nameFilters(), (QStringList { "Text files (*.TXT)", "All files (*.*)" }));
            dialog->setDirectory(folder->path());
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files);
            const auto shown = [&] {
                QStringList names;
                const QModelIndex folderIndex = files->index(folder->path());
                for (int row = 0; row < files->rowCount(folderIndex); ++row)
                    names << files->index(row, 0, folderIndex).data().toString();
                names.sort();
                return names;
            };
            // QTRY_COMPARE retries because the file model fills the folder in the background; the
            // text filter must match ".txt" and ".TXT" alike.
            QTRY_COMPARE(shown(), (QStringList { "UPPER.TXT", "lower.txt" }));
            // As the user picks it from the list of file types.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // Index 1 is "All files"; the selection and both signals are sent as a user's pick
            // from the list would send them.
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->currentText());
            QTRY_COMPARE(shown(), (QStringList { "UPPER.TXT", "lower.txt", "plain", "roll.log" }));
        });
        form->Load1Click(form->Load1);
    }

    void typedCharacterOutsideWindows1252SavesAsUtf8()
    {
        // The file holds "café" in Windows-1252; after U+2680, which Windows-1252 cannot hold, is
        // typed, the whole file is saved as UTF-8, é as C3 A9 and U+2680 as E2 9A 80.
        writeBytes(path("old.txt"), QByteArray("caf\xe9"));
        answerFileDialog(path("old.txt"));
        form->Load1Click(form->Load1);
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->insertPlainText(QStringLiteral(" \u2680"));
        form->Save1Click(form->Save1);
        QCOMPARE(bytesOf(path("old.txt")), QByteArray("caf\xc3\xa9 \xe2\x9a\x80"));
    }

    void openingEqualTextKeepsScrollPosition()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        // The file holds the same text with CR LF breaks, so what is loaded equals what the
        // notepad already shows.
        writeBytes(path("same.txt"), text.toUtf8().replace("\n", "\r\n"));
        form->Memo1->setPlainText(text);
        form->Memo1->verticalScrollBar()->setValue(50);
        answerFileDialog(path("same.txt"));
        form->Load1Click(form->Load1);
        // With equal text the scroll position of 50 stays, but the cursor still moves to the
        // start.
        QCOMPARE(form->Memo1->verticalScrollBar()->value(), 50);
        QCOMPARE(form->Memo1->textCursor().position(), 0);
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller - same.txt"));
    }

    void failuresKeepTheNotes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fileNameTaken");
        QTest::newRow("open a missing file") << "open"
                                             << "missing.txt"
                                             << "Cannot open file %1." << false;
        QTest::newRow("open a file over the notepad's capacity") << "open"
                                                                 << "huge.txt"
                                                                 << "Text exceeds memo capacity." << false;
        // The dialog itself refuses a missing folder; this one goes after it was chosen.
        QTest::newRow("save as into a folder removed meanwhile") << "save as"
                                                                 << "gone/notes.txt"
                                                                 << "Cannot create file %1." << true;
    }
    void failuresKeepTheNotes()
    {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(bool, fileNameTaken);
        // Every row gets a 64 MiB file, made by resizing without writing, for the capacity row.
        QFile huge(path("huge.txt"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(64 * 1024 * 1024)); // sparse: no disk used
        huge.close();
        writeBytes(path("named.txt"), "before");
        // Opening named.txt first gives the window a file name and title that a failure must leave
        // in place.
        answerFileDialog(path("named.txt"));
        form->Load1Click(form->Load1);
        form->Memo1->setPlainText(QStringLiteral("my notes"));

        const QString target = path(chosen.toUtf8().constData());
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("gone")));
        // "gone" exists when the dialog accepts the name and is removed just after, before the
        // command tries to write there.
        answerFileDialog(target, [this] { QDir(path("gone")).removeRecursively(); });
        const QString shown = runFailing(command == QLatin1String("open") ? form->Load1 : form->Saveas1);
        // Messages containing %1 are compared with the chosen path filled in.
        QCOMPARE(shown, message.contains(QLatin1String("%1")) ? message.arg(target) : message);
        QCOMPARE(notepad(), QStringLiteral("my notes"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Orm's Dice Roller - named.txt"));
        // A failed save as still takes the chosen name, even though the title keeps showing
        // named.txt; a failed open keeps named.txt.
        QCOMPARE(form->currentFileName(), fileNameTaken ? target : path("named.txt"));
        // No failure may write to the file the notes came from.
        QCOMPARE(bytesOf(path("named.txt")), QByteArray("before"));
    }
};

int main(int argc, char* argv[])
{
    // Builds the program's own application object before running the test object with the
    // command-line arguments.
    DiceApplication app(argc, argv);
    TestFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_files.moc"
