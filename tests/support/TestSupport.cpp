#include "TestSupport.h"

#include "platform/KeyValueStore.h"

#include <QtTest>

TempDataDir::TempDataDir() : m_previous(qgetenv("BRIMVALE_DATA_DIR"))
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary data folder");
    qputenv("BRIMVALE_DATA_DIR", m_dir.path().toLocal8Bit());
    KeyValueStore::shared().reopen();
}

TempDataDir::~TempDataDir()
{
    if (m_previous.isNull())
        qunsetenv("BRIMVALE_DATA_DIR");
    else
        qputenv("BRIMVALE_DATA_DIR", m_previous);
}

void TempDataDir::clearStore()
{
    KeyValueStore::shared().clear();
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(BRIMVALE_FIXTURES_DIR "/") + name;
}

QString resourcePath(const QString& name)
{
    return QStringLiteral(BRIMVALE_RESOURCES_DIR "/") + name;
}
