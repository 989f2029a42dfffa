#include "platform/Log.h"
#include "story/Engine.h"
#include "story/StorageManager.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));

    Engine::shared().loadLevels();

    QLabel window(QStringLiteral("Brimvale\n\n%1 passages loaded")
                      .arg(StorageManager::shared().levels().size()));
    window.setAlignment(Qt::AlignCenter);
    window.resize(390, 844);
    window.show();
    return app.exec();
}
