#pragma once

#include <QString>

/// Keeps a second copy of the game off the same saved game.
///
/// The lock is an advisory lock (flock) on a file in the data folder. The
/// kernel lets go of it when the process ends in any way, so a killed game
/// never leaves a lock behind that blocks the next start, whatever the file
/// holds. Taking it never waits.
class InstanceLock {
public:
    enum class State {
        Held,        // this process holds it
        HeldByOther, // another running copy of the game holds it
        Unavailable, // the lock file cannot be made (a folder in its place, a read-only folder...)
    };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    /// Why the lock is unavailable, in plain words.
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

    /// Takes the lock again at its path when the file there is no longer
    /// the one this copy holds (it was removed, with the data folder or
    /// alone, while the game ran), or takes it at last when it could not be
    /// (the folder could not be entered at the launch), so that a second
    /// copy finds it taken. Costs two stats when all is in place.
    State retake();

    /// The lock of the current data folder's saved game.
    static QString defaultPath();

private:
    QString m_path;
    State m_state = State::Unavailable;
    QString m_problem;
    int m_fd = -1;
};
