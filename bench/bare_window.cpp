// The baseline for the game's first frame: a plain Qt window in an
// executable that links nothing but Qt Widgets, so that its launch loads
// only what any Qt program loads.
//
//   bench_bare_window bare|text   (a bare QWidget, or one with a label)
//
// Prints what bench_frames reads (see FirstFrame.h).
#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool text = argc > 1 && qstrcmp(argv[1], "text") == 0;
    QApplication app(argc, argv);
    firstframe::FirstPaint first([](const QWidget* widget) { return widget->isWindow(); });
    QWidget window;
    // The game's phone-sized window.
    window.resize(390, 844);
    if (text)
        (new QLabel(QStringLiteral("Brimvale"), &window))->move(20, 20);
    window.show();
    first.wait(10);
    return first.report();
}
