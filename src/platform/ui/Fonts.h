#pragma once

#include <QFont>
#include <QString>

/// The Manrope family, bundled with the game.
namespace Fonts {

/// Registers the bundled font files; call once after the application exists.
void registerBundled();

/// Registers one font file, a resource or a file on disk: the id the font
/// database gives it, negative if it holds no font. A resource stored
/// uncompressed is read where it lies, without a copy.
int addFace(const QString& path);

/// A face by the names the designs use ("Manrope-Bold", "Manrope-ExtraBold",
/// "Manrope-SemiBold", "Manrope-Medium", "Manrope-Regular") at a size in
/// points (one point is one logical pixel, as on the phone).
QFont manrope(const QString& face, qreal size);

inline QFont bold(qreal size) { return manrope(QStringLiteral("Manrope-Bold"), size); }
inline QFont extraBold(qreal size) { return manrope(QStringLiteral("Manrope-ExtraBold"), size); }
inline QFont semiBold(qreal size) { return manrope(QStringLiteral("Manrope-SemiBold"), size); }
inline QFont medium(qreal size) { return manrope(QStringLiteral("Manrope-Medium"), size); }

} // namespace Fonts
