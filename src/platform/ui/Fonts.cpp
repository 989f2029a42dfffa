#include "Fonts.h"

#include "platform/Log.h"

#include <QDir>
#include <QFontDatabase>
#include <QResource>

namespace Fonts {
namespace {
QString g_family = QStringLiteral("Manrope");
} // namespace

int addFace(const QString& path)
{
    // A face stored as it is in the executable is handed over where it lies:
    // nothing copied, nothing inflated (a compiled-in resource lives as long
    // as the program). Anything else is read as a file. Only a ":/" path
    // names a resource: QResource would take "/fonts/a.ttf" on disk for one.
    const QResource resource(path.startsWith(QLatin1String(":/")) ? path : QString());
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data() &&
        resource.size() > 0) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
    }
    return QFontDatabase::addApplicationFont(path);
}

void registerBundled()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList files = QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.ttf")});
    for (const QString& file : files) {
        const int id = addFace(QStringLiteral(":/fonts/") + file);
        if (id < 0) {
            qCWarning(lcUi) << "cannot load the font" << file;
            continue;
        }
        // Each weight may also register a family of its own ("Manrope SemiBold");
        // the shared family name is the one we pick weights from.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.contains(QStringLiteral("Manrope")))
            g_family = QStringLiteral("Manrope");
    }
    if (files.isEmpty())
        qCWarning(lcUi) << "no bundled fonts; Manrope falls back to a system font";
}

QFont manrope(const QString& face, qreal size)
{
    QFont font(g_family);
    font.setPixelSize(std::max(1, qRound(size)));
    const QString weight = face.section(QLatin1Char('-'), 1);
    if (weight == QLatin1String("ExtraBold"))
        font.setWeight(QFont::ExtraBold);
    else if (weight == QLatin1String("Bold"))
        font.setWeight(QFont::Bold);
    else if (weight == QLatin1String("SemiBold"))
        font.setWeight(QFont::DemiBold);
    else if (weight == QLatin1String("Medium"))
        font.setWeight(QFont::Medium);
    else if (weight == QLatin1String("Light"))
        font.setWeight(QFont::Light);
    else
        font.setWeight(QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace Fonts
