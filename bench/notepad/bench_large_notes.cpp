// Large texts in the notepad: how long they take to go in, to show, and whether the notepad
// stays responsive afterwards. Each text goes into the notepad's own editor, layout and
// document the way an opened file does (in steps, into a document already shown), then the
// view jumps to places all over the text and pages down, the width changes, and a character
// is typed at the end. The figure that matters is the longest of those pauses.
//
//     bench_large_notes [--capacity]
//
// --capacity adds texts at the notepad's capacity (kNotepadCapacity): minutes and gigabytes.
#include "notepad/LinePieces.h"
#include "notepad/NotepadCapacity.h"
#include "ui/notes/NotepadEdit.h"
#include "ui/notes/NotepadLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    qint64 characters;
    qint64 lineLength; // breaks not counted
};

std::vector<Case> cases(bool atCapacity)
{
    std::vector<Case> all {
        { "50 MB of 60-character lines", 50'000'000, 60 },
        { "50 MB in one line", 50'000'000, 50'000'000 },
        { "10 MB in one line", 10'000'000, 10'000'000 },
        { "4 Mi lines of 8 characters", 4 * 1024 * 1024 * 9 - 1, 8 },
    };
    if (atCapacity) {
        const notepad::NotepadCapacity limit = notepad::kNotepadCapacity;
        all.push_back({ "capacity: characters and lines", limit.characters, limit.characters / limit.lines - 1 });
        all.push_back({ "capacity: characters, longest lines", limit.characters, limit.lineLength });
    }
    return all;
}

// Rolls of two dice joined by "+", as a roll of many dice shows them: no break opportunity.
QString makeText(const Case& text)
{
    QString made;
    made.reserve(text.characters);
    qint64 inLine = 0;
    for (int die = 0; made.size() < text.characters; ++die) {
        if (inLine >= text.lineLength) {
            made += u'\n';
            inLine = 0;
            continue;
        }
        made += inLine % 2 ? u'+' : QChar(u'1' + die % 6);
        ++inLine;
    }
    return made;
}

qint64 peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

// The longest and the median of some pauses, in ms.
struct Pauses {
    std::vector<double> ms;
    template <typename Action>
    void time(Action action)
    {
        QElapsedTimer timer;
        timer.start();
        action();
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    double longest() const { return *std::max_element(ms.begin(), ms.end()); }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

int measure(int argc, char* argv[], const Case& measured)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NotepadEdit notes;
    // A text at the capacity leaves no room for the character typed at its end.
    constexpr std::int64_t Unlimited = std::numeric_limits<std::int64_t>::max();
    notes.setCapacity({ Unlimited, Unlimited, Unlimited });
    notes.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as the main window's notepad
    notes.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes.resize(600, 400);
    useNotepadLayout(notes);
    notes.show();
    QCoreApplication::processEvents();
    const QString text = makeText(measured);

    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QTextDocument> filled = newNotepadDocument(notes);
    QTextDocument* document = filled.get();
    document->setUndoRedoEnabled(false);
    showInNotepad(notes, std::move(filled));
    QTextCursor end(document);
    Pauses steps;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = notepad::fillStepEnd(text, from);
        steps.time([&] { notepad::insertNotepadText(end, QStringView(text).sliced(from, to - from)); });
        from = to;
    }
    document->setUndoRedoEnabled(true);
    const double filledMs = double(timer.nsecsElapsed()) / 1e6;
    notes.repaint();
    const double shownMs = double(timer.nsecsElapsed()) / 1e6;

    Pauses afterwards;
    QScrollBar* scroll = notes.verticalScrollBar();
    for (int jump = 0; jump <= 40; ++jump)
        afterwards.time([&] { scroll->setValue(int(qint64(scroll->maximum()) * ((jump * 17) % 41) / 40)); notes.repaint(); });
    scroll->setValue(0);
    for (int page = 0; page < 40; ++page)
        afterwards.time([&] { QTest::keyClick(&notes, Qt::Key_PageDown); notes.repaint(); });
    afterwards.time([&] { notes.resize(640, 400); notes.repaint(); });
    afterwards.time([&] {
        notes.moveCursor(QTextCursor::End);
        QTest::keyClick(&notes, Qt::Key_X);
        notes.repaint();
    });

    std::printf("%-38s %9lld %8d %8.0f %8.0f %10.0f %10.1f %10.1f %8lld\n", measured.name,
        static_cast<long long>(text.size()), document->blockCount(), steps.longest(), filledMs, shownMs,
        afterwards.median(), afterwards.longest(), static_cast<long long>(peakMemoryMiB()));
    return 0;
}

} // namespace

// Each text in a process of its own, so that each peak memory is its own.
int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--case")
        return measure(argc, argv, cases(true).at(std::stoul(argv[2])));
    const bool atCapacity = argc == 2 && std::string(argv[1]) == "--capacity";

    std::printf("Into the notepad in steps as a file goes in; afterwards: 41 jumps, 40 pages down,\n"
                "a width change and a key typed at the end, each until painted. Times in ms.\n\n");
    std::printf("%-38s %9s %8s %8s %8s %10s %10s %10s %8s\n", "text", "chars", "blocks", "step max", "filled",
        "1st paint", "after med", "after max", "peak MiB");
    std::fflush(stdout);
    const std::vector<Case> all = cases(atCapacity);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string command = "'" + std::string(argv[0]) + "' --case " + std::to_string(i);
        if (std::system(command.c_str()) != 0)
            return 1;
    }
    return 0;
}
