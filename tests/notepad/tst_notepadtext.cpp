// The notepad's characters: which bytes read as UTF-8 and which as Windows-1252, line breaks
// between the file and the notepad, and that an unchanged text saves back byte for byte.
#include "notepad/NotepadText.h"

#include <QTest>

using notepad::Encoding;

// Lets Encoding serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(Encoding)

namespace {

// Source literals with non-ASCII text are written as UTF-8, and this turns them into QString.
QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}
QString u16(const char16_t* text)
{
    return QStringView(text).toString();
}

// Copies by length, so zero bytes inside the data survive into the std::string that
// decodeNotepadFile takes.
std::string toStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), bytes.size());
}

// Bytes 0 to 255 apart from CR and LF, in lines of sixteen: each byte value as a file holds it.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value) {
        if (value != '\r' && value != '\n')
            bytes.append(static_cast<char>(value));
        if (value % 16 == 0)
            bytes.append("\r\n");
    }
    return bytes;
}

} // namespace

class TestNotepadText : public QObject {
    Q_OBJECT

private slots:
    void decodesFileBytes_data();
    void decodesFileBytes();
    void unchangedTextSavesBackAsItWas_data();
    void unchangedTextSavesBackAsItWas();
    void encodesNotepadText_data();
    void encodesNotepadText();
};

void TestNotepadText::decodesFileBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");

    // With no bytes to judge, decoding picks UTF-8.
    QTest::newRow("empty file is UTF-8") << QByteArray() << QString() << Encoding::Utf8;
    QTest::newRow("CR LF becomes a notepad break")
        << QByteArray("a\r\n\r\nb\r\n") << QString("a\n\nb\n") << Encoding::Utf8;
    QTest::newRow("lone CR is a break too") << QByteArray("a\rb") << QString("a\nb") << Encoding::Utf8;
    QTest::newRow("valid UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x8e\xb2")
                                 << fromUtf8("Grüße € 🎲") << Encoding::Utf8;
    QTest::newRow("byte-order mark kept as a character")
        << QByteArray("\xef\xbb\xbf\x61") << u16(u"\uFEFFa") << Encoding::Utf8;
    QTest::newRow("no-break space stays one")
        << QByteArray("a\xc2\xa0z") << u16(u"a\u00A0z") << Encoding::Utf8;
    // One byte that is invalid as UTF-8 sends the whole file to Windows-1252, not just that byte.
    QTest::newRow("Latin bytes read as Windows-1252")
        << QByteArray("caf\xe9 \x80 \x85 \x9f") << fromUtf8("café € … Ÿ") << Encoding::Windows1252;
    QTest::newRow("undefined bytes keep their number")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << u16(u"\u0081\u008D\u008F\u0090\u009D")
        << Encoding::Windows1252;
    // A multi-byte sequence cut off by the end of the file counts as invalid. The file falls back
    // to Windows-1252 and each byte becomes one character.
    QTest::newRow("UTF-8 cut off at the end")
        << QByteArray("ab\xc3") << u16(u"ab\u00C3") << Encoding::Windows1252;
    QTest::newRow("surrogate encoded as UTF-8")
        << QByteArray("\xed\xa0\x80") << u16(u"\u00ED\u00A0\u20AC") << Encoding::Windows1252;
    // Large texts are decoded in pieces of 64 KiB: characters and breaks across the seam.
    const QByteArray seam(64 * 1024 - 1, 'a');
    // 64 KiB − 1 ASCII bytes puts the first byte of the three-byte character last in the first
    // piece. Decoding must still join it into one character.
    QTest::newRow("UTF-8 character across the 64 KiB seam")
        << seam + "\xe2\x82\xac" << QString::fromLatin1(seam) + u16(u"\u20AC") << Encoding::Utf8;
    // The CR is the last byte of the first piece and the LF the first of the next, yet they must
    // give one break, not two.
    QTest::newRow("CR LF across the seam")
        << seam + "\r\nb" << QString::fromLatin1(seam + "\nb") << Encoding::Utf8;
    // One invalid byte in the first piece, or only after two pieces of valid ASCII, still makes
    // the whole file Windows-1252. The choice covers every piece.
    QTest::newRow("invalid byte far before the end")
        << "\xff" + seam + seam << u16(u"\u00FF") + QString::fromLatin1(seam + seam) << Encoding::Windows1252;
    QTest::newRow("invalid byte far after the start")
        << seam + seam + "\x80" << QString::fromLatin1(seam + seam) + u16(u"\u20AC") << Encoding::Windows1252;
    QTest::newRow("overlong encoding")
        << QByteArray("\xc0\xaf") << u16(u"\u00C0\u00AF") << Encoding::Windows1252;
}

void TestNotepadText::decodesFileBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);

    const notepad::NotepadText decoded = notepad::decodeNotepadFile(toStd(bytes));
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.format.encoding, encoding);
}

void TestNotepadText::unchangedTextSavesBackAsItWas_data()
{
    // Bytes as ReadNotepadFile hands them out: breaks already CR LF.
    QTest::addColumn<QByteArray>("bytes");
    // Each row's bytes must decode to the given encoding and encode back to exactly the same
    // bytes.
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("empty") << QByteArray() << Encoding::Utf8;
    QTest::newRow("only breaks") << QByteArray("\r\n\r\n") << Encoding::Utf8;
    // Includes byte 0 and the bytes undefined in Windows-1252, which must come back as the same
    // byte values.
    QTest::newRow("every byte value in Windows-1252") << everyByteValue() << Encoding::Windows1252;
    QTest::newRow("UTF-8 with byte-order mark and final break")
        << QByteArray("\xef\xbb\xbfW\xc3\xbcrfel \xe2\x9a\x80\r\nzwei\r\n") << Encoding::Utf8;
    QTest::newRow("UTF-8 without final break")
        << QByteArray("3+5+[1]+6 = 14\r\n\xc2\xbd\xc2\xa0\x64\x36") << Encoding::Utf8;
    // Reads every byte as Latin-1 first, so each code point below 256 except CR and LF appears
    // once, written as UTF-8.
    QTest::newRow("every character below 256 in UTF-8") << QString::fromLatin1(everyByteValue()).toUtf8()
                                                        << Encoding::Utf8;
    QTest::newRow("line and paragraph separators in UTF-8")
        << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\r\n\xe2\x80\xa9") << Encoding::Utf8;
    // The length is given because the data holds zero bytes. Without it the QByteArray would end
    // at the first zero.
    QTest::newRow("UTF-16 little-endian with its mark")
        << QByteArray("\xff\xfe" "a\0\r\0\n\0\x20\x26\x29\x20\0\0", 14) << Encoding::Utf16LittleEndian;
    // Only the first mark marks the encoding. The second stays a character in the text, so it is
    // written back too.
    QTest::newRow("UTF-16 big-endian with its mark, and a second mark")
        << QByteArray("\xfe\xff\xfe\xff\0a\0\r\0\n\xd8\x3c\xdf\xb2", 14) << Encoding::Utf16BigEndian;
}

void TestNotepadText::unchangedTextSavesBackAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);

    const notepad::NotepadText decoded = notepad::decodeNotepadFile(toStd(bytes));
    QCOMPARE(decoded.format.encoding, encoding);
    // Decoding turns every file break into a single LF, so no CR may remain.
    QVERIFY(!decoded.text.contains(u'\r'));
    // The editor takes every U+2029 for a break: none may reach it from the file.
    QVERIFY(!decoded.text.contains(QChar::ParagraphSeparator));
    // encodeNotepadText returns no value when the text has a character the format's encoding
    // cannot hold.
    const std::optional<std::string> saved = notepad::encodeNotepadText(decoded.text, decoded.format);
    QVERIFY(saved);
    QCOMPARE(QByteArray::fromStdString(*saved), bytes);
}

void TestNotepadText::encodesNotepadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("encodable");

    const auto utf8 = Encoding::Utf8;
    const auto cp1252 = Encoding::Windows1252;
    QTest::newRow("empty text, empty file") << QString() << utf8 << QByteArray() << true;
    QTest::newRow("lines joined by CR LF, none added") << QString("a\nb") << utf8 << QByteArray("a\r\nb") << true;
    QTest::newRow("final break written once") << QString("a\n") << utf8 << QByteArray("a\r\n") << true;
    // The editor's paragraph separator is written as a file break, CR LF.
    QTest::newRow("editor paragraph separator") << u16(u"a\u2029b") << utf8 << QByteArray("a\r\nb") << true;
    QTest::newRow("line separator is a character")
        << u16(u"a\u2028b") << utf8 << QByteArray("a\xe2\x80\xa8" "b") << true;
    // A CR LF already in the text stays one break rather than becoming CR CR LF.
    QTest::newRow("CR LF stays one break") << QString("a\r\nb") << utf8 << QByteArray("a\r\nb") << true;
    QTest::newRow("lone CR written as CR LF") << QString("a\rb") << utf8 << QByteArray("a\r\nb") << true;
    // The length 3 keeps the zero character, which Windows-1252 writes as byte 0.
    QTest::newRow("zero character kept") << QStringView(u"a\u0000b", 3).toString() << cp1252 << QByteArray("a\0b", 3) << true;
    QTest::newRow("UTF-8 text stays UTF-8") << fromUtf8("café") << utf8 << QByteArray("caf\xc3\xa9") << true;
    QTest::newRow("Windows-1252 text stays Windows-1252")
        << fromUtf8("café €\n") << cp1252 << QByteArray("caf\xe9 \x80\r\n") << true;
    // Encoding adds the byte-order mark in front, even though the text has none.
    QTest::newRow("UTF-16 gets its mark back")
        << QString("a\nb") << Encoding::Utf16BigEndian << QByteArray("\xfe\xff\0a\0\r\0\n\0b", 10) << true;
    // The arrow has no Windows-1252 byte, so the whole text fails to encode. The empty expected
    // bytes go unused.
    QTest::newRow("Windows-1252 text gaining an arrow") << fromUtf8("café → €") << cp1252 << QByteArray() << false;
    QTest::newRow("U+0080 has no byte in Windows-1252") << u16(u"x\u0080") << cp1252 << QByteArray() << false;
}

void TestNotepadText::encodesNotepadText()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, encodable);

    const std::optional<std::string> saved = notepad::encodeNotepadText(text, { encoding, 0 });
    QCOMPARE(saved.has_value(), encodable);
    // Bytes are compared only when encoding succeeded.
    if (saved)
        QCOMPARE(QByteArray::fromStdString(*saved), bytes);
}

// Nothing here creates widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestNotepadText)
#include "tst_notepadtext.moc"
