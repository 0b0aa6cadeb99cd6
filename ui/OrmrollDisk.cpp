// The notepad's file as other programs and interrupted saves may have left it: the copy of a
// save that did not finish, offered back; a change by another program, never overwritten
// without a question, and told about when the window comes to the front.
#include "ui/Ormroll.h"

#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"
#include "ui/DiceApplication.h"
#include "ui/NotesFilePath.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace {

// A file's last modification, for telling which of two is newer.
std::int64_t modifiedAt(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

std::optional<TForm1::NotesSource> TForm1::askNotesSource(const QString& path)
{
    const std::string file = localPath(path);
    const std::optional<std::string> copy = notepad::findRecoveryCopy(file);
    if (!copy)
        return NotesSource::File;
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral("A copy of %1 from a save that did not finish was found. Open the copy?")
            .arg(bareFileName(path)),
        QMessageBox::Cancel, this);
    QPushButton* openCopy = box.addButton(QStringLiteral("Open the copy"), QMessageBox::AcceptRole);
    QPushButton* openFile = box.addButton(QStringLiteral("Open the file"), QMessageBox::AcceptRole);
    // The copy never stands in for a file written after it: then the file is the default.
    box.setDefaultButton(modifiedAt(file) > modifiedAt(*copy) ? openFile : openCopy);
    box.exec();
    if (box.clickedButton() != openCopy && box.clickedButton() != openFile)
        return std::nullopt;
    recoveryCopyAnswered = path;
    return box.clickedButton() == openCopy ? NotesSource::RecoveryCopy : NotesSource::File;
}

bool TForm1::mayReplaceRecoveryCopy(const QString& path)
{
    if (path == recoveryCopyAnswered || !notepad::findRecoveryCopy(localPath(path)))
        return true;
    const QString question
        = QStringLiteral("A copy of %1 from a save that did not finish was found. Save over the file and remove the copy?")
              .arg(bareFileName(path));
    const auto answer = QMessageBox::question(
        this, DiceApplication::title(), question, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Save;
}

bool TForm1::writeUnlessChangedOnDisk(const QString& path, const std::string& bytes, bool mayAsk)
{
    // Nobody to ask (a log-off): a copy of an interrupted save is not removed, and another
    // program's changes are not overwritten.
    if (!(mayAsk ? mayReplaceRecoveryCopy(path) : !notepad::findRecoveryCopy(localPath(path))))
        return false;
    const DiskState expected = path == FileName ? fileOnDisk : DiskState();
    DiskState saved;
    try {
        saved = notepad::WriteNotepadFile(localPath(path), bytes, expected);
    } catch (const notepad::FileChangedOnDisk&) {
        if (!mayAsk)
            return false;
        // Asked here, the change is not told about again when the window comes to the front.
        toldAboutDisk = notepad::fileIdentity(localPath(path));
        QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
            QStringLiteral("%1 was changed by another program after it was opened. Save over those changes?")
                .arg(bareFileName(path)),
            QMessageBox::Save | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Save)
            return false;
        saved = notepad::WriteNotepadFile(localPath(path), bytes);
    }
    fileOnDisk = saved;
    toldAboutDisk.reset();
    recoveryCopyAnswered.clear();
    return true;
}

void TForm1::checkFileOnDisk()
{
    // Asked once the window is in front and nothing else is being asked.
    if (FileName.isEmpty() || QApplication::activeModalWidget())
        return;
    const DiskState now = notepad::fileIdentity(localPath(FileName));
    if (now == fileOnDisk || (toldAboutDisk && *toldAboutDisk == now))
        return;
    toldAboutDisk = now;
    const QString name = bareFileName(FileName);
    if (!now) {
        // The file no longer holds the notes: they count as unsaved, and Save writes them anew.
        Memo1->document()->setModified(true);
        QMessageBox::information(this, DiceApplication::title(),
            QStringLiteral("%1 was moved or deleted by another program. The notes are kept; Save writes them to it again.")
                .arg(name));
        return;
    }
    QMessageBox box(QMessageBox::Question, DiceApplication::title(),
        QStringLiteral("%1 was changed by another program. Reload it?").arg(name), QMessageBox::NoButton, this);
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep the notes"), QMessageBox::RejectRole);
    box.setDefaultButton(Memo1->document()->isModified() ? keep : reload);
    box.exec();
    if (box.clickedButton() == reload && mayDiscardNotes())
        openNotes(FileName, NotesSource::File);
}
