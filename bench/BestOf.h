#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>

/// The fastest of `runs` runs of `work`, in milliseconds: the figure least
/// disturbed by whatever else the machine was doing.
inline double bestMs(int runs, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
