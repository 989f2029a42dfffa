// Feeds arbitrary bytes to the scene loader as a scene file, read the way
// the game reads one (Scene::load from the scene folder), then runs the
// file's own actions for a few seconds of the manual clock.

#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/scene/Scene.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every bad file is reported on the console; thousands of reports a second
// would only slow the run down. A qFatal still aborts after this.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QTemporaryDir* sceneFolder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Lives for the whole run: libFuzzer ends the process with exit().
    new QApplication(*argc, *argv);
    Fonts::registerBundled();
    Animator::shared().setMode(Animator::Mode::Manual);
    sceneFolder = new QTemporaryDir;
    if (!sceneFolder->isValid())
        std::abort();
    Scene::setDirectory(sceneFolder->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(sceneFolder->filePath(QStringLiteral("Fuzz.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != qint64(size))
        std::abort();
    file.close();

    Scene scene;
    if (scene.load(QStringLiteral("Fuzz"))) {
        for (int frame = 0; frame < 4; ++frame)
            scene.update(0.5);
    }
    return 0;
}
