// The notepad's file path in its two forms, as the dialogs and the title show it and as the
// file system takes it, and the names the window gives the notes.
#pragma once

#include "notepad/NotepadFile.h"

#include <QFile>
#include <QString>

#include <string>

inline std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The file's name without its folder, as the title and the questions name it.
inline QString bareFileName(const QString& path)
{
    return QFile::decodeName(QByteArray::fromStdString(notepad::BareFileName(localPath(path))));
}

// The main window's title while the notes have no file.
inline const QString MainWindowTitle = QStringLiteral("Orm's Dice Roller");

// The notes as the title names them: their file's bare name, or the window's own title.
inline QString notesName(const QString& fileName)
{
    return fileName.isEmpty() ? MainWindowTitle : bareFileName(fileName);
}
