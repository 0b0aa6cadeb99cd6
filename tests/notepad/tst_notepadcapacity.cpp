// The notepad's one rule of capacity, for text that replaces it or goes in at a place: which
// limit an insertion passes, counted the way the notepad counts.
#include "notepad/NotepadCapacity.h"

#include <QTest>

using notepad::NotepadInsertion;

// Lets NotepadInsertion be a QTest data column, fetched with QFETCH below.
Q_DECLARE_METATYPE(NotepadInsertion)

namespace {

// Small limits, so that each case shows its edge: 20 characters, 3 lines, 6 in a line.
constexpr notepad::NotepadCapacity kSmall { 20, 3, 6 };

// A notepad holding "abc\nde" (6 characters, 2 lines) with the caret or a selection in it.
NotepadInsertion inAbcDe(std::int64_t before, std::int64_t after, std::int64_t removed = 0, std::int64_t breaks = 0)
{
    // Braced in field order: the notepad's 6 characters and 2 lines, then what a replaced
    // selection removes and the breaks among it, then the characters of the caret's line before
    // and after it, as the rows use them; e.g. inAbcDe(4, 0) with "fg" makes a line of 4 + 2 = 6,
    // at the limit.
    return { 6, 2, removed, breaks, before, after };
}

QString messageOf(QStringView text, const NotepadInsertion& where)
{
    try {
        // A refusal is a thrown exception whose what() is the message the row expects; no
        // exception reads as an empty string, an accepted insertion.
        notepad::checkCapacity(text, where, kSmall);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TestNotepadCapacity : public QObject {
    Q_OBJECT

private slots:
    void insertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NotepadInsertion>("where");
        QTest::addColumn<QString>("refusal");

        // Each message names the limit that was passed, with kSmall's numbers in it.
        const QString characters = QStringLiteral("Text exceeds memo capacity (at most 20 characters)");
        const QString lines = QStringLiteral("Text exceeds memo capacity (at most 3 lines)");
        const QString lineLength = QStringLiteral("Text exceeds memo capacity (at most 6 characters in a line)");

        QTest::newRow("into an empty notepad") << "abcdef\nghi" << NotepadInsertion {} << QString();
        QTest::newRow("a line at its longest") << "fg" << inAbcDe(4, 0) << QString();
        QTest::newRow("a line one too long") << "fgh" << inAbcDe(4, 0) << lineLength;
        QTest::newRow("the line after the caret counts") << "xyz" << inAbcDe(1, 2) << QString();
        QTest::newRow("the line after the caret, one too long") << "xyzw" << inAbcDe(1, 2) << lineLength;
        QTest::newRow("a break splits the line") << "xyzw\n" << inAbcDe(1, 2) << QString();
        QTest::newRow("an inner line too long") << "\n1234567\n" << NotepadInsertion {} << lineLength;
        QTest::newRow("a last line too long with what follows") << "\n12345" << inAbcDe(0, 3) << lineLength;
        QTest::newRow("lines at the limit") << "\n" << inAbcDe(3, 0) << QString();
        QTest::newRow("one line over") << "\n\n" << inAbcDe(3, 0) << lines;
        // "\r\n\r" is two breaks, not three: 2 lines plus 2 breaks make 4 lines, one over 3.
        QTest::newRow("CR LF is one break, a lone CR one too") << "\r\n\r" << inAbcDe(3, 0) << lines;
        QTest::newRow("the paragraph separator is a break") << QString(2, QChar::ParagraphSeparator)
                                                           << inAbcDe(3, 0) << lines;
        // The selection removed holds 1 character that is 1 break, so lines are 2 + 2 - 1 = 3 and
        // characters 6 - 1 + 2 = 7, both within the limits.
        QTest::newRow("a replaced break makes room") << "\n\n" << inAbcDe(3, 2, 1, 1) << QString();
        // 18 characters and 2 breaks counted one each make exactly 20, in 3 lines of 6.
        QTest::newRow("characters at the limit") << "123456\n123456\n123456" << NotepadInsertion {} << QString();
        // 6 + 15 = 21 passes the character limit, and the 15 in one line would pass the line limit
        // too; the row expects the character limit to be the one named.
        QTest::newRow("characters over the limit") << QString(15, 'x') << NotepadInsertion { 6, 1, 0, 0, 0, 0 }
                                                  << characters;
        // Replacing all 3 selected characters with 3 new ones leaves the count at 20.
        QTest::newRow("a replaced selection makes room")
            << "123" << NotepadInsertion { 20, 3, 3, 0, 0, 0 } << QString();
        // "1\r\n" adds 2 characters to 18, making 20: CR LF is counted once, else 21 would be
        // refused.
        QTest::newRow("CR LF counts as one character")
            << "1\r\n" << NotepadInsertion { 18, 1, 0, 0, 0, 0 } << QString();
    }
    void insertion()
    {
        QFETCH(QString, text);
        QFETCH(NotepadInsertion, where);
        QFETCH(QString, refusal);
        QCOMPARE(messageOf(text, where), refusal);
    }

    void notepadCapacityOpensWhatItSaves()
    {
        // The largest file the notepad's text can be saved as is one it opens again.
        const notepad::NotepadCapacity capacity = notepad::kNotepadCapacity;
        // Lower bounds only, so the limits may grow without changing the case.
        QVERIFY(capacity.characters >= 256 * 1024 * 1024);
        QVERIFY(capacity.lines >= 4 * 1024 * 1024);
        QVERIFY(capacity.lineLength >= 64 * 1024 * 1024);
        // The file tests rely on this: 1000 characters allow a file of 3003 bytes.
        QCOMPARE(notepad::maxFileBytes(capacity), 3 * capacity.characters + 3);
    }
};

QTEST_GUILESS_MAIN(TestNotepadCapacity)
#include "tst_notepadcapacity.moc"
