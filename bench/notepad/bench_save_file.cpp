// What keeping a save safe costs: a notes file of 10 and 100 MB saved with one name (a
// complete copy renamed over it, then the folder flushed) and with a second hard link (the old
// bytes copied aside and flushed first, then written over in place); and opening a 700 MiB
// file that the notepad refuses: how long until the refusal, and how much memory it took.
//
// Each save is timed whole, flushes included, as the median of five; the file is made anew
// before each.
#include "notepad/NotepadFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRuns = 5;

std::string notes(const char* name, std::size_t size)
{
    std::string text;
    text.reserve(size + 64);
    for (int line = 0; text.size() < size; ++line)
        text += name + std::to_string(line) + ": 7x { 4d6 -low } 3+5+[1]+6 = 14\r\n";
    text.resize(size);
    return text;
}

bool createFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush();
}

double medianSaveMs(const QString& folder, std::size_t size, bool hardLink)
{
    const QString path = folder + "/notes.txt";
    const QString otherName = folder + "/other-name.txt";
    const std::string oldNotes = notes("old", size);
    const std::string newNotes = notes("new", size);
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(otherName);
        if (!createFile(path, oldNotes))
            return -1;
        if (hardLink && ::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) != 0)
            return -1;
        ::sync(); // the old file's own writing is not the save's
        QElapsedTimer timer;
        timer.start();
        notepad::WriteNotepadFile(QFile::encodeName(path).toStdString(), newNotes);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

long maxRssKb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Opens the file in a child, so that the peak memory measured is the open's alone.
void measureRefusedOpen(const QString& path)
{
    std::fflush(stdout); // else the child prints what is buffered again
    const pid_t child = ::fork();
    if (child == 0) {
        const long before = maxRssKb();
        QElapsedTimer timer;
        timer.start();
        std::string message = "opened";
        try {
            notepad::ReadNotepadFile(QFile::encodeName(path).toStdString());
        } catch (const std::exception& refused) {
            message = refused.what();
        }
        std::printf("Opening a 700 MiB file: %.0f ms, peak memory +%ld KiB\n  %s\n", timer.nsecsElapsed() / 1e6,
            maxRssKb() - before, message.c_str());
        std::fflush(stdout);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // The recovery copies' index goes with the files, not into the user's state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath("state")));
    std::printf("Saving notes over a file of the same size, median of %d\n", kRuns);
    for (const std::size_t mb : { 10, 100 }) {
        const double oneName = medianSaveMs(folder.path(), mb * 1000 * 1000, false);
        const double linked = medianSaveMs(folder.path(), mb * 1000 * 1000, true);
        std::printf("  %3zu MB: one name %7.1f ms, hard link %7.1f ms\n", mb, oneName, linked);
    }

    const QString large = folder.filePath("large.txt");
    const std::string chunk = notes("line", 64 * 1024 * 1024);
    QFile file(large);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (qint64 written = 0; written < 700LL * 1024 * 1024; written += qint64(chunk.size()))
        file.write(chunk.data(), qint64(chunk.size()));
    file.close();
    measureRefusedOpen(large);
    return 0;
}
