#pragma once
// The program's text encodings: the ANSI code page, and UTF-16LE for marker files.
//
// The ANSI code page is the one Wine gives Windows programs for the user's locale, as Wine 8.0
// reads it: LC_ALL as it stands, else the locale the C library sets for LC_CTYPE (LC_CTYPE, else
// LANG; "C" when that locale is not installed), taken as a Windows locale name
// language[-Script][-COUNTRY] (the modifier "@latin", "@cyrillic", ... gives the script).
// Windows-1252 for C, POSIX, English and Western European locales and for a name Windows has no
// system locale for (sr_RS, ru_UA, pl_XX), 1250 Central European, 1251 Cyrillic, 1253 Greek, 1254
// Turkish, 1255 Hebrew, 1256 Arabic, 1257 Baltic, 1258 Vietnamese, 874 Thai, 932 Japanese, 936
// Chinese (simplified), 949 Korean, 950 Chinese (traditional), and 65001, UTF-8, for a locale
// whose Windows locale has no ANSI code page (hi_IN, ka_GE, kk_KZ).
//
// Every byte and byte pair decodes as Wine decodes it (tables built at first use from the C
// library's iconv and the differences measured from Wine), and a character is written as Wine
// writes it. A byte string survives a decode and an encode unchanged, but where Wine decodes two
// byte sequences to one character (932's NEC and IBM rows, a few pairs of 950): the character is
// written as the sequence Wine writes. A byte or pair that decodes to nothing (a double-byte lead
// byte without its trail byte, a byte of UTF-8 that is not valid) is kept byte by byte as
// U+DC00 plus the byte.

#include <QByteArray>
#include <QString>

namespace platform {

// The Windows code page number of the ANSI code page, read from the environment at first use.
int ansiCodePage();
// Its name for messages: "Windows-1252", "UTF-8".
QString ansiCodePageName();
// Reads the locale from the environment again; later conversions use its code page.
void resetAnsiCodePage();
// The code page Wine gives a locale name as the environment holds it ("pl_PL.UTF-8",
// "sr_RS@latin", "C"), the locale taken as installed; 1252 for an empty, unknown or English name.
int codePageForLocale(const QByteArray& locale);

// Bytes in the ANSI code page as text.
QString decodeAnsi(const QByteArray& bytes);
// Text as bytes in the ANSI code page. A character the code page cannot hold becomes "?" (a
// character beyond the basic plane one "?"); ok, when given, tells whether the bytes decode to
// the text again. Under 65001 every text fits but one with a lone surrogate half.
QByteArray encodeAnsi(const QString& text, bool* ok = nullptr);
// True when the ANSI code page can hold the text: its bytes decode to it again.
bool fitsAnsi(const QString& text);
// The first character of the text the code page cannot hold (both halves of a character beyond
// the basic plane), or a null text when it holds them all.
QString firstUnfitAnsi(const QString& text);

// UTF-16LE; a leading byte-order mark is dropped when decoding.
QString decodeUtf16Le(const QByteArray& bytes);
QByteArray encodeUtf16Le(const QString& text, bool withBom = true);

// True for a path whose last three characters are "mkr" (any case): such files are UTF-16.
bool isUtf16Path(const QString& path);

// The value of a hexadecimal digit of either case, or -1 for any other character.
inline int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace platform
