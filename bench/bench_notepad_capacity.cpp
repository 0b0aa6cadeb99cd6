// How long a file at the notepad's capacity takes to open: read, decode, put into a
// QPlainTextEdit and paint it. The capacity (kNotepadCapacity) bounds the characters, the
// lines and the longest line; the last rows show what a file beyond each would cost.
#include "notepad/NotepadFile.h"
#include "notepad/NotepadText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

// size bytes in lines of lineBytes bytes each, CR LF included.
QByteArray makeFile(qint64 size, qint64 lineBytes)
{
    QByteArray line(lineBytes - 2, 'x');
    for (qsizetype i = 5; i < line.size(); i += 6)
        line[i] = ' ';
    line += "\r\n";
    QByteArray file;
    file.reserve(size);
    while (file.size() + line.size() <= size)
        file += line;
    return file;
}

struct Case {
    const char* name;
    qint64 size;
    qint64 lineBytes;
};

std::vector<Case> cases()
{
    const qint64 bytes = notepad::kNotepadCapacity.characters;
    const qint64 lines = notepad::kNotepadCapacity.lines;
    const qint64 longest = notepad::kNotepadCapacity.lineLength;
    return {
        { "size and line limits", bytes, bytes / lines },
        { "size limit, lines of 1000 bytes", bytes, 1000 },
        { "size and line-length limits", bytes, longest + 2 },
        { "line limit, empty lines", lines * 2, 2 },
        { "refused: size limit, twice the lines", bytes, bytes / lines / 2 },
        { "refused: size limit, lines twice as long", bytes, longest * 2 + 2 },
    };
}

int measure(int argc, char* argv[], const Case& measured)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath("notes.txt");
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(makeFile(measured.size, measured.lineBytes)) < 0)
        return 1;
    file.close();

    QPlainTextEdit notepad;
    notepad.resize(600, 400);
    notepad.show();
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    const notepad::NotepadCapacity unlimited { std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() };
    const std::string bytes = notepad::ReadNotepadFile(QFile::encodeName(path).toStdString(), unlimited);
    const notepad::NotepadText text = notepad::decodeNotepadFile(bytes);
    const qint64 decoded = timer.elapsed();
    notepad.setPlainText(text.text);
    notepad.repaint();
    app.processEvents();
    const qint64 shown = timer.elapsed();
    // Processor time as well: the machine may be busy with other work, and this is what the
    // wall-clock time comes to when it is not.
    const double cpu = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    std::printf(
        "%-40s %5.1f MiB %7d lines: read+decode %4lld ms, shown after %5lld ms (processor %5.0f ms)\n",
        measured.name, measured.size / 1048576.0, notepad.blockCount(), static_cast<long long>(decoded),
        static_cast<long long>(shown), cpu);
    return 0;
}

} // namespace

// Each case runs in a process of its own, as the program's first open of a file would.
int main(int argc, char* argv[])
{
    const std::vector<Case> all = cases();
    if (argc == 2)
        return measure(argc, argv, all.at(std::stoul(argv[1])));

    const notepad::NotepadCapacity capacity = notepad::kNotepadCapacity;
    std::printf("Capacity: %lld characters, %lld lines, %lld characters in a line\n",
        static_cast<long long>(capacity.characters), static_cast<long long>(capacity.lines),
        static_cast<long long>(capacity.lineLength));
    std::fflush(stdout);
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string command = "'";
        command += argv[0];
        command += "' ";
        command += std::to_string(i);
        if (std::system(command.c_str()) != 0)
            return 1;
    }
    return 0;
}
