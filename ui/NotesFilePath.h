// The notepad's file path in its two forms: as the dialogs and the title show it, and as the
// file system takes it.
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
