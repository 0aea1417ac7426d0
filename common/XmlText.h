#pragma once
// Which encoding a text file is read and written in. The game's XML (the serializer's output),
// Routes.xml and the scenario files declare UTF-8 in their XML declaration:
// - a file that declares UTF-8 and is valid UTF-8 is read as UTF-8;
// - a file that declares UTF-8 but is not valid UTF-8 is read in the ANSI code page;
// - every other text file is read in the ANSI code page.
// What is written follows the declaration in the text being written: UTF-8 when it declares
// UTF-8 (so a file read in ANSI for its broken bytes goes back in UTF-8), the ANSI code page
// otherwise. A UTF-8 byte-order mark stays in the text as U+FEFF, so a file read and written
// again unchanged keeps every byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace xmltext {

// True when the bytes (or the text) start, after an optional byte-order mark, with an XML
// declaration that names the encoding "utf-8" (any case, either quote) on its first line.
bool declaresUtf8(QByteArrayView head);
bool declaresUtf8(QStringView text);

// Decodes a text file's bytes piece by piece as they are read: the head decides whether it
// declares UTF-8, and then each piece is decoded and checked as UTF-8 on its way in, once.
class TextFileDecoder {
public:
    // expectedSize: the file's size, when known, so that nothing grows piece by piece.
    explicit TextFileDecoder(qsizetype expectedSize = 0);

    void add(QByteArrayView piece);
    void add(const QByteArray& piece);
    // Room for up to n bytes read straight after the bytes so far, without a copy; took()
    // tells how many were put there.
    char* room(qsizetype n);
    void took(qsizetype count);
    // The file's text. asUtf8, when given, tells whether it was read as UTF-8.
    QString finish(bool* asUtf8 = nullptr);

private:
    enum class Reading { Head, Utf8, Ansi };
    void decodeNew(QByteArrayView piece);
    void decide();
    void decodeUtf8(QByteArrayView piece);

    Reading reading_ = Reading::Head;
    QByteArray bytes_;
    qsizetype filled_ = 0; // bytes_ before the room handed out
    QString text_;
    qsizetype used_ = 0; // characters of text_ filled
    QStringDecoder utf8_;
};

// The text of a whole file's bytes, decided as above.
QString decodeTextFile(const QByteArray& bytes, bool* asUtf8 = nullptr);

// The bytes of a text for its file: UTF-8 when the text declares UTF-8, else the ANSI code
// page. ok, when given, tells whether every character was written as itself (the ANSI code page
// may lack one; UTF-8 lacks only a lone half of a surrogate pair). A character the ANSI reading
// kept as its own byte (U+DC00 plus the byte) goes back as that byte, and a byte-order mark at the
// start as its three bytes.
QByteArray encodeTextFile(const QString& text, bool* ok = nullptr);

// One line of a file that declares UTF-8 (the serializer's output), read on its own as the
// file is streamed: UTF-8 when the line is valid UTF-8, else the ANSI code page.
QString decodeXmlLine(QByteArrayView line);

} // namespace xmltext
