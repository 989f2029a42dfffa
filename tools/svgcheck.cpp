// Renders SVG files with the same engine the game uses (QtSvg) and reports
// what it cannot draw. Artists use it to preview and to check their files:
//
//   brimvale-svgcheck [-o OUTDIR] [-s SCALE] FILE.svg...
//
// Exit status 1 when a file does not load or QtSvg warns about it.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Incremented for each message whose type compares at or above QtWarningMsg. main reads it before
// and after each file to tell whether that file raised any.
static int g_warnings = 0;

static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type >= QtWarningMsg)
        ++g_warnings;
    // Every message is printed, indented under the file name that was printed before loading.
    std::fprintf(stderr, "  %s\n", qPrintable(message));
}

int main(int argc, char* argv[])
{
    // Set before QGuiApplication is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Render SVG files with QtSvg and report problems."));
    parser.addHelpOption();
    parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QStringLiteral("Write PNG previews here."),
                      QStringLiteral("dir")});
    parser.addOption({{QStringLiteral("s"), QStringLiteral("scale")}, QStringLiteral("Preview scale."),
                      QStringLiteral("factor"), QStringLiteral("2")});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("SVG files"));
    parser.process(app);

    const QString outDir = parser.value(QStringLiteral("out"));
    if (!outDir.isEmpty())
        QDir().mkpath(outDir);
    // Defaults to "2": a 100x50 viewBox previews as 200x100.
    const double scale = parser.value(QStringLiteral("scale")).toDouble();
    // Installed only after parsing, so only messages raised while loading and rendering files are
    // counted.
    qInstallMessageHandler(handler);

    int failures = 0;
    for (const QString& file : parser.positionalArguments()) {
        const int before = g_warnings;
        std::fprintf(stderr, "%s\n", qPrintable(file));
        QSvgRenderer renderer(file);
        // A file that fails to load counts as one failure and gets no preview.
        if (!renderer.isValid()) {
            std::fprintf(stderr, "  does not load\n");
            ++failures;
            continue;
        }
        const QSizeF size = renderer.viewBoxF().size();
        std::fprintf(stderr, "  size %gx%g\n", size.width(), size.height());
        if (!outDir.isEmpty()) {
            QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            image.save(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
        }
        // A file counts once however many warnings it raised, including any raised while rendering
        // its preview.
        if (g_warnings != before)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
