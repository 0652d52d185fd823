/*
 * Writes password-protected zip archives and reads them back through libzip. writeZipArchive()
 * adds each file with AES-256 encryption into a ".part" file, and renames it onto the target only
 * after libzip has written it. ZipReader::open() lists the entries into entries_, decoding their
 * names and noting folders, sizes and encryption. passwordOpens() and extractAll() then work from
 * that list and from the archive handle the reader keeps open. safeEntryName() is the check
 * extractAll() applies to every name before it writes anything.
 */
#include "platform/zip_archive.h"

#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstdio>

namespace nq {
namespace {

using xb::ErrorKind;
using xb::Status;

std::string utf8(const QString& text)
{
    // QString::toStdString gives UTF-8, the encoding that entry names are added with.
    return text.toStdString();
}

Status failure(ErrorKind kind, const QString& message)
{
    return Status::failure(kind, utf8(message));
}

void progressCallback(zip_t*, double fraction, void* state)
{
    // libzip reports a fraction from 0 to 1, which is passed on as a percentage; an empty
    // std::function is skipped.
    const auto* progress = static_cast<const ZipProgress*>(state);
    if (progress && *progress)
        (*progress)(fraction * 100.0);
}

QString libzipText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// A name as libzip gives it: with the UTF-8 flag (or plain ASCII) the strict and
// the raw reading agree; otherwise the raw bytes are code page 949.
QString decodedName(zip_t* za, zip_uint64_t index)
{
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (!raw)
        return {};
    // When the strict reading is null or differs, the name's bytes are taken as code page 949.
    if (strict && std::string_view(raw) == std::string_view(strict))
        return QString::fromUtf8(raw);
    return fromCp949(QByteArray(raw));
}

} // namespace

Status writeZipArchive(const QString& path, const std::vector<ZipItem>& items, const QString& password,
                       const ZipProgress& progress)
{
    // The partial name is fixed, so a leftover from an earlier run is removed before libzip
    // creates the file.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return failure(ErrorKind::IO, QStringLiteral("압축파일을 만들 수 없습니다 (%1)").arg(path));
    const std::string secret = utf8(password);
    for (const ZipItem& item : items) {
        // Files are checked up front because libzip reads the sources only at zip_close;
        // zip_source_file with 0, -1 takes the whole file.
        if (!QFileInfo(item.filePath).isFile()) {
            zip_discard(za);
            return failure(ErrorKind::NotFound, QStringLiteral("압축할 파일이 없습니다 (%1)").arg(item.filePath));
        }
        zip_source_t* source = zip_source_file(za, QFile::encodeName(item.filePath).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(za, utf8(item.entryName).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                   : -1;
        if (index < 0 || zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, secret.c_str()) < 0) {
            const QString why = libzipText(zip_get_error(za));
            // Once zip_file_add succeeds, the source belongs to the archive, so it is freed here
            // only when adding failed.
            if (source && index < 0)
                zip_source_free(source);
            zip_discard(za);
            return failure(ErrorKind::IO, QStringLiteral("압축파일에 %1 을(를) 넣을 수 없습니다 (%2)")
                                              .arg(item.entryName, why));
        }
    }
    // The callback state points at this local copy, which stays alive for the whole of zip_close.
    ZipProgress callback = progress;
    zip_register_progress_callback_with_state(za, 0.01, progressCallback, nullptr, &callback);
    if (zip_close(za) < 0) {
        const QString why = libzipText(zip_get_error(za));
        zip_discard(za);
        QFile::remove(partial);
        return failure(ErrorKind::IO, QStringLiteral("압축파일을 쓰지 못하였습니다 (%1: %2)").arg(path, why));
    }
    // An archive of no entries is never written by libzip; make the empty archive.
    if (items.empty()) {
        QFile empty(partial);
        static const char endRecord[22] = {'P', 'K', 5, 6};
        if (!empty.open(QIODevice::WriteOnly) || empty.write(endRecord, sizeof endRecord) != sizeof endRecord)
            return failure(ErrorKind::IO, QStringLiteral("압축파일을 쓰지 못하였습니다 (%1)").arg(path));
    }
    // Only a complete archive gets the target name; if the rename fails, the partial file is
    // removed.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return failure(ErrorKind::IO, QStringLiteral("압축파일의 이름을 바꿀 수 없습니다 (%1)").arg(path));
    }
    return {};
}

xb::Result<QString> safeEntryName(const QString& name)
{
    QString n = name;
    // Backslashes count as separators, so Windows-style names are checked the same way.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto refused = [&] {
        return failure(ErrorKind::BadInput,
                       QStringLiteral("압축파일에 데이터 폴더 밖을 가리키는 항목이 있습니다: %1").arg(name));
    };
    // Absolute names and drive-letter names such as "C:x" are refused.
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n.at(1) == QLatin1Char(':')))
        return refused();
    QStringList parts;
    // Empty and "." parts are dropped, and any ".." is refused: "a/./b//c" becomes "a/b/c",
    // "a/../b" is refused, and "./" leaves no parts and is refused.
    for (const QString& part : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return refused();
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return refused();
    QString out = parts.join(QLatin1Char('/'));
    // A trailing slash is kept, since it marks a folder entry.
    if (n.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

struct ZipReader::Impl {
    zip_t* za = nullptr;
    ~Impl()
    {
        if (za)
            zip_discard(za);
    }
};

ZipReader::ZipReader() : d(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() = default;

Status ZipReader::open(const QString& path)
{
    entries_.clear();
    if (d->za) {
        zip_discard(d->za);
        d->za = nullptr;
    }
    int code = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency on open, so an inconsistent
    // archive fails here rather than during extraction.
    d->za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!d->za) {
        // A multi-disk archive, or a file that is not a zip or is damaged, counts as bad input;
        // failing to open or read the file counts as an I/O error.
        if (code == ZIP_ER_MULTIDISK)
            return failure(ErrorKind::BadInput,
                           QStringLiteral("여러 디스켓에 나뉘어 저장된 압축파일은 읽을 수 없습니다 (%1)").arg(path));
        if (code == ZIP_ER_OPEN || code == ZIP_ER_NOENT || code == ZIP_ER_READ)
            return failure(ErrorKind::IO, QStringLiteral("압축파일을 열 수 없습니다 (%1)").arg(path));
        return failure(ErrorKind::BadInput, QStringLiteral("ZIP 압축파일이 아니거나 손상되었습니다 (%1)").arg(path));
    }
    const zip_int64_t count = zip_get_num_entries(d->za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d->za, zip_uint64_t(i), 0, &st) < 0)
            return failure(ErrorKind::Damaged, QStringLiteral("압축파일의 목록이 손상되었습니다 (%1)").arg(path));
        ZipEntryInfo e;
        e.name = decodedName(d->za, zip_uint64_t(i));
        // A size libzip cannot report counts as 0, so passwordOpens() skips the entry and
        // extractAll() writes it as an empty file.
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        // Folders are recognized only by a trailing slash or backslash in the name.
        e.folder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entries_.push_back(e);
    }
    return {};
}

bool ZipReader::passwordOpens(const QString& password)
{
    if (!d->za)
        return false;
    // A traditional-encrypted entry passes its one check byte by chance once in 256
    // tries, and a wrong key may then still inflate to bytes: only the whole entry,
    // its length and its checksum tell. An empty one tells nothing (the checksum of
    // no bytes always matches), an unencrypted one takes any password. The smallest
    // of the others is read, so that the answer costs little however large the
    // archive.
    std::size_t probe = entries_.size();
    // For example, among an unencrypted 10-byte entry, an encrypted empty one and encrypted
    // entries of 500 and 200 bytes, the 200-byte one is probed. With no candidate at all, any
    // password is accepted.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ZipEntryInfo& e = entries_[i];
        if (!e.folder && e.encrypted && e.size > 0 && (probe == entries_.size() || e.size < entries_[probe].size))
            probe = i;
    }
    if (probe == entries_.size())
        return true;
    const std::string secret = utf8(password);
    // Opening can already fail for a password that libzip rejects up front.
    zip_file_t* f = zip_fopen_index_encrypted(d->za, probe, 0, secret.c_str());
    if (!f)
        return false;
    char buffer[65536];
    qint64 total = 0;
    zip_int64_t got = 0;
    // Reading stops once more bytes arrive than the listed size, leaving got positive, so the
    // answer is false. A read error leaves got negative, which is also false.
    while ((got = zip_fread(f, buffer, sizeof buffer)) > 0 && total <= entries_[probe].size)
        total += got;
    zip_fclose(f);
    return got == 0 && total == entries_[probe].size;
}

Status ZipReader::extractAll(const QString& folder, const QString& password, const ZipProgress& progress)
{
    if (!d->za)
        return failure(ErrorKind::BadInput, QStringLiteral("압축파일이 열려 있지 않습니다"));
    std::vector<QString> names;
    // Every name is checked before any file is written, so one unsafe entry stops extraction with
    // nothing extracted.
    for (const ZipEntryInfo& e : entries_) {
        auto safe = safeEntryName(e.name);
        if (!safe)
            return safe.status();
        names.push_back(*safe);
    }
    // Progress is measured in uncompressed bytes over all entries.
    qint64 total = 0;
    for (const ZipEntryInfo& e : entries_)
        total += e.size;
    qint64 done = 0;
    const std::string secret = utf8(password);
    std::vector<char> buffer(1 << 16);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QString target = QDir(folder).filePath(names[i]);
        if (entries_[i].folder) {
            if (!QDir().mkpath(target))
                return failure(ErrorKind::IO, QStringLiteral("폴더를 만들 수 없습니다 (%1)").arg(target));
            continue;
        }
        // The parent folder is made for each file, since the shown code does not rely on folder
        // entries being listed before their files.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return failure(ErrorKind::IO, QStringLiteral("폴더를 만들 수 없습니다 (%1)").arg(target));
        if (entries_[i].size == 0) {   // nothing to decrypt: no password is checked for it
            QFile empty(target);
            if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return failure(ErrorKind::IO, QStringLiteral("파일을 쓸 수 없습니다 (%1)").arg(target));
            continue;
        }
        zip_file_t* f = zip_fopen_index_encrypted(d->za, i, 0, secret.c_str());
        if (!f) {
            // A failed open leaves its error on the archive. A wrong or missing password is
            // reported as bad input, anything else as damage.
            const int code = zip_error_code_zip(zip_get_error(d->za));
            if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
                return failure(ErrorKind::BadInput, QStringLiteral("압축파일의 암호가 맞지 않습니다"));
            return failure(ErrorKind::Damaged,
                           QStringLiteral("압축파일의 %1 항목을 풀 수 없습니다 (%2)")
                               .arg(entries_[i].name, libzipText(zip_get_error(d->za))));
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(f);
            return failure(ErrorKind::IO, QStringLiteral("파일을 쓸 수 없습니다 (%1)").arg(target));
        }
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
            if (got < 0) {
                // An error during reading is held in the file's own error state, not the
                // archive's.
                const int code = zip_error_code_zip(zip_file_get_error(f));
                zip_fclose(f);
                // A traditional-encrypted entry read with a wrong password fails its CRC.
                if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_CRC)
                    return failure(code == ZIP_ER_CRC ? ErrorKind::Damaged : ErrorKind::BadInput,
                                   code == ZIP_ER_CRC
                                       ? QStringLiteral("압축파일의 %1 항목이 손상되었거나 암호가 맞지 않습니다")
                                             .arg(entries_[i].name)
                                       : QStringLiteral("압축파일의 암호가 맞지 않습니다"));
                return failure(ErrorKind::Damaged,
                               QStringLiteral("압축파일의 %1 항목이 손상되었습니다").arg(entries_[i].name));
            }
            if (got == 0)
                break;
            if (out.write(buffer.data(), got) != got) {
                zip_fclose(f);
                return failure(ErrorKind::IO, QStringLiteral("파일을 쓸 수 없습니다 (%1)").arg(target));
            }
            done += got;
            if (progress && total > 0)
                progress(100.0 * double(done) / double(total));
        }
        zip_fclose(f);
        // Both the flush and the close are checked, so a full disk is reported as an error.
        if (!out.flush()) {
            return failure(ErrorKind::IO, QStringLiteral("파일을 쓸 수 없습니다 (%1)").arg(target));
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            return failure(ErrorKind::IO, QStringLiteral("파일을 쓸 수 없습니다 (%1)").arg(target));
    }
    // The final 100 is sent even when total was 0 and no chunk reported progress.
    if (progress)
        progress(100.0);
    return {};
}

} // namespace nq
