// Feeds arbitrary bytes to the two checks made at launch as the server's
// answer: the remote switch's initialisation document (only a JSON object
// whose "brimvale" is true stops the game) and the remote configuration's
// document, every value of it read as the game reads one.

#include "FuzzSupport.h"

#include "platform/services/RemoteConfigClient.h"
#include "platform/services/RemoteSwitch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::quietConsole();
    // Lives for the whole run: libFuzzer ends the process with exit().
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);

    // A switch stops the game once at most: a fresh one for each answer.
    RemoteSwitch remoteSwitch;
    int stops = 0;
    remoteSwitch.setTerminateHook([&stops](int code) {
        FuzzSupport::require(code == RemoteSwitch::exitCode, "the game stops with another status");
        ++stops;
    });
    remoteSwitch.onDidLoadInitialization(bytes, QString());
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue flag = document.object().value(QLatin1String("brimvale"));
    FuzzSupport::require(stops == (document.isObject() && flag.isBool() && flag.toBool() ? 1 : 0),
                         "the switch stops the game for another answer than {\"brimvale\": true}");

    QString error;
    const std::optional<QVariantMap> values = RemoteConfigClient::readDocument(bytes, &error);
    FuzzSupport::require(values.has_value() == document.isObject(), "a document read as another kind");
    FuzzSupport::require(values.has_value() == error.isEmpty(), "a document read with an error, or refused without");
    if (values) {
        RemoteConfigClient client{QString()};
        client.setDefaults(*values);
        for (auto it = values->cbegin(); it != values->cend(); ++it)
            static_cast<void>(client.stringValue(it.key()));
    }
    return 0;
}
