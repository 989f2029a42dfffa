#include "RasterCache.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QResource>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

namespace {

// The file: a fixed header, then the rows of pixels, top to bottom.
constexpr char magic[8] = {'B', 'V', 'R', 'A', 'S', 'T', '0', '1'};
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
};
#pragma pack(pop)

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

QByteArray RasterCache::contentHashOf(const QString& svgPath)
{
    // A compiled-in picture is hashed as it is stored, packed or not: the
    // same picture gives the same bytes, and a launch need not unpack a
    // picture it will not parse.
    if (svgPath.startsWith(QLatin1Char(':'))) {
        const QResource resource(svgPath);
        if (resource.isValid() && resource.data()) {
            if (resource.uncompressedSize() < smallest)
                return {};
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size()));
            hash.addData(QByteArray::number(int(resource.compressionAlgorithm())));
            return hash.result();
        }
    }
    QFile file(svgPath);
    if (file.size() < smallest || !file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

std::optional<QImage> RasterCache::read(const QString& name, const Key& key)
{
    const QString path = pathOf(name);
    if (path.isEmpty() || key.pixels.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Header> header = headerOf(file.read(sizeof(Header)));
    if (!header || !matches(*header, key))
        return std::nullopt; // made for another picture or size: rendered afresh and replaced
    // Read straight into the picture's rows (32-bit pixels: no padding
    // between them), a few megabytes read once instead of read into a
    // buffer and copied.
    QImage image(key.pixels, QImage::Format_ARGB32_Premultiplied);
    const qsizetype pixelBytes = qsizetype(key.pixels.width()) * 4 * key.pixels.height();
    if (image.isNull() || image.sizeInBytes() != pixelBytes)
        return std::nullopt;
    const bool intact =
        file.size() == qint64(sizeof(Header)) + pixelBytes &&
        file.read(reinterpret_cast<char*>(image.bits()), pixelBytes) == pixelBytes &&
        checksumOf(reinterpret_cast<const char*>(image.constBits()), pixelBytes) == header->checksum;
    if (!intact) {
        qCWarning(lcUi) << "the kept picture" << path << "is damaged; it is drawn again";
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
