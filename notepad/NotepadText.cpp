#include "notepad/NotepadText.h"
#include "common/HugePages.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace notepad {

namespace {

// The characters of the bytes 0x80 to 0x9F in Windows-1252; the rest of the code page is
// ASCII and Latin-1. The five bytes the code page leaves undefined keep their own number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Every byte's character: a table, so that the byte loop has no branch.
constexpr auto kWindows1252 = [] {
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte);
    return table;
}();

// The byte for a character, or -1 when Windows-1252 has none.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

QChar* decodeWindows1252(QByteArrayView bytes, QChar* out)
{
    for (const char byte : bytes)
        *out++ = QChar(kWindows1252[static_cast<unsigned char>(byte)]);
    return out;
}

bool encodeWindows1252(const QString& text, std::string& bytes)
{
    bytes.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = windows1252Byte(text[i].unicode());
        if (byte < 0)
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(byte);
    }
    return true;
}

// Appends bytes to out with CR LF and a lone CR turned into LF.
void appendWithLfBreaks(std::string_view bytes, std::string& out)
{
    const char* run = bytes.data();
    const char* const end = run + bytes.size();
    while (run != end) {
        const void* found = std::memchr(run, '\r', static_cast<std::size_t>(end - run));
        const char* const cr = found ? static_cast<const char*>(found) : end;
        out.append(run, static_cast<std::size_t>(cr - run));
        if (cr == end)
            break;
        out += '\n';
        run = cr + 1 != end && cr[1] == '\n' ? cr + 2 : cr + 1;
    }
}

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Decodes bytes into out with the notepad's breaks, and gives the end of what it wrote, or
// null as soon as decode gives null for a chunk it cannot decode. The
// bytes pass through a small buffer that stays in the cache, where their breaks become LF,
// and are decoded from there straight into out: the text is the only large memory touched.
// A chunk never ends between a CR and its LF nor inside a UTF-8 sequence (a lead byte and at
// most three more), so that each chunk decodes on its own.
template <typename Decode> QChar* decodeInChunks(std::string_view bytes, QChar* out, Decode decode)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::string buffer;
    buffer.reserve(kChunk + 4);
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t to = std::min(bytes.size(), from + kChunk);
        for (int i = 0; i < 3 && to < bytes.size() && isUtf8Continuation(bytes[to]); ++i)
            ++to;
        if (to < bytes.size() && bytes[to - 1] == '\r' && bytes[to] == '\n')
            ++to;
        buffer.clear();
        appendWithLfBreaks(bytes.substr(from, to - from), buffer);
        out = decode(QByteArrayView(buffer.data(), static_cast<qsizetype>(buffer.size())), out);
        if (!out)
            return nullptr;
        from = to;
    }
    return out;
}

bool isBreak(char16_t c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator;
}

// Every break of the notepad's text as the file's break; a CR LF already there stays one break.
QString toFileBreaks(const QString& text, LineBreak lineBreak)
{
    const QString fileBreak = QString::fromLatin1(lineBreakBytes(lineBreak));
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += fileBreak;
        } else if (isBreak(c)) {
            result += fileBreak;
        } else {
            result += QChar(c);
        }
    }
    return result;
}

std::optional<Encoding> utf16Encoding(std::string_view bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    if (bytes.starts_with("\xff\xfe"))
        return Encoding::Utf16LittleEndian;
    if (bytes.starts_with("\xfe\xff"))
        return Encoding::Utf16BigEndian;
    return std::nullopt;
}

// The kind of break of the text's own CR and LF characters.
LineBreak lineBreakOf(const QString& text)
{
    LineBreakKinds kinds;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            kinds.add(LineBreak::Lf);
        } else if (text[i] == u'\r') {
            const bool withLf = i + 1 < text.size() && text[i + 1] == u'\n';
            kinds.add(withLf ? LineBreak::CrLf : LineBreak::Cr);
            if (withLf)
                ++i;
        }
    }
    return kinds.fileLineBreak();
}

// UTF-16 after its mark: a second mark is a character of the text. The breaks become "\n".
QString decodeUtf16(std::string_view bytes, Encoding encoding, LineBreak& lineBreak)
{
    QStringDecoder utf16(encoding == Encoding::Utf16LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf16.decode(QByteArrayView(bytes.data() + 2, static_cast<qsizetype>(bytes.size() - 2)));
    lineBreak = lineBreakOf(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The text decoded as UTF-8, or else as Windows-1252, with its breaks as "\n".
NotepadText decodeBytes(std::string_view bytes)
{
    // Stateless: a sequence cut off at the end is an error too, not left pending.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // One buffer, large enough for either decoding, written front to back.
    NotepadText result;
    result.text = QString(utf8.requiredSpace(static_cast<qsizetype>(bytes.size())), Qt::Uninitialized);
    QChar* const begin = result.text.data();
    common::adviseHugePages(begin, static_cast<std::size_t>(result.text.size()) * sizeof(QChar));
    QChar* end = decodeInChunks(bytes, begin, [&](QByteArrayView chunk, QChar* out) {
        out = utf8.appendToBuffer(out, chunk);
        return utf8.hasError() ? nullptr : out;
    });
    if (!end) {
        end = decodeInChunks(bytes, begin, decodeWindows1252);
        result.format.encoding = Encoding::Windows1252;
    }
    result.text.truncate(end - begin);
    return result;
}

// Puts a stand-in in place of each U+2029: a noncharacter (meant for a program's own use)
// that the text does not hold. U+FDD0 and U+FDD1 are taken: the editor marks frames with them.
char16_t standInForParagraphSeparators(QString& text)
{
    if (!text.contains(QChar::ParagraphSeparator))
        return 0;
    for (char16_t standIn = 0xFDD2; standIn <= 0xFDEF; ++standIn) {
        if (!text.contains(QChar(standIn))) {
            text.replace(QChar::ParagraphSeparator, QChar(standIn));
            return standIn;
        }
    }
    return 0;
}

} // namespace

NotepadText decodeNotepadFile(std::string_view bytes, LineBreak lineBreak)
{
    NotepadText result;
    if (const std::optional<Encoding> utf16 = utf16Encoding(bytes)) {
        result.text = decodeUtf16(bytes, *utf16, result.format.lineBreak);
        result.format.encoding = *utf16;
    } else {
        result = decodeBytes(bytes);
        result.format.lineBreak = lineBreak;
    }
    result.format.paragraphSeparatorStandIn = standInForParagraphSeparators(result.text);
    return result;
}

std::optional<std::string> encodeNotepadText(const QString& text, const FileFormat& format)
{
    QString fileText = toFileBreaks(text, format.lineBreak);
    if (format.paragraphSeparatorStandIn != 0)
        fileText.replace(QChar(format.paragraphSeparatorStandIn), QChar::ParagraphSeparator);
    std::string bytes;
    switch (format.encoding) {
    case Encoding::Windows1252:
        if (!encodeWindows1252(fileText, bytes))
            return std::nullopt;
        return bytes;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian: {
        QStringEncoder utf16(format.encoding == Encoding::Utf16LittleEndian ? QStringEncoder::Utf16LE
                                                                            : QStringEncoder::Utf16BE,
            QStringEncoder::Flag::WriteBom | QStringEncoder::Flag::Stateless);
        const QByteArray encoded = utf16.encode(fileText);
        return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    }
    case Encoding::Utf8:
        break;
    }
    const QByteArray encoded = fileText.toUtf8();
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

} // namespace notepad
