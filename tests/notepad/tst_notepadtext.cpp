// The notepad's characters: which bytes read as UTF-8 and which as Windows-1252, line breaks
// between the file and the notepad, and that an unchanged text saves back byte for byte.
#include "notepad/NotepadText.h"

#include <QTest>

using notepad::Encoding;

Q_DECLARE_METATYPE(Encoding)

namespace {

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}
QString u16(const char16_t* text)
{
    return QStringView(text).toString();
}

std::string toStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), bytes.size());
}

// Bytes 1 to 255 apart from CR and LF, in lines of sixteen: each byte value as a file holds it.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 1; value < 256; ++value) {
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
    QTest::newRow("Latin bytes read as Windows-1252")
        << QByteArray("caf\xe9 \x80 \x85 \x9f") << fromUtf8("café € … Ÿ") << Encoding::Windows1252;
    QTest::newRow("undefined bytes keep their number")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << u16(u"\u0081\u008D\u008F\u0090\u009D")
        << Encoding::Windows1252;
    QTest::newRow("UTF-8 cut off at the end")
        << QByteArray("ab\xc3") << u16(u"ab\u00C3") << Encoding::Windows1252;
    QTest::newRow("surrogate encoded as UTF-8")
        << QByteArray("\xed\xa0\x80") << u16(u"\u00ED\u00A0\u20AC") << Encoding::Windows1252;
    // Large texts are decoded in pieces of 64 KiB: characters and breaks across the seam.
    const QByteArray seam(64 * 1024 - 1, 'a');
    QTest::newRow("UTF-8 character across the 64 KiB seam")
        << seam + "\xe2\x82\xac" << QString::fromLatin1(seam) + u16(u"\u20AC") << Encoding::Utf8;
    QTest::newRow("CR LF across the seam")
        << seam + "\r\nb" << QString::fromLatin1(seam + "\nb") << Encoding::Utf8;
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
    QCOMPARE(decoded.encoding, encoding);
}

void TestNotepadText::unchangedTextSavesBackAsItWas_data()
{
    // Bytes as ReadNotepadFile hands them out: breaks already CR LF, no zero byte.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("empty") << QByteArray() << Encoding::Utf8;
    QTest::newRow("only breaks") << QByteArray("\r\n\r\n") << Encoding::Utf8;
    QTest::newRow("every byte value in Windows-1252") << everyByteValue() << Encoding::Windows1252;
    QTest::newRow("UTF-8 with byte-order mark and final break")
        << QByteArray("\xef\xbb\xbfW\xc3\xbcrfel \xe2\x9a\x80\r\nzwei\r\n") << Encoding::Utf8;
    QTest::newRow("UTF-8 without final break")
        << QByteArray("3+5+[1]+6 = 14\r\n\xc2\xbd\xc2\xa0\x64\x36") << Encoding::Utf8;
}

void TestNotepadText::unchangedTextSavesBackAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);

    notepad::NotepadText decoded = notepad::decodeNotepadFile(toStd(bytes));
    QCOMPARE(decoded.encoding, encoding);
    QVERIFY(!decoded.text.contains(u'\r'));
    const std::string saved = notepad::encodeNotepadText(decoded.text, decoded.encoding);
    QCOMPARE(QByteArray::fromStdString(saved), bytes);
    QCOMPARE(decoded.encoding, encoding);
}

void TestNotepadText::encodesNotepadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("savedAs");

    const auto utf8 = Encoding::Utf8;
    const auto cp1252 = Encoding::Windows1252;
    QTest::newRow("empty text, empty file") << QString() << utf8 << QByteArray() << utf8;
    QTest::newRow("lines joined by CR LF, none added")
        << QString("a\nb") << utf8 << QByteArray("a\r\nb") << utf8;
    QTest::newRow("final break written once") << QString("a\n") << utf8 << QByteArray("a\r\n") << utf8;
    QTest::newRow("editor paragraph separator") << u16(u"a\u2029b") << utf8 << QByteArray("a\r\nb") << utf8;
    QTest::newRow("editor line separator") << u16(u"a\u2028b") << utf8 << QByteArray("a\r\nb") << utf8;
    QTest::newRow("CR LF stays one break") << QString("a\r\nb") << utf8 << QByteArray("a\r\nb") << utf8;
    QTest::newRow("lone CR written as CR LF") << QString("a\rb") << utf8 << QByteArray("a\r\nb") << utf8;
    QTest::newRow("UTF-8 text stays UTF-8") << fromUtf8("café") << utf8 << QByteArray("caf\xc3\xa9") << utf8;
    QTest::newRow("Windows-1252 text stays Windows-1252")
        << fromUtf8("café €\n") << cp1252 << QByteArray("caf\xe9 \x80\r\n") << cp1252;
    QTest::newRow("Windows-1252 text gaining an arrow saves as UTF-8")
        << fromUtf8("café → €") << cp1252 << QByteArray("caf\xc3\xa9 \xe2\x86\x92 \xe2\x82\xac") << utf8;
    QTest::newRow("U+0080 has no byte in Windows-1252")
        << u16(u"x\u0080") << cp1252 << QByteArray("x\xc2\x80") << utf8;
}

void TestNotepadText::encodesNotepadText()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, savedAs);

    const std::string saved = notepad::encodeNotepadText(text, encoding);
    QCOMPARE(QByteArray::fromStdString(saved), bytes);
    QCOMPARE(encoding, savedAs);
}

QTEST_GUILESS_MAIN(TestNotepadText)
#include "tst_notepadtext.moc"
