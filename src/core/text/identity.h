#pragma once

#include <QtGlobal>

#include <atomic>

namespace qihe {

/// A fresh identity for a value compared by identity rather than by its fields (a failure, a
/// challenge): unique for the whole run, never 0.
inline quint64 nextIdentity()
{
    static std::atomic<quint64> last {0};
    return ++last;
}

} // namespace qihe
