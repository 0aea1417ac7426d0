/*
 * Matches file names against Windows-style wildcard patterns and lists a folder's entries with
 * them. wildcardMatch case-folds both texts, handles the ".*" and lone "." endings, and passes the
 * rest to globMatch. wildcardMatchAny applies it to each ";"-separated pattern. The listing
 * functions read the folder once, keep the files or folders that qualify, and sort them ignoring
 * case.
 */
#include "common/Wildcard.h"

#include "platform/Links.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {

// "*" any run, "?" one character; both texts already case-folded. Backtracks only to the
// last "*", so the work stays linear in practice.
bool globMatch(const QString& pattern, const QString& name)
{
    qsizetype p = 0;
    qsizetype s = 0;
    // starP is the last "*" seen (-1 while none) and starS the name position it currently covers
    // up to.
    qsizetype starP = -1;
    qsizetype starS = 0;
    while (s < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[s])) {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starS = s;
        } else if (starP >= 0) {
            // Mismatch after a "*": the star takes one more character and the rest of the pattern
            // is retried. For "a*c" against "abc", 'c' fails on 'b', so s becomes 2 and 'c' then
            // matches.
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

void sortIgnoringCase(QStringList& names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool wildcardMatch(const QString& pattern, const QString& name)
{
    const QString p = pattern.toCaseFolded();
    const QString n = name.toCaseFolded();
    // "tree*.*" matches "treefile.txt" directly, and "tree" through its chopped form "tree*".
    if (p.endsWith(QLatin1String(".*")))
        return globMatch(p, n) || globMatch(p.chopped(2), n);
    // The size test sends the pattern "." itself to the plain glob, where it matches only the name
    // ".".
    if (p.size() > 1 && p.endsWith(QLatin1Char('.')))
        return !n.contains(QLatin1Char('.')) && globMatch(p.chopped(1), n);
    return globMatch(p, n);
}

bool wildcardMatchAny(const QString& patterns, const QString& name)
{
    const QStringList list = patterns.split(QLatin1Char(';'));
    for (const QString& one : list) {
        const QString pattern = one.trimmed();
        // Blank entries from ";;" or a trailing ";" are skipped, so an empty list matches nothing.
        if (!pattern.isEmpty() && wildcardMatch(pattern, name))
            return true;
    }
    return false;
}

QStringList matchingFileNames(const QString& folder, const QString& patterns, QStringList* namesNotText)
{
    if (namesNotText)
        namesNotText->clear();
    if (folder.isEmpty())
        return {};
    QStringList names;
    for (const platform::FolderEntry& entry : platform::folderEntries(platform::nativePath(folder))) {
        if (!entry.isFile() || !wildcardMatchAny(patterns, entry.name))
            continue;
        // Without namesNotText, matching names that are not text are dropped.
        if (entry.nameIsText)
            names.append(entry.name);
        else if (namesNotText)
            namesNotText->append(entry.name);
    }
    sortIgnoringCase(names);
    if (namesNotText)
        sortIgnoringCase(*namesNotText);
    return names;
}

QStringList fileListRows(const QString& folder, const QString& patterns)
{
    QStringList namesNotText;
    const QStringList names = matchingFileNames(folder, patterns, &namesNotText);
    // Each group is sorted on its own, so non-text names always follow every text name.
    return names + namesNotText;
}

QStringList subFolderNamesOf(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // A linked folder is a folder; a link that leads nowhere is none, and a name that is no
    // text cannot be opened.
    QStringList names;
    for (const platform::FolderEntry& entry : platform::folderEntries(platform::nativePath(folder)))
        if (entry.isFolder() && entry.nameIsText)
            names.append(entry.name);
    sortIgnoringCase(names);
    return names;
}
