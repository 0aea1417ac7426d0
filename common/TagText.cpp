#include "common/TagText.h"

#include "common/VbError.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

#include <limits>

namespace tags {

namespace {

// True when text, from index i (0-based, at an "&"), starts an entity or character reference.
bool startsEntity(const QString& text, qsizetype i)
{
    qsizetype j = i + 1;
    const qsizetype n = text.size();
    if (j < n && text.at(j) == QLatin1Char('#')) {
        ++j;
        const bool hex = j < n && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
        if (hex)
            ++j;
        const qsizetype digits = j;
        while (j < n) {
            const char16_t c = text.at(j).unicode();
            const bool digit = (c >= u'0' && c <= u'9')
                || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
            if (!digit)
                break;
            ++j;
        }
        return j > digits && j < n && text.at(j) == QLatin1Char(';');
    }
    static const char* const names[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (const char* name : names) {
        if (QStringView(text).mid(j).startsWith(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

QString escapeBoxText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&'))
            out += startsEntity(text, i) ? QStringLiteral("&") : QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

namespace {

constexpr int invalidArgument = 5;
constexpr int overflow = 6;

// Where one element stands: the "<" of its opening tag, the ">" that ends it and the "<" of
// the closing tag (1-based).
struct ElementSpan {
    qsizetype open = 0;
    qsizetype gt = 0;
    qsizetype close = 0;
};

// Replaces the value between span.gt and span.close. Done in place: the texts are whole
// scenario files of several megabytes.
void replaceValue(QString& text, const ElementSpan& span, const QString& value)
{
    text.replace(span.gt, span.close - span.gt - 1, value);
}

QString valueOf(const QString& text, const ElementSpan& span)
{
    return vb::Mid(text, span.gt + 1, span.close - span.gt - 1);
}

// The forward searches shared by PutDetail, GetDetail and PutTime: "<" & tag from pos, the
// next ">" from there, and "</" & tag from the ">". Returns open = 0 when the tag is absent;
// throws error 5 when it is found without a later ">" or closing tag.
ElementSpan findElement(const QString& text, qsizetype pos, const QString& tag, vb::Compare compare)
{
    ElementSpan span;
    span.open = vb::InStr(pos, text, QLatin1Char('<') + tag, compare);
    if (span.open == 0)
        return span;
    span.gt = vb::InStr(span.open, text, QStringLiteral(">"));
    if (span.gt == 0)
        throw VbError(invalidArgument);
    span.close = vb::InStr(span.gt, text, QStringLiteral("</") + tag, compare);
    if (span.close == 0)
        throw VbError(invalidArgument);
    return span;
}

// A language element of a localised text, searched from `from` (ignoring case): its start,
// its closing tag, and the last ">" at or before the closing tag. Throws error 5 when the
// element or its closing tag is missing.
ElementSpan findLanguage(const QString& text, qsizetype from, const QString& language)
{
    ElementSpan span;
    span.open = vb::InStr(from, text, QLatin1Char('<') + language, vb::Compare::Text);
    if (span.open == 0)
        throw VbError(invalidArgument);
    span.close = vb::InStr(span.open, text, QStringLiteral("</") + language, vb::Compare::Text);
    if (span.close == 0)
        throw VbError(invalidArgument);
    span.gt = vb::InStrRev(text, QStringLiteral(">"), span.close);
    // A ">" before the element's own start would cut its opening tag away.
    if (span.gt < span.open)
        throw VbError(invalidArgument);
    return span;
}

// Replaces every occurrence of find (ignoring case) by replacement in one pass, so that long
// texts with many occurrences stay linear. After each occurrence the search goes on from where
// `resumeAt` says (given the position just past it); none of the replacements may form a new
// occurrence with what stands before it.
template <typename ResumeAt>
void replaceInOnePass(QString& text, const QString& find, QStringView replacement, bool& changed, ResumeAt resumeAt)
{
    qsizetype from = 1;
    qsizetype found = vb::InStr(from, text, find, vb::Compare::Text);
    if (found == 0)
        return;
    QString out;
    out.reserve(text.size());
    while (found != 0) {
        out += QStringView(text).mid(from - 1, found - from);
        out += replacement;
        from = resumeAt(found + find.size());
        found = vb::InStr(from, text, find, vb::Compare::Text);
    }
    out += QStringView(text).mid(from - 1);
    text = out;
    changed = true;
}

// Replaces every occurrence of find (none of which the replacement can form anew).
void replaceEach(QString& text, const QString& find, const QString& replacement, bool& changed)
{
    replaceInOnePass(text, find, replacement, changed, [](qsizetype next) { return next; });
}

// Replaces "&amp;" by "&" as a search from the start repeated until none is left would: the
// "&" left behind can only start a new "&amp;" with the "amp;" that follows it, so each run
// of "&amp;amp;..." collapses to one "&".
void collapseAmpersands(QString& text, bool& changed)
{
    replaceInOnePass(text, QStringLiteral("&amp;"), u"&", changed, [&text](qsizetype next) {
        while (next + 3 <= text.size()
               && QStringView(text).mid(next - 1, 4).compare(u"amp;", Qt::CaseInsensitive) == 0)
            next += 4;
        return next;
    });
}

} // namespace

namespace detail {

void PutDetail(const Policy& policy, QString& text, qsizetype& pos, const QString& tag,
               const QString& value)
{
    try {
        if (pos <= 0) {
            pos = 0;
            return;
        }
        const ElementSpan span = findElement(text, pos, tag, policy.compare);
        if (span.open == 0) {
            pos = 0;
            return;
        }
        replaceValue(text, span, policy.trimValue ? vb::Trim(value) : value);
        pos = span.close;
    } catch (const VbError&) {
        pos = 0;
    }
}

void GetDetail(const Policy& policy, const QString& text, qsizetype& pos, const QString& tag,
               QString& result)
{
    if (pos == 0 && policy.positionZeroIsNotFound)
        return;
    if (pos <= 0)
        throw VbError(invalidArgument);
    const ElementSpan span = findElement(text, pos, tag, policy.compare);
    if (span.open == 0) {
        pos = 0;
        return;
    }
    result = valueOf(text, span);
    pos = span.close;
}

namespace {

// A letter that a broken writer stored as the character U+FF00 plus its code (U+FFDF for
// "\u00DF"), and the form the game's tools know it by: its UTF-8 bytes EF BF xx read as
// Windows-1252.
struct Misdecoded {
    char16_t stored;
    char16_t windows1252[3];
    char16_t letter;
};
constexpr Misdecoded kSharpS{u'\uFFDF', {u'\u00EF', u'\u00BF', u'\u0178'}, u'\u00DF'};
constexpr Misdecoded kUUmlaut{u'\uFFFC', {u'\u00EF', u'\u00BF', u'\u00BC'}, u'\u00FC'};
constexpr Misdecoded kAUmlaut{u'\uFFE4', {u'\u00EF', u'\u00BF', u'\u00A4'}, u'\u00E4'};

// Puts the letter back for its bytes in whatever form the text holds them: read as
// Windows-1252; read in this system's code page, three other characters ("\u010F\u017C\u017A"
// for U+FFDF in Windows-1250); read as UTF-8 (a file in the UTF-8 it declares, or a UTF-8 code
// page), the stored character itself. The letter goes in whatever the code page: a blueprint
// path finds its file by it, since file names are Unicode, and a road that writes it into an
// ANSI file checks that the code page holds it, as for every other letter.
void repairMisdecoded(QString& text, const Misdecoded& m, bool& changed)
{
    const QString stored(QChar(m.stored));
    QStringList forms{QString(reinterpret_cast<const QChar*>(m.windows1252), 3), stored};
    const QString local = platform::decodeAnsi(stored.toUtf8());
    if (!forms.contains(local))
        forms << local;
    const QString letter(QChar(m.letter));
    for (const QString& form : std::as_const(forms))
        replaceEach(text, form, letter, changed);
}

} // namespace

void UnEscapeText(const Policy& policy, QString& text, bool& changed)
{
    replaceEach(text, QStringLiteral("&apos;"), QStringLiteral("'"), changed);
    collapseAmpersands(text, changed);
    repairMisdecoded(text, kSharpS, changed);
    if (policy.umlautRepairs) {
        repairMisdecoded(text, kUUmlaut, changed);
        repairMisdecoded(text, kAUmlaut, changed);
    }
}

} // namespace detail

namespace assetWindow {

void PutLocalisedTextChain(QString& text, const QString& name)
{
    qsizetype pos = vb::InStr(1, text, QStringLiteral("<Name "), vb::Compare::Text);
    if (pos == 0)
        return;
    static const char* const elements[] = {"Name", "English", "French", "Italian", "German", "Spanish"};
    for (const char* element : elements) {
        PutDetail(text, pos, QString::fromLatin1(element), name);
        if (pos == 0)
            return;
    }
}

} // namespace assetWindow

namespace scenarioEditor {

namespace {
const char* const followingLanguages[] = {"Italian", "German", "Spanish"};
}

void PutLocalisedText(QString& text, qsizetype pos, const QString& value)
{
    const ElementSpan english = findLanguage(text, pos, QStringLiteral("English"));
    replaceValue(text, english, value);

    // The text before each element's start is never changed, so the starts stay valid.
    qsizetype start = vb::InStr(english.open, text, QStringLiteral("<French"), vb::Compare::Text);
    if (start == 0)
        return;
    const ElementSpan french = findLanguage(text, start, QStringLiteral("French"));
    replaceValue(text, french, value);
    start = french.open;
    for (const char* language : followingLanguages) {
        const ElementSpan span = findLanguage(text, start, QString::fromLatin1(language));
        replaceValue(text, span, value);
        start = span.open;
    }
}

void GetLocalisedText(const QString& text, qsizetype pos, QString& result)
{
    ElementSpan span = findLanguage(text, pos, QStringLiteral("English"));
    result = valueOf(text, span);
    static const char* const others[] = {"French", "Italian", "German", "Spanish"};
    for (const char* language : others) {
        if (!result.isEmpty())
            return;
        span = findLanguage(text, span.open, QString::fromLatin1(language));
        result = valueOf(text, span);
    }
}

void PutTime(QString& text, qsizetype& pos, const QString& tag, qint32& seconds)
{
    try {
        if (pos <= 0) {
            pos = 0;
            return;
        }
        const ElementSpan span = findElement(text, pos, tag, vb::Compare::Text);
        if (span.open == 0) {
            pos = 0;
            return;
        }
        const qint32 stored = vb::CLng(vb::Val(valueOf(text, span)));
        qint64 sum = qint64(seconds) + stored;
        if (sum > std::numeric_limits<qint32>::max() || sum < std::numeric_limits<qint32>::min())
            throw VbError(overflow);
        if (sum > 86400)
            sum -= 86400;
        seconds = qint32(sum);
        replaceValue(text, span, QString::number(seconds));
        pos = span.close;
    } catch (const VbError&) {
        pos = 0;
    }
}

void ShiftAllStartTimes(QString& scenarioText, qint32 offset)
{
    qsizetype pos = 1;
    while (pos >= 1) {
        qint32 seconds = offset;
        PutTime(scenarioText, pos, QStringLiteral("StartTime"), seconds);
        ui().doEvents();
    }
}

void SwapInitialLevels(QString& text)
{
    const auto find = [&text](qsizetype from, const char* what) {
        const qsizetype at = vb::InStr(from, text, QString::fromLatin1(what), vb::Compare::Text);
        if (at == 0)
            throw VbError(invalidArgument);
        return at;
    };
    const qsizetype level = find(1, "<InitialLevel");
    const qsizetype start1 = find(level, "<e");
    const qsizetype end1 = find(start1 + 2, "e>");
    const qsizetype start2 = find(end1 + 2, "<e");
    // Searched past "<e" as for the first element, so that an element without attributes
    // ("<e>0.5</e>") is not taken to end at its own opening tag.
    const qsizetype end2 = find(start2 + 2, "e>");

    const QStringView all(text);
    QString swapped;
    swapped.reserve(text.size());
    swapped += all.left(start1 - 1);
    swapped += all.mid(start2 - 1, end2 + 2 - start2);
    swapped += all.mid(end1 + 1, start2 - end1 - 2);
    swapped += all.mid(start1 - 1, end1 + 2 - start1);
    swapped += all.mid(end2 + 1);
    text = swapped;
}

} // namespace scenarioEditor

} // namespace tags
