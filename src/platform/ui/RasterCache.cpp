#include "RasterCache.h"

#include "PaintCache.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QResource>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file: a fixed header, then the rows of pixels, top to bottom.
constexpr char magic[8] = {'B', 'V', 'R', 'A', 'S', 'T', '0', '2'};
constexpr int hashBytes = 20; // SHA-1

#pragma pack(push, 1)
struct Header {
    char magic[8];
    quint32 width;
    quint32 height;
    quint32 tinted;
    quint32 tint;
    char hash[hashBytes];
    double naturalWidth;
    double naturalHeight;
    quint64 checksum; // of the pixels
    quint32 opaque; // no pixel lets anything through
};
#pragma pack(pop)
// The pixels start aligned for 32-bit reads.
static_assert(sizeof(Header) % 8 == 0);

QString pathOf(const QString& name)
{
    const QString dir = RasterCache::folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".raster");
}

// A checksum that stays the same from one launch to the next (Qt's own
// hashes are seeded afresh in every process), quick over a few megabytes.
quint64 checksumOf(const char* data, qsizetype size)
{
    quint64 sum = 0xcbf29ce484222325ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        sum = (sum ^ word) * 0x100000001b3ull;
        sum ^= sum >> 29;
    }
    for (; i < size; ++i)
        sum = (sum ^ quint8(data[i])) * 0x100000001b3ull;
    return sum;
}

bool matches(const Header& header, const RasterCache::Key& key)
{
    return key.contentHash.size() == hashBytes &&
           std::memcmp(header.hash, key.contentHash.constData(), hashBytes) == 0 &&
           header.width == quint32(key.pixels.width()) && header.height == quint32(key.pixels.height()) &&
           header.tinted == quint32(key.tinted) && header.tint == key.tint;
}

std::optional<Header> headerOf(const QByteArray& bytes)
{
    Header header;
    if (bytes.size() < qsizetype(sizeof header))
        return std::nullopt;
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (std::memcmp(header.magic, magic, sizeof magic) != 0)
        return std::nullopt;
    return header;
}

} // namespace

QString RasterCache::folder()
{
    QString base = qEnvironmentVariable("BRIMVALE_CACHE_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/pictures");
}

namespace {

// The keys made when the game was built for the compiled-in pictures of a
// folder (":/images"), as stored; looked up where they lie, not parsed.
QByteArrayView builtKeys(const QString& folder)
{
    static QHash<QString, QByteArray> folders;
    if (auto it = folders.constFind(folder); it != folders.cend())
        return *it;
    QByteArray& keys = folders[folder];
    const QResource list(folder + QStringLiteral("/picture-keys"));
    if (list.isValid() && list.data())
        keys = list.compressionAlgorithm() == QResource::NoCompression
                   ? QByteArray::fromRawData(reinterpret_cast<const char*>(list.data()), list.size())
                   : list.uncompressedData();
    return keys;
}

// The built key of the picture called `name` (its file name without
// ".svg") in `keys`, when the keys have it.
std::optional<QByteArray> builtKey(QByteArrayView keys, const QString& name)
{
    const QByteArray line = '\n' + name.toUtf8() + ' ';
    const qsizetype at = keys.indexOf(line);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView rest = keys.sliced(at + line.size());
    constexpr qsizetype hexDigits = 40;
    if (rest.size() < hexDigits)
        return std::nullopt;
    const QByteArray hash = QByteArray::fromHex(rest.first(hexDigits).toByteArray());
    if (hash.size() != 20)
        return std::nullopt;
    return hash;
}

} // namespace

QByteArray RasterCache::contentHashOf(const QString& svgPath)
{
    if (svgPath.startsWith(QLatin1Char(':'))) {
        const qsizetype slash = svgPath.lastIndexOf(QLatin1Char('/'));
        const QString file = svgPath.mid(slash + 1);
        if (file.endsWith(QStringLiteral(".svg"))) {
            if (const auto built = builtKey(builtKeys(svgPath.left(slash)), file.chopped(4)))
                return *built;
        }
        // Left out of the keys: hashed as it is stored, packed or not (the
        // same picture gives the same bytes, and nothing is unpacked).
        const QResource resource(svgPath);
        if (resource.isValid() && resource.data()) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size()));
            hash.addData(QByteArray::number(int(resource.compressionAlgorithm())));
            return hash.result();
        }
    }
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

namespace {

// A kept file mapped into memory as it is, read-only: the picture's pixels
// are the file's pages, shared with the system's file cache, instead of
// fresh memory the file is copied into (whose first writes, page by page,
// cost more than anything else in reading it).
struct Mapping {
    void* start = MAP_FAILED;
    size_t bytes = 0;
    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping()
    {
        if (start != MAP_FAILED)
            munmap(start, bytes);
    }
    const char* data() const { return static_cast<const char*>(start); }
};

std::unique_ptr<Mapping> mapFile(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto mapping = std::make_unique<Mapping>();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= qint64(sizeof(Header))) {
        mapping->bytes = size_t(info.st_size);
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // All pages at once rather than one fault each.
        flags |= MAP_POPULATE;
#endif
        mapping->start = ::mmap(nullptr, mapping->bytes, PROT_READ, flags, fd, 0);
    }
    ::close(fd);
    if (mapping->start == MAP_FAILED)
        return nullptr;
    return mapping;
}

} // namespace

std::optional<QImage> RasterCache::read(const QString& name, const Key& key)
{
    const QString path = pathOf(name);
    if (path.isEmpty() || key.pixels.isEmpty())
        return std::nullopt;
    std::unique_ptr<Mapping> file = mapFile(path);
    if (!file)
        return std::nullopt;
    const std::optional<Header> header = headerOf(QByteArray::fromRawData(file->data(), sizeof(Header)));
    if (!header || !matches(*header, key))
        return std::nullopt; // made for another picture or size: rendered afresh and replaced
    const qsizetype rowBytes = qsizetype(key.pixels.width()) * 4;
    const qsizetype pixelBytes = rowBytes * key.pixels.height();
    const char* pixels = file->data() + sizeof(Header);
    const bool intact = file->bytes == sizeof(Header) + size_t(pixelBytes) &&
                        checksumOf(pixels, pixelBytes) == header->checksum;
    if (!intact) {
        qCWarning(lcUi) << "the kept picture" << path << "is damaged; it is drawn again";
        return std::nullopt;
    }
    // An opaque picture is copied as plain rows, with nothing to blend and
    // no need to look for transparent pixels when it becomes a pixmap.
    const QImage::Format format = header->opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    Mapping* mapping = file.release();
    QImage image(
        reinterpret_cast<const uchar*>(pixels), key.pixels.width(), key.pixels.height(), rowBytes, format,
        [](void* info) { delete static_cast<Mapping*>(info); }, mapping);
    if (image.isNull()) {
        delete mapping;
        return std::nullopt;
    }
    return image;
}

std::optional<QSizeF> RasterCache::naturalSize(const QString& name, const QByteArray& contentHash)
{
    const QString path = pathOf(name);
    if (path.isEmpty() || contentHash.size() != hashBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Header> header = headerOf(file.read(sizeof(Header)));
    if (!header || std::memcmp(header->hash, contentHash.constData(), hashBytes) != 0)
        return std::nullopt;
    const QSizeF size(header->naturalWidth, header->naturalHeight);
    if (!(size.width() > 0 && size.height() > 0 && size.width() < 1e6 && size.height() < 1e6))
        return std::nullopt;
    return size;
}

bool RasterCache::write(const QString& name, const Key& key, const QSizeF& natural, const QImage& image)
{
    const QString path = pathOf(name);
    if (path.isEmpty() || key.contentHash.size() != hashBytes || image.size() != key.pixels ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (!QDir().mkpath(folder())) {
        qCWarning(lcUi) << "cannot make the picture cache folder" << folder();
        return false;
    }
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    QByteArray pixels(rowBytes * image.height(), Qt::Uninitialized);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + y * rowBytes, image.constScanLine(y), size_t(rowBytes));
    Header header;
    std::memcpy(header.magic, magic, sizeof magic);
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    header.tinted = quint32(key.tinted);
    header.tint = key.tint;
    std::memcpy(header.hash, key.contentHash.constData(), hashBytes);
    header.naturalWidth = natural.width();
    header.naturalHeight = natural.height();
    header.checksum = checksumOf(pixels.constData(), pixels.size());
    header.opaque = PaintCache::isOpaque(image) ? 1 : 0;
    // Written beside and renamed into place: a launch reads either the old
    // file or the whole new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(&header), sizeof header) != qint64(sizeof header) ||
        file.write(pixels) != pixels.size() || !file.commit()) {
        qCWarning(lcUi) << "cannot keep the picture" << path << ":" << file.errorString();
        return false;
    }
    return true;
}
