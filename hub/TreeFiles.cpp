/*
 * Writes the tree page's document back into the game file it came from, or into an XML file.
 * SameXmlContent compares two XML byte texts tag by tag, ignoring whitespace-only text, and
 * TagCleaningKeepsDocument uses it so the tag-line cleaning touches the work copy only when it
 * keeps every element, attribute and text. SaveTreeIntoGameFile saves the document, makes sure the
 * work XML holds it, cleans it, then has ConvertTreeToGameFile run serz to binary, rename to the
 * game extension and replace the game file.
 */
#include "hub/TreeFiles.h"

#include "common/VbError.h"
#include "common/XmlText.h"
#include "hub/RoutesXmlCheck.h"
#include "platform/Paths.h"
#include "platform/Rename.h"
#include "platform/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using platform::nativePath;

namespace hub {

namespace {

// Only space, tab, CR and LF count; an empty string counts as whitespace.
bool onlyWhitespace(const QString& text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

// The next start tag, end tag or end of document, with the characters read on the way.
QXmlStreamReader::TokenType nextTag(QXmlStreamReader& reader, QString& run)
{
    run.clear();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::Characters:
            // Consecutive character tokens are joined, so text split across tokens still compares
            // as one run.
            run += reader.text();
            break;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return token;
        default:
            break; // declaration, comments, processing instructions, document type
        }
    }
    // The loop also ends when the reader stops on an error, which is reported as Invalid.
    return reader.hasError() ? QXmlStreamReader::Invalid : QXmlStreamReader::EndDocument;
}

// A run equal as text, or whitespace-only on both sides, matches: "\n    " and "\r\n\t\t" match, "
// x" and "x" do not.
bool sameRun(const QString& a, const QString& b)
{
    return a == b || (onlyWhitespace(a) && onlyWhitespace(b));
}

} // namespace

bool SameXmlContent(const QByteArray& a, const QByteArray& b)
{
    QXmlStreamReader ra(a), rb(b);
    // Names are compared as written, prefixes included.
    ra.setNamespaceProcessing(false);
    rb.setNamespaceProcessing(false);
    QString runA, runB;
    for (;;) {
        const QXmlStreamReader::TokenType ta = nextTag(ra, runA);
        const QXmlStreamReader::TokenType tb = nextTag(rb, runB);
        // A parse error on either side gives false, even when both texts fail alike.
        if (ta == QXmlStreamReader::Invalid || tb == QXmlStreamReader::Invalid || ta != tb)
            return false;
        // The run before each tag is compared, including the one before the document's end.
        if (!sameRun(runA, runB))
            return false;
        if (ta == QXmlStreamReader::EndDocument)
            return true;
        if (ra.qualifiedName() != rb.qualifiedName())
            return false;
        if (ta == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes aa = ra.attributes();
            const QXmlStreamAttributes ab = rb.attributes();
            if (aa.size() != ab.size())
                return false;
            // Attributes are compared in order, so the same attributes in another order count as
            // different.
            for (qsizetype i = 0; i < aa.size(); ++i) {
                if (aa.at(i).qualifiedName() != ab.at(i).qualifiedName() || aa.at(i).value() != ab.at(i).value())
                    return false;
            }
        }
    }
}

bool TagCleaningKeepsDocument(const QByteArray& xml)
{
    // The bytes are cleaned as CleanTagFile reads them, encoded back as WriteTextFile would, and
    // compared with the original.
    return SameXmlContent(xml, xmltext::encodeTextFile(CleanTagFile(xml).text));
}

bool CheckTagBalanceKeepingDocument(const QString& path)
{
    // A missing or unreadable file throws VbError here, before anything is written.
    const QByteArray bytes = ReadTagCheckFile(path);
    if (!TagCleaningKeepsDocument(bytes))
        return false;
    // CheckTagBalance's own result is ignored; true only means the cleaning was run.
    CheckTagBalance(path, bytes);
    return true;
}

ConversionResult ConvertTreeToGameFile(const TreeGameOrigin& origin, QString* backupPath)
{
    if (backupPath)
        backupPath->clear();
    // Every failure message below ends with this note that the game file is unchanged.
    const QString notChanged = QLatin1Char(' ') + origin.gameFile + QStringLiteral(" has not been changed.");
    const QString workXml = origin.workXml();
    const QString workBin = origin.workBase + QStringLiteral("bin");

    if (QFileInfo::exists(nativePath(workBin)) && !QFile::remove(nativePath(workBin)))
        return ConversionResult{false, QStringLiteral("The old work file ") + workBin
                                           + QStringLiteral(" could not be deleted;") + notChanged};

    const ConversionResult run = RunSerz(workXml, serz::ToBin, workBin, platform::programFolder());
    ui().doEvents();
    if (!run)
        return ConversionResult{false, run.error + notChanged};

    QString newFile = workBin;
    if (origin.extension.compare(QLatin1String("bin"), Qt::CaseInsensitive) != 0) {
        newFile = origin.workBase + origin.extension;
        if (!platform::renameFile(nativePath(workBin), nativePath(newFile), platform::RenameMode::ReplaceExisting))
            return ConversionResult{false, QStringLiteral("The converted file could not be renamed to ") + newFile
                                               + QLatin1Char(';') + notChanged};
        platform::clearPathCache();
        ui().doEvents();
    }

    ui().doEvents();
    const ConversionResult replaced = ReplaceGameFile(newFile, origin.gameFile, QString(), backupPath);
    // The cache is cleared whether the replacement succeeded or not.
    platform::clearPathCache();
    return replaced;
}

bool SaveTreeIntoGameFile(XmlTreeDocument& document, const TreeGameOrigin& origin)
{
    try {
        // A failed save here returns without marking the document modified.
        if (!document.SaveXmlTree())
            return false;
        ui().doEvents();
        if (document.TreeFileName.compare(origin.workXml(), Qt::CaseInsensitive) != 0) {
            // The document was saved under another name since it was opened: the work copy
            // gets it too, so that what is converted is the document as it stands.
            const QString own = document.TreeFileName;
            document.TreeFileName = origin.workXml();
            const bool written = document.SaveXmlTree();
            // The document's own name comes back even when the write to the work copy failed.
            document.TreeFileName = own;
            if (!written) {
                document.SetModified(true);
                return false;
            }
        }
        // The save goes on whether or not the cleaning ran.
        CheckTagBalanceKeepingDocument(origin.workXml());
        ui().doEvents();

        const ConversionResult saved = ConvertTreeToGameFile(origin);
        if (!saved) {
            // The game file does not hold the changes.
            document.SetModified(true);
            exclaim(saved.error);
            return false;
        }
        return true;
    } catch (const VbError&) {
        // Marked modified before the error goes on, since the game file may not hold the edits.
        document.SetModified(true);
        throw;
    }
}

bool SaveTreeIntoXmlFile(XmlTreeDocument& document, const QString& xmlFile)
{
    const QString own = document.TreeFileName;
    // The name is swapped only for this save; the document keeps its own name afterwards.
    document.TreeFileName = xmlFile;
    const bool saved = document.SaveXmlTree();
    document.TreeFileName = own;
    return saved;
}

bool OfferTreeSaveBeforeExit(XmlTreeDocument& document, const TreeDocumentSource& source)
{
    return document.OfferToSave([&document, &source] {
        // A game origin wins over an XML file, and the document's own name is the last choice;
        // only the game-file save shows the busy pointer.
        if (source.game.isSet()) {
            BusyPointer pointer;
            return SaveTreeIntoGameFile(document, source.game);
        }
        if (!source.xmlFile.isEmpty())
            return SaveTreeIntoXmlFile(document, source.xmlFile);
        return document.SaveXmlTree();
    });
}

} // namespace hub
