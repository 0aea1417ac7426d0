#include "common/XmlText.h"

#include "platform/TextCodec.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace xmltext {

namespace {

// The XML declaration stands at the very start; this is more than any real one needs.
constexpr qsizetype kHeadSize = 512;
// A character the ANSI reading of a double-byte code page kept as its own byte.
constexpr char16_t kOwnByteBase = 0xDC00;

const char kBom[] = "\xEF\xBB\xBF";

int unitOf(char c)
{
    return uchar(c);
}

int unitOf(QChar c)
{
    return c.unicode();
}

bool isSpace(int u)
{
    return u == ' ' || u == '\t';
}

int lower(int u)
{
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

// The declaration's encoding is "utf-8": `text` starts where the declaration would (after a
// byte-order mark) and is cut to the head.
template <typename View>
bool headDeclaresUtf8(View text)
{
    const auto startsAt = [&](qsizetype at, const char* word) {
        const qsizetype n = qsizetype(std::strlen(word));
        if (at + n > text.size())
            return false;
        for (qsizetype k = 0; k < n; ++k)
            if (unitOf(text[at + k]) != uchar(word[k]))
                return false;
        return true;
    };
    if (!startsAt(0, "<?xml") || text.size() < 6 || !isSpace(unitOf(text[5])))
        return false;
    // The declaration as the game's files write it, whole on its line: a declaration broken
    // over lines is not one (nor one that the line-by-line Routes.xml check would keep).
    qsizetype end = 5;
    while (end < text.size() && !startsAt(end, "?>")) {
        const int u = unitOf(text[end]);
        if (u == '>' || u == '<' || u == '\r' || u == '\n')
            return false;
        ++end;
    }
    if (end >= text.size())
        return false;
    for (qsizetype i = 5; i < end; ++i) {
        if (!(isSpace(unitOf(text[i])) && startsAt(i + 1, "encoding")))
            continue;
        i += 9;
        while (i < end && isSpace(unitOf(text[i])))
            ++i;
        if (i >= end || unitOf(text[i]) != '=')
            return false;
        ++i;
        while (i < end && isSpace(unitOf(text[i])))
            ++i;
        if (i >= end || (unitOf(text[i]) != '"' && unitOf(text[i]) != '\''))
            return false;
        const int quote = unitOf(text[i]);
        static const char utf8[] = "utf-8";
        for (qsizetype k = 0; k < 5; ++k)
            if (i + 1 + k >= end || lower(unitOf(text[i + 1 + k])) != utf8[k])
                return false;
        return i + 6 < end && unitOf(text[i + 6]) == quote;
    }
    return false;
}

bool startsWithBom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kBom, 3));
}

// True when the bytes end inside a multi-byte sequence that has not come to its end: what a
// decoder that waits for the next piece keeps without a word.
bool endsCut(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar b = uchar(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: its lead stands further back
        const qsizetype length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return length > back;
    }
    return false;
}

// UTF-8 of a text that holds lone surrogates: a kept byte goes back as itself, any other lone
// half is written as "?" and makes ok false.
QByteArray utf8KeepingBytes(const QString& text, bool& ok)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype run = 0; // start of the run of whole characters not yet written
    for (qsizetype i = 0; i < n; ++i) {
        if ((p[i] & 0xF800) != 0xD800)
            continue;
        if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ++i;
            continue;
        }
        out += QStringView(p + run, i - run).toUtf8();
        if (p[i] >= kOwnByteBase && p[i] <= kOwnByteBase + 0xFF) {
            out += char(p[i] - kOwnByteBase);
        } else {
            out += '?';
            ok = false;
        }
        run = i + 1;
    }
    out += QStringView(p + run, n - run).toUtf8();
    return out;
}

} // namespace

bool declaresUtf8(QByteArrayView head)
{
    if (startsWithBom(head))
        head = head.sliced(3);
    return headDeclaresUtf8(head.first(std::min(head.size(), kHeadSize)));
}

bool declaresUtf8(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    return headDeclaresUtf8(text.first(std::min(text.size(), kHeadSize)));
}

TextFileDecoder::TextFileDecoder(qsizetype expectedSize)
    : utf8_(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)
{
    if (expectedSize > 0)
        bytes_.reserve(expectedSize + (qsizetype(1) << 20)); // and room for a last piece
}

void TextFileDecoder::add(const QByteArray& piece)
{
    if (bytes_.isEmpty() && bytes_.capacity() < piece.size())
        bytes_ = piece; // shared, not copied
    else
        bytes_.append(piece);
    decodeNew(piece);
}

void TextFileDecoder::add(QByteArrayView piece)
{
    bytes_.append(piece);
    decodeNew(piece);
}

char* TextFileDecoder::room(qsizetype n)
{
    filled_ = bytes_.size();
    bytes_.resize(filled_ + n);
    return bytes_.data() + filled_;
}

void TextFileDecoder::took(qsizetype count)
{
    bytes_.resize(filled_ + count);
    decodeNew(QByteArrayView(bytes_).sliced(filled_, count));
}

void TextFileDecoder::decodeNew(QByteArrayView piece)
{
    switch (reading_) {
    case Reading::Head:
        if (bytes_.size() >= kHeadSize + 3)
            decide();
        break;
    case Reading::Utf8:
        decodeUtf8(piece);
        break;
    case Reading::Ansi:
        break;
    }
}

void TextFileDecoder::decide()
{
    if (!declaresUtf8(bytes_)) {
        reading_ = Reading::Ansi;
        return;
    }
    reading_ = Reading::Utf8;
    // Each byte gives a character at most: what the file's size asks for is the most needed.
    text_.reserve(std::max(bytes_.capacity(), bytes_.size()) + 4);
    decodeUtf8(bytes_);
}

void TextFileDecoder::decodeUtf8(QByteArrayView piece)
{
    const qsizetype need = used_ + utf8_.requiredSpace(piece.size());
    if (text_.size() < need)
        text_.resize(std::max(need, text_.capacity()));
    QChar* const start = text_.data();
    used_ = utf8_.appendToBuffer(start + used_, piece) - start;
    if (utf8_.hasError()) {
        reading_ = Reading::Ansi;
        text_ = QString();
        used_ = 0;
    }
}

QString TextFileDecoder::finish(bool* asUtf8)
{
    if (reading_ == Reading::Head)
        decide();
    if (reading_ == Reading::Utf8 && endsCut(bytes_))
        reading_ = Reading::Ansi;
    if (asUtf8)
        *asUtf8 = reading_ == Reading::Utf8;
    if (reading_ == Reading::Utf8) {
        text_.resize(used_);
        if (text_.capacity() > 2 * used_ + 4096) // letters of several bytes each: give the room back
            text_.squeeze();
        return std::move(text_);
    }
    // A file that declares UTF-8 keeps its byte-order mark as one: its text goes back in UTF-8.
    if (startsWithBom(bytes_) && declaresUtf8(bytes_))
        return QChar(0xFEFF) + platform::decodeAnsi(QByteArray::fromRawData(bytes_.constData() + 3, bytes_.size() - 3));
    return platform::decodeAnsi(bytes_);
}

QString decodeTextFile(const QByteArray& bytes, bool* asUtf8)
{
    TextFileDecoder decoder; // which then shares the bytes instead of copying them
    decoder.add(bytes);
    return decoder.finish(asUtf8);
}

QByteArray encodeTextFile(const QString& text, bool* ok)
{
    if (!declaresUtf8(text)) {
        // A byte-order mark read from a file that declared UTF-8 keeps its bytes.
        if (text.startsWith(QChar(0xFEFF)))
            return kBom + platform::encodeAnsi(text.sliced(1), ok);
        return platform::encodeAnsi(text, ok);
    }
    // One pass for the whole text; only a text with a lone surrogate in it is written again.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = utf8.encode(text);
    bool fits = true;
    if (utf8.hasError())
        bytes = utf8KeepingBytes(text, fits);
    if (ok)
        *ok = fits;
    return bytes;
}

QString decodeXmlLine(QByteArrayView line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(line);
    return utf8.hasError() ? platform::decodeAnsi(line.toByteArray()) : text;
}

} // namespace xmltext
