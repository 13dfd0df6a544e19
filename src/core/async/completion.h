#pragma once

#include <QFuture>

namespace qihe::async {

/// The end of an operation that never fails: any number of callers may await it.
using Completion = QFuture<void>;

/// A completion that has already happened.
inline Completion completed()
{
    return QtFuture::makeReadyFuture();
}

} // namespace qihe::async
