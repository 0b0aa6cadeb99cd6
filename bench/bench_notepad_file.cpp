// Opening a 50 MB notepad file (read, line breaks, characters) against `cat file > /dev/null`
// on the same file in the same run. Target: at least a quarter of cat's speed.
//
// 50 MB is more than the notepad takes (kNotepadCapacity), so the reading goes through the
// ReadNotepadFile overload with the limits raised: the same code, only the checks at its end
// let the text through.
#include "notepad/NotepadFile.h"
#include "notepad/NotepadText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr qsizetype kFileSize = 50'000'000;
constexpr int kRuns = 5;

// Dice log lines of 20 to 70 bytes; every seventh line carries a non-ASCII character.
QByteArray makeText(const char* lineBreak, const char* special)
{
    QByteArray text;
    text.reserve(kFileSize + 100);
    for (int line = 0; text.size() < kFileSize; ++line) {
        text += "7x { 4d6 -low } 3+5+[1]+6 = 14";
        text += QByteArray(line % 41, 'a' + line % 26);
        if (line % 7 == 0)
            text += special;
        text += lineBreak;
    }
    text.truncate(kFileSize);
    return text;
}

struct Timing {
    double best;
    double median;
};

Timing time(const std::function<void()>& run)
{
    std::vector<double> seconds;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return { seconds.front(), seconds[seconds.size() / 2] };
}

void report(const char* what, Timing timing)
{
    std::printf("  %-26s best %6.1f ms (%5.0f MB/s), median %6.1f ms\n", what, timing.best * 1e3,
        kFileSize / timing.best / 1e6, timing.median * 1e3);
}

void measure(const QString& path, const char* name)
{
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string catCommand = "cat '" + file + "' > /dev/null";
    const notepad::NotepadCapacity unlimited { std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() };
    const std::string bytes = notepad::ReadNotepadFile(file, unlimited);
    std::printf(
        "%s: %lld characters\n", name, static_cast<long long>(notepad::decodeNotepadFile(bytes).text.size()));

    const Timing cat = time([&] {
        if (std::system(catCommand.c_str()) != 0)
            std::abort();
    });
    report("cat > /dev/null", cat);
    report("ReadNotepadFile", time([&] { notepad::ReadNotepadFile(file, unlimited); }));
    report("decodeNotepadFile", time([&] { notepad::decodeNotepadFile(bytes); }));
    const Timing open = time([&] { notepad::decodeNotepadFile(notepad::ReadNotepadFile(file, unlimited)); });
    report("ReadNotepadFile + decode", open);
    std::printf("  speed against cat: %.2f best, %.2f median (target 0.25)\n", cat.best / open.best,
        cat.median / open.median);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const struct {
        const char* name;
        const char* lineBreak;
        const char* special;
    } kinds[] = {
        { "UTF-8, CR LF breaks", "\r\n", "\xe2\x82\xac" },
        { "UTF-8, LF breaks (every break rewritten)", "\n", "\xc3\xa9" },
        { "Windows-1252, CR LF breaks", "\r\n", "\xe9\x80" },
    };
    std::printf("Opening a %lld-byte file, %d runs each\n", static_cast<long long>(kFileSize), kRuns);
    for (const auto& kind : kinds) {
        const QString path = folder.filePath("notes.txt");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(makeText(kind.lineBreak, kind.special)) != kFileSize)
            return 1;
        file.close();
        measure(path, kind.name);
    }
    return 0;
}
