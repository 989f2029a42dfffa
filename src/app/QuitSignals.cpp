/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call to QCoreApplication::quit made from the event loop.
 * The handler writes the signal's number as one byte into one end of a Unix socket pair; a read
 * notifier on the other end wakes the loop, drains the waiting bytes and quits. install() needs
 * the application object and returns at once on a second call.
 */
#include "QuitSignals.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::array<int, 2> g_pipe{-1, -1};

extern "C" void onQuitSignal(int number)
{
    // The write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

namespace QuitSignals {

void install()
{
    if (g_pipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe.data()) != 0) {
        qCWarning(lcApp) << "cannot watch for the signals that end the game; they end it at once";
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char number = 0;
        // The sockets are non-blocking, so the loop ends once the pending bytes are read.
        while (::read(g_pipe[1], &number, 1) == 1)
            qCInfo(lcApp) << "signal" << int(number) << "received: closing the game";
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
}

} // namespace QuitSignals
