// Lines longer than a piece are held in several blocks; the text read out must be the text
// put in, whatever is inserted, deleted or undone across the joins.
#include "notepad/LinePieces.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using notepad::kLinePiece;

namespace {

// The text as the notepad reads it back: every break a "\n".
QString withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(QChar::ParagraphSeparator, u'\n');
}

// Checks what every block of document must be: no longer than a piece (the block the text went
// into may also keep what it held), never starting inside a surrogate pair, and a piece only
// after a block of its line.
void checkBlocks(const QTextDocument& document, qsizetype allowedExtra = 0)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QVERIFY2(text.size() <= kLinePiece + allowedExtra, qPrintable(QString::number(text.size())));
        QVERIFY(text.isEmpty() || !text.front().isLowSurrogate());
        if (notepad::continuesLine(block))
            QVERIFY(block.previous().isValid());
    }
}

qsizetype piecesAfterFirst(const QTextDocument& document)
{
    return notepad::pieceBreaks(document, 0, document.characterCount() - 1);
}

QTextCursor cursorAt(QTextDocument& document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    return cursor;
}

} // namespace

class TestLinePieces : public QObject {
    Q_OBJECT

private slots:
    void insertedTextReadsBack_data()
    {
        QTest::addColumn<QString>("before"); // the document's text; the insertion goes at "|"
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("pieceBreaks");

        const QString unbreakable = QString(kLinePiece * 3 + kLinePiece / 2, u'6');
        QTest::newRow("short lines stay one block each") << "|" << "a\nb\r\nc\rd\u2029e" << 0;
        QTest::newRow("a line without break opportunities, cut where the room ends")
            << "|" << unbreakable << 3;
        QTest::newRow("a line of words, cut after a space")
            << "|" << QStringLiteral("word ").repeated(kLinePiece / 2) << 2;
        QTest::newRow("long lines between short ones, CR LF breaks")
            << "|" << QStringLiteral("a\r\n") + unbreakable + QStringLiteral("\r\nb\r\n") + unbreakable << 6;
        QTest::newRow("surrogate pairs across the cut")
            << "|" << QString(kLinePiece - 1, u'x') + QStringLiteral("\U0001F3B2").repeated(kLinePiece) << 2;
        QTest::newRow("into the middle of a line, the rest goes after")
            << "head | tail\nnext" << unbreakable + QStringLiteral("\nnew line") << 3;
        QTest::newRow("a line that fills the block it goes into")
            << QString(kLinePiece - 3, u'x') + QStringLiteral("|") << QStringLiteral("abcdef") << 1;
    }
    void insertedTextReadsBack()
    {
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(int, pieceBreaks);
        const qsizetype at = before.indexOf(u'|');
        before.remove(at, 1);

        QTextDocument document;
        document.setPlainText(before);
        QTextCursor cursor = cursorAt(document, int(at));
        notepad::insertNotepadText(cursor, inserted);

        const QString expected = before.left(at) + withLineFeeds(inserted) + before.mid(at);
        QCOMPARE(notepad::notepadText(document), expected);
        QCOMPARE(piecesAfterFirst(document), pieceBreaks);
        checkBlocks(document, before.size());
        QCOMPARE(cursor.position(), int(at + withLineFeeds(inserted).size() + pieceBreaks));
        if (inserted.startsWith(u"word "))
            QVERIFY(document.begin().text().endsWith(u' '));

        document.undo();
        QCOMPARE(notepad::notepadText(document), before);
    }

    // A file goes into the notepad in steps that cut its lines anywhere.
    void textInStepsIsCutAsAWhole()
    {
        const QString text = QString(kLinePiece * 5 + 7, u'+') + QStringLiteral("\nend");
        QTextDocument document;
        QTextCursor end(&document);
        for (qsizetype from = 0; from < text.size(); from += 10'000)
            notepad::insertNotepadText(end, QStringView(text).mid(from, 10'000));
        QCOMPARE(notepad::notepadText(document), text);
        QCOMPARE(piecesAfterFirst(document), 5);
        checkBlocks(document);
    }

    void editsAcrossJoinsKeepTheLines()
    {
        const QString line = QString(kLinePiece, u'a') + QString(kLinePiece, u'b') + QString(10, u'c');
        QTextDocument document;
        QTextCursor cursor(&document);
        notepad::insertNotepadText(cursor, QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        QCOMPARE(piecesAfterFirst(document), 2);
        const int lineStart = 6;
        const QTextBlock secondPiece = document.findBlock(lineStart + kLinePiece + 1);
        QVERIFY(notepad::continuesLine(secondPiece));

        // A break typed inside a piece starts a line: what follows is no piece of the line before.
        QTextCursor enter = cursorAt(document, secondPiece.position() + 5);
        notepad::insertNotepadText(enter, u"\n");
        QVERIFY(!notepad::continuesLine(enter.block()));
        QString expected = QStringLiteral("first\n") + line.left(kLinePiece + 5) + u'\n' + line.mid(kLinePiece + 5)
            + QStringLiteral("\nlast");
        QCOMPARE(notepad::notepadText(document), expected);

        // A selection across a join reads as the line's characters, and deleting it joins them.
        QTextCursor selection = cursorAt(document, secondPiece.position() - 3); // two a's and the join
        selection.setPosition(secondPiece.position() + 2, QTextCursor::KeepAnchor);
        QCOMPARE(notepad::notepadText(selection), QStringLiteral("aabb"));
        QCOMPARE(notepad::pieceBreaks(document, selection.selectionStart(), selection.selectionEnd()), 1);
        selection.removeSelectedText();
        expected.remove(lineStart + kLinePiece - 2, 4);
        QCOMPARE(notepad::notepadText(document), expected);

        document.undo();
        document.undo();
        QCOMPARE(notepad::notepadText(document), QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        QCOMPARE(piecesAfterFirst(document), 2);
    }
};

QTEST_MAIN(TestLinePieces)
#include "tst_linepieces.moc"
