// Printing layout speed, and how many width measurements each printed character costs with
// the fitting search against the plain one-character-less-at-a-time rule.
//
// The fake surface measures a run by adding up fixed character widths (narrow 5, wide 15,
// the rest 10) on a page 80 average characters wide, so a measurement costs time in
// proportion to the run's length, as a real printer's does. The last benchmark prints
// through a real QPrinter into a PDF file.
#include "notepad/print/QPrinterSurface.h"
#include "notepad/print/PrinterTextStream.h"
#include "tests/notepad/FakePrintSurface.h"
#include "tests/notepad/OneByOneFitting.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using notepad::PrinterTextStream;

namespace {

int proportionalWidth(QChar c)
{
    switch (c.unicode()) {
    case u'i':
    case u'l':
    case u'j':
    case u't':
    case u'1':
    case u' ':
    case u'.':
    case u',':
        return 5;
    case u'm':
    case u'w':
    case u'M':
    case u'W':
        return 15;
    default:
        return 10;
    }
}

// lineCount lines of words, lengths drawn evenly from 0 to maxLength; about one line in
// eight starts with a tab.
QStringList notepadLines(int lineCount, int minLength, int maxLength)
{
    static const QStringList words { "the", "roll", "of", "4d6", "-low", "=", "14", "Strength", "goblin",
        "initiative", "mwm", "hit", "points", "1d20", "+3", "saving", "throw" };
    QRandomGenerator random(42);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        const int length = random.bounded(minLength, maxLength + 1);
        QString line = random.bounded(8) == 0 ? "\t" : "";
        while (line.size() < length)
            line += words[random.bounded(words.size())] + u' ';
        line.truncate(length);
        lines << line;
    }
    return lines;
}

void layout(benchmark::State& state, const QStringList& lines, PrinterTextStream::Fitting fitting)
{
    FakePrintSurface surface;
    surface.widthOf = proportionalWidth;
    surface.page = { 800, 1100 };
    surface.recording = false;
    for (auto _ : state) {
        PrinterTextStream stream(surface, fitting);
        stream.open();
        for (const QString& line : lines) {
            stream.write(line);
            stream.write(u"\r\n");
        }
        stream.close();
    }
    state.counters["measurements_per_char"] = double(surface.measurements) / double(surface.drawnCharacters);
    state.counters["pages"] = double(surface.pages);
}

void BM_Notepad10000Lines(benchmark::State& state)
{
    // Displayed lines up to half again the page width: about a third of them wrap.
    static const QStringList lines = notepadLines(10000, 0, 120);
    layout(state, lines, state.range(0) ? PrinterTextStream::Fitting(nullptr) : longestFittingOneByOne);
}
BENCHMARK(BM_Notepad10000Lines)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Line4096Characters(benchmark::State& state)
{
    // The longest displayed line printed, filling some 50 printed lines. One is enough: the
    // plain rule takes seconds over it.
    static const QStringList lines = notepadLines(1, 4096, 4096);
    layout(state, lines, state.range(0) ? PrinterTextStream::Fitting(nullptr) : longestFittingOneByOne);
}
BENCHMARK(BM_Line4096Characters)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Notepad10000LinesToPdf(benchmark::State& state)
{
    static const QStringList lines = notepadLines(10000, 0, 120);
    QTemporaryDir folder;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("notepad.pdf"));
        notepad::QPrinterSurface surface(printer);
        notepad::printLines(surface, QFont("DejaVu Sans", 10), QColor(Qt::black), lines);
    }
}
BENCHMARK(BM_Notepad10000LinesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the real printer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
