#pragma once

#include <QtGlobal>

#include <memory>

namespace qihe::async {

/// The lifetime of a controller as its suspended work sees it. Every coroutine frame holds it by
/// shared pointer, so work that resumes after the controller was destroyed or disposed, or after
/// its generation moved on, can tell and stop before touching the controller.
struct Life
{
    bool destroyed = false;
    bool disposed = false;
    qint64 generation = 0;

    /// True when work started under `started` must stop.
    bool gone(qint64 started) const { return destroyed || disposed || generation != started; }
};

using LifePtr = std::shared_ptr<Life>;

} // namespace qihe::async
