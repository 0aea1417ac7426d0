/*
 * Wraps a libzip archive so that it can be made, opened, added to, written and extracted from. A
 * split set is never edited piece by piece: the archive edited is a single work file named
 * ".<name>.single.tmp" beside the target, and each commit passes it to writeSplitSet to write the
 * pieces again. A split set that open finds stays read-only until an add calls makeWritable, which
 * joins it into such a work file. Extraction checks each entry's name and mode, makes the
 * destination and then the entry's folders, and caches them in Places for the whole run between
 * beginExtracting and endExtracting.
 */
#include "packaging/ZipArchive.h"

#include "common/VbError.h"
#include "common/Wildcard.h"
#include "packaging/ZipSplit.h"
#include "platform/FileSync.h"
#include "platform/Links.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <vector>

namespace packaging {

namespace {

QString native(const QString& path)
{
    // The path in native form, cleaned of "." and ".." steps and doubled or trailing separators.
    return QDir::cleanPath(platform::nativePath(path));
}

QString slashed(const QString& name)
{
    // Turns every backslash into a slash, e.g. "Assets\a\b.bin" becomes "Assets/a/b.bin", so both
    // separators are handled alike.
    QString s = name;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QString lastComponent(const QString& name)
{
    const QString s = slashed(name);
    // The text after the last separator, e.g. "Assets\a\b.bin" gives "b.bin"; with no separator,
    // lastIndexOf gives -1 and the whole name is kept.
    return s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
}

// A file libzip reads when it writes the archive: opened only then, so that onAdd fires as
// each file is read.
struct FileSource {
    QFile file;
    QString shownName;
    qint64 size = 0;
    time_t mtime = 0;
    // Set up by addOne and finished in ZIP_SOURCE_FREE; it holds the last failure that libzip asks
    // for with ZIP_SOURCE_ERROR.
    zip_error_t error;
    // Points at the archive's onAdd member, so the archive must outlive this source, which libzip
    // keeps until it writes or drops the archive.
    const std::function<void(const QString&)>* onAdd = nullptr;

    // libzip calls this with one command at a time; -1 means failure, with the reason left in
    // error for ZIP_SOURCE_ERROR.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<FileSource*>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            if (!self->file.open(QIODevice::ReadOnly)) {
                zip_error_set(&self->error, ZIP_ER_OPEN, ENOENT);
                return -1;
            }
            // The callback fires here, when libzip really reads the file while it writes the
            // archive, not when addOne queues it.
            if (self->onAdd && *self->onAdd)
                (*self->onAdd)(self->shownName);
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = self->file.read(static_cast<char*>(data), qint64(len));
            if (n < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, EIO);
                return -1;
            }
            // A count of 0 tells libzip that the file has ended.
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            self->file.close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Size and time come from the QFileInfo taken in addOne, not from the file as it
            // stands now.
            st->size = zip_uint64_t(self->size);
            st->mtime = self->mtime;
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK: {
            // Turns the offset and origin that libzip puts in data into an absolute position
            // within 0..size, or -1 with error set.
            const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(self->file.pos()),
                                                                  zip_uint64_t(self->size), data, len, &self->error);
            if (to < 0 || !self->file.seek(to))
                return -1;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return self->file.pos();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            // libzip owns the state once the source exists, and this is the only place where it is
            // deleted.
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The -1 ends the list of commands.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// The smallest valid zip: an end record and nothing else.
QByteArray emptyZip()
{
    // 22 bytes is the size of an end record with no comment; its counts and offsets left at zero
    // describe an archive with no entries.
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

bool writeEmptyZip(const QString& nativePath, QString* error)
{
    // openWork passes flags 0 (no ZIP_CREATE), so the archive file must already exist; this gives
    // create one. QSaveFile swaps the file in only when it is complete.
    QSaveFile f(nativePath);
    if (!f.open(QIODevice::WriteOnly) || f.write(emptyZip()) != 22 || !platform::commitWhole(f)) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The first piece of a split set ending in nativePath, under either naming.
qint64 firstPieceSize(const QString& nativePath)
{
    // Cuts the last three characters, so that "pack.zip" leads to "pack.z01", then "pack.000"; 0
    // when neither piece exists.
    const QString base = nativePath.left(nativePath.size() - 3);
    for (const QString& suffix : {QStringLiteral("z01"), QStringLiteral("000")}) {
        const QFileInfo fi(base + suffix);
        if (fi.isFile())
            return fi.size();
    }
    return 0;
}

} // namespace

// What extractions know of their destination: the destination itself once it was made, and each
// folder below it by the entry names' text that led there ("Assets/VeltraneSamples"), so that an
// entry whose folders were met before costs one look-up.
struct ZipArchive::Places {
    // Compared with the destination of the next extract; a different one empties folders.
    QString destination; // as given; null until made
    QString root;        // its native folder
    // Key: entry-name folders joined by "/"; value: the native path made or found for them.
    QHash<QString, QString> folders;
    // Told of each folder and file made, and asked for the path of a child below a folder.
    platform::FolderMatcher matcher;
};

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    // Pending adds are written before the archive is dropped.
    close();
}

QString ZipArchive::libzipError() const
{
    // A null QString when no archive is open.
    return za_ ? QString::fromLocal8Bit(zip_strerror(za_)) : QString();
}

void ZipArchive::discard()
{
    // Drops the handle without writing what is pending. error_, path_ and run_ are kept.
    if (za_)
        zip_discard(za_);
    za_ = nullptr;
    // Only a split set's hidden work file is removed; an ordinary archive is its own work file and
    // stays.
    if (split_ && !workPath_.isEmpty() && workPath_ != nativePath_)
        QFile::remove(workPath_);
    workPath_.clear();
    split_ = false;
    readOnly_ = false;
    dirty_ = false;
    partSize_ = 0;
}

bool ZipArchive::openWork(const QString& nativePath, int flags)
{
    int code = 0;
    // With flags 0 the file must exist and be a valid zip; on failure za_ stays null and error_
    // holds libzip's text for the code.
    za_ = zip_open(QFile::encodeName(nativePath).constData(), flags, &code);
    if (!za_) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error_ = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    return true;
}

bool ZipArchive::create(const QString& path, bool split, qint64 partSize)
{
    // close commits what the previous archive still has pending before this one starts.
    close();
    error_.clear();
    path_ = path;
    nativePath_ = native(path);
    // Checked before anything is written, so a bad part size leaves no file behind.
    if (split && partSize < 1) {
        error_ = QStringLiteral("the part size is less than one byte");
        return false;
    }
    split_ = split;
    partSize_ = split ? partSize : 0;
    if (split) {
        const QFileInfo fi(nativePath_);
        // E.g. "C:/out/pack.zip" is edited as "C:/out/.pack.zip.single.tmp".
        workPath_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".single.tmp");
    } else {
        workPath_ = nativePath_;
    }
    if (!writeEmptyZip(workPath_, &error_)) {
        discard();
        return false;
    }
    // The split set is written from the empty work file at once, so the target's pieces exist
    // before the first commit.
    if (split && !writeSplitSet(workPath_, nativePath_, partSize_, &error_)) {
        discard();
        return false;
    }
    if (!openWork(workPath_, 0)) {
        discard();
        return false;
    }
    return true;
}

bool ZipArchive::open(const QString& path)
{
    close();
    error_.clear();
    path_ = path;
    nativePath_ = native(path);
    if (!QFileInfo(nativePath_).isFile()) {
        error_ = QStringLiteral("No such file");
        return false;
    }
    if (isSplitSet(nativePath_)) {
        // A split set is opened straight from its pieces and is only read until makeWritable joins
        // it.
        za_ = openSplitSet(nativePath_, &error_);
        if (!za_)
            return false;
        split_ = true;
        readOnly_ = true;
        // Kept so that a commit after makeWritable writes the pieces again at the size they had.
        partSize_ = firstPieceSize(nativePath_);
        return true;
    }
    // An ordinary archive is edited in place.
    workPath_ = nativePath_;
    if (!openWork(workPath_, 0)) {
        workPath_.clear();
        return false;
    }
    return true;
}

void ZipArchive::close()
{
    // commit's result is not passed on; a failure leaves its message in error_.
    if (za_ && dirty_)
        commit();
    discard();
    run_.reset();
}

bool ZipArchive::isClosed() const
{
    return za_ == nullptr;
}

// Every add calls this first; for an archive that is not read-only it does nothing.
bool ZipArchive::makeWritable()
{
    if (!za_) {
        error_ = QStringLiteral("No archive is open");
        return false;
    }
    if (!readOnly_)
        return true;
    const QFileInfo fi(nativePath_);
    const QString work = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".single.tmp");
    // On failure the split set stays open and read-only, and the partial work file is removed.
    if (!joinSplitSet(nativePath_, work, &error_)) {
        QFile::remove(work);
        return false;
    }
    zip_discard(za_);
    za_ = nullptr;
    workPath_ = work;
    readOnly_ = false;
    if (!openWork(workPath_, 0)) {
        // discard removes the joined work file too, since split_ is still set.
        discard();
        return false;
    }
    return true;
}

int ZipArchive::entryCount() const
{
    // A negative count from libzip is taken as 0.
    return za_ ? int(std::max<zip_int64_t>(0, zip_get_num_entries(za_, 0))) : 0;
}

int ZipArchive::fileCount() const
{
    // The same count as entryCount: folder entries are counted as well.
    return entryCount();
}

qint64 ZipArchive::total() const
{
    qint64 sum = 0;
    const int n = entryCount();
    for (int i = 0; i < n; ++i) {
        zip_stat_t st;
        // Entries whose size libzip does not know add nothing to the sum.
        if (zip_stat_index(za_, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            sum += qint64(st.size);
    }
    return sum;
}

ZipEntry ZipArchive::entry(int index) const
{
    ZipEntry e;
    // An entry with valid false stands for no archive, a negative index or a failed stat.
    if (!za_ || index < 0)
        return e;
    zip_stat_t st;
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0)
        return e;
    // Each field is filled only when libzip marks it valid; the others keep ZipEntry's defaults.
    if (st.valid & ZIP_STAT_NAME)
        e.name = QString::fromUtf8(st.name);
    if (st.valid & ZIP_STAT_COMP_SIZE)
        e.compressedSize = qint64(st.comp_size);
    if (st.valid & ZIP_STAT_SIZE)
        e.uncompressedSize = qint64(st.size);
    if (st.valid & ZIP_STAT_MTIME)
        e.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
    e.valid = true;
    return e;
}

void ZipArchive::setBasePath(const QString& folder)
{
    // addFile and addTree store names relative to this folder; an empty one means none.
    basePath_ = folder;
}

QString ZipArchive::storedName(const QString& nativeFile, const QString& nativeBase, bool fullPath,
                               const QString& nativeFallbackBase)
{
    const QString file = QDir::cleanPath(nativeFile);
    if (fullPath) {
        // With fullPath the whole cleaned path is stored without its leading slashes, e.g.
        // "/home/u/a.txt" becomes "home/u/a.txt".
        QString s = file;
        while (s.startsWith(QLatin1Char('/')))
            s.remove(0, 1);
        return s;
    }
    // The base is tried first, then the fallback: with base "/home/u", "/home/u/d/a.txt" is stored
    // as "d/a.txt". A file that equals the base is not cut, and a file below neither keeps only
    // its last component.
    for (const QString& b : {nativeBase, nativeFallbackBase}) {
        if (b.isEmpty())
            continue;
        QString base = QDir::cleanPath(b);
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        if (file.startsWith(base) && file.size() > base.size())
            return file.mid(base.size());
    }
    return lastComponent(file);
}

bool ZipArchive::addOne(const QString& nativeFile, const QString& name, int level)
{
    const QFileInfo fi(nativeFile);
    {
        // Opened once now so that a missing or unreadable file fails here, not later inside
        // libzip's write.
        QFile probe(nativeFile);
        if (!fi.isFile() || !probe.open(QIODevice::ReadOnly)) {
            error_ = fi.exists() ? probe.errorString() : QStringLiteral("No such file");
            return false;
        }
    }
    auto* state = new FileSource;
    state->file.setFileName(nativeFile);
    state->shownName = nativeFile;
    state->size = fi.size();
    state->mtime = time_t(fi.lastModified().toSecsSinceEpoch());
    state->onAdd = &onAdd;
    zip_error_init(&state->error);
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_function_create(&FileSource::callback, state, &err);
    if (!src) {
        error_ = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        zip_error_fini(&state->error);
        // The source was not made, so nothing else will free the state.
        delete state;
        return false;
    }
    zip_error_fini(&err);
    const QByteArray utf8 = name.toUtf8();
    // ZIP_FL_OVERWRITE lets a later add of the same name replace the earlier entry instead of
    // failing.
    const zip_int64_t idx = zip_file_add(za_, utf8.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        error_ = libzipError();
        // Freeing the source reaches ZIP_SOURCE_FREE, which deletes the state.
        zip_source_free(src);
        return false;
    }
    int rc;
    // Level 0 stores, 1 to 9 deflate at that level, and any other value takes libzip's default.
    if (level == 0)
        rc = zip_set_file_compression(za_, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    else if (level >= 1 && level <= 9)
        rc = zip_set_file_compression(za_, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(level));
    else
        rc = zip_set_file_compression(za_, zip_uint64_t(idx), ZIP_CM_DEFAULT, 0);
    if (rc != 0) {
        error_ = libzipError();
        return false;
    }
    // Makes close or commit write the archive.
    dirty_ = true;
    return true;
}

bool ZipArchive::addFile(const QString& file, bool fullPath, int level)
{
    error_.clear();
    // Joins a split set first, so that adds are never made to a read-only set.
    if (!makeWritable())
        return false;
    const QString nf = native(file);
    const QString base = basePath_.isEmpty() ? QString() : native(basePath_);
    // No fallback base: a file below no base is stored by its file name alone.
    return addOne(nf, storedName(nf, base, fullPath, QString()), level);
}

bool ZipArchive::addFolder(const QString& folder, bool includeSubDirs, bool fullPath, int level)
{
    // An empty pattern lets every file in.
    return addTree(folder, QString(), includeSubDirs, fullPath, level);
}

bool ZipArchive::addFolder(const QString& folder, const QString& pattern, bool includeSubDirs, bool fullPath,
                           int level)
{
    return addTree(folder, pattern, includeSubDirs, fullPath, level);
}

bool ZipArchive::addTree(const QString& folder, const QString& pattern, bool includeSubDirs, bool fullPath,
                         int level)
{
    error_.clear();
    if (!makeWritable())
        return false;
    const QString nf = native(folder);
    const QFileInfo root(nf);
    // The folder is checked for leading nowhere first and fails with standard error 76's
    // description.
    if (platform::leadsNowhere(nf)) {
        error_ = VbError::standardDescription(76);
        return false;
    }
    if (!root.isDir()) {
        error_ = QStringLiteral("No such folder");
        return false;
    }
    const QString base = basePath_.isEmpty() ? QString() : native(basePath_);
    // The folder's parent: with no base, adding "/data/Assets" stores its files as "Assets/...".
    const QString fallback = QDir::cleanPath(root.absoluteFilePath() + QStringLiteral("/.."));
    // The archive itself (and its work file) may lie in the folder, also through a link: a file
    // of its name is looked at where it leads.
    const QFileInfo ownInfo(nativePath_);
    const QFileInfo workInfo(workPath_);
    // Names are compared first, so canonical paths are worked out only for files named like the
    // archive or its work file.
    const auto isOwn = [&](const platform::FolderEntry& e) {
        if (e.name != ownInfo.fileName() && (workPath_.isEmpty() || e.name != workInfo.fileName()))
            return false;
        const QString canonical = QFileInfo(e.path).canonicalFilePath();
        return canonical == ownInfo.canonicalFilePath() || (!workPath_.isEmpty() && canonical == workInfo.canonicalFilePath());
    };

    // A linked folder or file is added as what it leads to; what cannot be added is named.
    std::vector<QString> files;
    QStringList notAdded;
    const QString start = QDir::cleanPath(root.absoluteFilePath());
    // For a folder, the callback's result says whether the walk goes into it; files always return
    // false.
    platform::walkTree(start, [&](const platform::FolderEntry& e, const QString& rel) {
        const auto leaveOut = [&](const QString& why) {
            notAdded << QDir::toNativeSeparators(start + QLatin1Char('/') + rel + e.name) + QStringLiteral(": ") + why;
        };
        const QString noText = QStringLiteral("its name is not text in this system's encoding");
        if (e.isFolder()) {
            // A folder whose name is not text is named as left out; the walk still goes into it
            // when includeSubDirs is set.
            if (includeSubDirs && !e.nameIsText)
                leaveOut(noText);
            return includeSubDirs;
        }
        const bool matches = pattern.isEmpty() || wildcardMatchAny(pattern, e.name);
        // A link that leads nowhere may have been a folder: missing whatever its name then.
        if (e.standing == platform::Standing::Nowhere) {
            // Named when it matches the pattern, or when subfolders are wanted, since it may have
            // been one.
            if (matches || includeSubDirs)
                leaveOut(VbError::standardDescription(76));
            return false;
        }
        if (!matches)
            return false;
        if (!e.nameIsText)
            leaveOut(noText);
        else if (e.isFile() && !isOwn(e))
            files.push_back(e.path);
        return false;
    });
    // Sorted so that entries are added in path order whatever order the walk met them.
    std::sort(files.begin(), files.end());
    for (const QString& p : files) {
        const QString file = QDir::cleanPath(p);
        if (!addOne(file, storedName(file, base, fullPath, fallback), level)) {
            // The first file that fails stops the add; the files added before it stay in the
            // archive.
            error_ = QDir::toNativeSeparators(file) + QStringLiteral(": ") + error_;
            return false;
        }
    }
    if (!notAdded.isEmpty()) {
        // The others are in; the add is no success while any is left out.
        error_ = QStringLiteral("these were not added:\n") + notAdded.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

bool ZipArchive::commit()
{
    if (!za_ || !dirty_)
        return true;
    // Cleared first, so a failed write is not tried again by close.
    dirty_ = false;
    if (zip_close(za_) != 0) {
        error_ = libzipError();
        zip_discard(za_);
        za_ = nullptr;
        // After a failed write the handle is dropped and the work file opened again, so what was
        // pending is lost but the archive stays usable.
        openWork(workPath_, 0);
        return false;
    }
    za_ = nullptr;
    bool ok = true;
    QString splitError;
    // The pieces are written from the work file that zip_close has just written.
    if (split_ && !writeSplitSet(workPath_, nativePath_, partSize_, &splitError)) {
        ok = false;
    }
    // Opened again for further adds; when that fails, za_ stays null and openWork's message is
    // returned.
    if (!openWork(workPath_, 0))
        return false;
    if (!ok)
        error_ = splitError;
    return ok;
}

QString ZipArchive::unsafeNameReason(const QString& name)
{
    // An empty result means the name may be written. Both separators count: "..\x" climbs out,
    // "C:/x" starts with a drive, "a/b:c" holds a colon.
    const QString s = slashed(name);
    if (s.isEmpty())
        return QStringLiteral("it has no name");
    if (s.startsWith(QLatin1Char('/')))
        return QStringLiteral("its name is absolute");
    if (s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter())
        return QStringLiteral("its name starts with a drive");
    const QStringList parts = s.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return QStringLiteral("its name climbs out with \"..\"");
        if (part.contains(QLatin1Char(':')) || part.contains(QChar(0)))
            return QStringLiteral("its name holds a character no file name may hold");
    }
    return QString();
}

bool ZipArchive::extract(int index, const QString& destination)
{
    error_.clear();
    if (!za_) {
        error_ = QStringLiteral("No archive is open");
        return false;
    }
    const ZipEntry e = entry(index);
    if (!e.valid) {
        error_ = libzipError();
        return false;
    }
    if (onExtract)
        onExtract(QString(e.name).replace(QLatin1Char('/'), QLatin1Char('\\')));
    Places single;
    // Outside a run, a Places for this call alone makes the destination and folders again every
    // time.
    Places& places = run_ ? *run_ : single;
    QString target;
    if (!entryMayBeWritten(index, e) || !makeDestination(places, destination) || !makeEntryPath(places, e, target))
        return false;
    // A folder entry leaves target empty: its folders are made and there is nothing to write.
    if (target.isEmpty())
        return true;
    if (!writeEntryFile(index, e, target))
        return false;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    // The matcher is told of the new file, so later look-ups in the same folder know it.
    places.matcher.made(target.left(slash), target.mid(slash + 1));
    return true;
}

void ZipArchive::beginExtracting()
{
    // From here each extract shares one Places until endExtracting or close.
    run_ = std::make_unique<Places>();
}

void ZipArchive::endExtracting()
{
    run_.reset();
}

bool ZipArchive::entryMayBeWritten(int index, const ZipEntry& e)
{
    const QString reason = unsafeNameReason(e.name);
    if (!reason.isEmpty()) {
        error_ = reason;
        return false;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za_, zip_uint64_t(index), 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX && platform::isLinkMode(attributes >> 16)) {
        error_ = QStringLiteral("it is a link");
        return false;
    }
    return true;
}

bool ZipArchive::makeDestination(Places& places, const QString& destination)
{
    // The same destination text as last time skips every check and mkpath.
    if (!places.destination.isNull() && places.destination == destination)
        return true;
    places.destination.clear();
    places.folders.clear();
    // The name is checked before it becomes a native path; standard error 52's description is
    // reported.
    if (platform::makesForbiddenName(destination)) {
        error_ = VbError::standardDescription(52);
        return false;
    }
    const QString dest = native(destination);
    if (platform::isUnreachable(dest) || platform::leadsNowhere(dest)) {
        error_ = VbError::standardDescription(76);
        return false;
    }
    // mkpath also makes any missing parents, and succeeds when the folder exists.
    if (!QDir().mkpath(dest)) {
        error_ = QStringLiteral("the folder ") + destination + QStringLiteral(" could not be created");
        return false;
    }
    places.destination = destination;
    places.root = dest;
    return true;
}

bool ZipArchive::makeEntryPath(Places& places, const ZipEntry& e, QString& target)
{
    // The entry's own names never climb out (unsafeNameReason); a folder on the way is written
    // into wherever the user's link there leads, unless it leads nowhere.
    const bool isFolder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
    // Empty parts and "." parts are dropped, so "Assets//./a.bin" gives "Assets" and "a.bin".
    QStringList parts = slashed(e.name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty()) {
        error_ = QStringLiteral("it has no name");
        return false;
    }
    // For "Assets/VeltraneSamples/a.bin", folderParts is 2: the look-up tries
    // "Assets/VeltraneSamples", then "Assets", then starts at the root.
    const qsizetype folderParts = isFolder ? parts.size() : parts.size() - 1;
    // The deepest folder of the way that this run has met already.
    qsizetype known = folderParts;
    QString current;
    for (; known > 0; --known) {
        current = places.folders.value(parts.mid(0, known).join(QLatin1Char('/')));
        if (!current.isNull())
            break;
    }
    if (known == 0)
        current = QDir::cleanPath(places.root);
    for (qsizetype i = known; i < folderParts; ++i) {
        const QString next = places.matcher.childPath(current, parts[i]);
        // An existing folder, also one reached through a link, is entered as it stands; a missing
        // one is made.
        switch (platform::standingAt(next)) {
        case platform::Standing::Folder:
            break;
        case platform::Standing::Nothing:
            if (!QDir().mkdir(next)) {
                error_ = QStringLiteral("the folder ") + QDir::toNativeSeparators(next)
                         + QStringLiteral(" could not be created");
                return false;
            }
            places.matcher.made(current, parts[i]);
            break;
        case platform::Standing::Nowhere:
            error_ = VbError::standardDescription(76);
            return false;
        default:
            error_ = QStringLiteral("a file stands in its path");
            return false;
        }
        current = next;
        // Each folder made or met is cached under its prefix of entry names for the next entries.
        places.folders.insert(parts.mid(0, i + 1).join(QLatin1Char('/')), current);
    }
    if (isFolder)
        return true;
    const QString file = places.matcher.childPath(current, parts.last());
    // Nothing or a file in place is fine; the file is written over.
    switch (platform::standingAt(file)) {
    case platform::Standing::Nowhere:
        error_ = VbError::standardDescription(76);
        return false;
    case platform::Standing::Folder:
        error_ = QStringLiteral("a folder stands in its place");
        return false;
    default:
        break; // a file, also a linked one, is written into
    }
    target = file;
    return true;
}

bool ZipArchive::writeEntryFile(int index, const ZipEntry& e, const QString& target)
{
    zip_file_t* zf = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!zf) {
        error_ = libzipError();
        return false;
    }
    QSaveFile out(target);
    // Without direct-write fallback the entry goes to a temporary file that replaces the target
    // only on commit, so a failed entry leaves what stood there untouched.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        error_ = out.errorString();
        zip_fclose(zf);
        return false;
    }
    // Read in blocks of 256 KiB.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
        if (n < 0) {
            error_ = QString::fromLocal8Bit(zip_file_strerror(zf));
            zip_fclose(zf);
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.data(), n) != n) {
            error_ = out.errorString();
            zip_fclose(zf);
            out.cancelWriting();
            return false;
        }
    }
    zip_fclose(zf);
    if (!platform::commitWhole(out)) {
        error_ = out.errorString();
        return false;
    }
    if (e.modified.isValid()) {
        QFile done(target);
        // Opened in Append mode so the written content is not truncated; a failure to set the time
        // passes silently.
        if (done.open(QIODevice::Append))
            done.setFileTime(e.modified, QFileDevice::FileModificationTime);
    }
    return true;
}

int ZipArchive::find(const QString& name, bool fileNameOnly) const
{
    // Case-insensitive: with fileNameOnly only last components are compared, else whole names with
    // either separator. The first match's index is returned, -1 when none.
    const QString wanted = fileNameOnly ? lastComponent(name) : slashed(name);
    const int n = entryCount();
    for (int i = 0; i < n; ++i) {
        const ZipEntry e = entry(i);
        const QString have = fileNameOnly ? lastComponent(e.name) : slashed(e.name);
        if (have.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<int> ZipArchive::findPattern(const QString& pattern) const
{
    QList<int> out;
    // A pattern holding a separator is matched against whole names, any other against last
    // components only, so "*.bin" finds "a/b/c.bin".
    const bool whole = pattern.contains(QLatin1Char('/')) || pattern.contains(QLatin1Char('\\'));
    const QString p = slashed(pattern);
    const int n = entryCount();
    for (int i = 0; i < n; ++i) {
        const ZipEntry e = entry(i);
        if (wildcardMatch(p, whole ? slashed(e.name) : lastComponent(e.name)))
            out.append(i);
    }
    return out;
}

} // namespace packaging
