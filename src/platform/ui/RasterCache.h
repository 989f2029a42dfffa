#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

/// Pictures rendered once and kept on disk between launches, so that a
/// launch copies the main menu's street instead of filling its thousands of
/// polygons (and parsing them) again, and a screen opened for the first
/// time in a run reads its small pictures instead of parsing them: reading
/// a kept raster costs less than parsing and filling the picture (for a
/// small one, several times less when Qt's SVG reader is still cold).
///
/// One file a picture in the user's cache folder (<cache>/pictures/<name>.raster;
/// BRIMVALE_CACHE_DIR stands in for <cache> where set), holding the raster
/// with what it was made from: the pixel size, the tint and a hash of the
/// picture's file, so that a changed picture or another size is rendered
/// afresh. A file that is short, damaged or from another version is ignored
/// and written again; it is written beside and renamed into place, so a
/// launch never reads a half-written one, and a file being read is never
/// changed under it. A kept raster is read by mapping its file: the
/// picture's pixels are the file's pages in the system's file cache.
class RasterCache {
public:
    struct Key {
        QByteArray contentHash; // of the SVG file
        QSize pixels;
        bool tinted = false;
        quint32 tint = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    /// The folder the rasters live in; empty when there is none to use.
    static QString folder();
    /// The content hash that makes a picture's key (the SHA-1 of its file);
    /// empty when there is no such picture. A compiled-in picture's is read
    /// from the keys made when the game was built ("picture-keys" beside the
    /// pictures: "<name> <SHA-1 in hex>" a line, each after a line break);
    /// a picture they leave out is hashed as it is stored.
    static QByteArray contentHashOf(const QString& svgPath);

    /// The kept raster of a picture when it was made for exactly `key`
    /// (RGB32 when it has no transparent pixel, else ARGB32 premultiplied).
    static std::optional<QImage> read(const QString& name, const Key& key);
    /// The picture's own size as kept with its raster, when the raster was
    /// made from the file with `contentHash`.
    static std::optional<QSizeF> naturalSize(const QString& name, const QByteArray& contentHash);
    /// Keeps a raster (ARGB32 premultiplied) with the picture's own size.
    static bool write(const QString& name, const Key& key, const QSizeF& natural, const QImage& image);
};
