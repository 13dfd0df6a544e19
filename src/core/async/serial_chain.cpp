/*
 * Keeps the chain as one future, the end of its newest step, which each new step swaps for its
 * own.
 */
#include "core/async/serial_chain.h"

namespace qihe::async {

SerialChain::SerialChain()
    : m_last(QtFuture::makeReadyFuture())
{ }

bool SerialChain::isIdle() const
{
    return m_last.isFinished();
}

QFuture<void> SerialChain::enqueue(QPromise<void> &settled)
{
    settled.start();
    return std::exchange(m_last, settled.future());
}

} // namespace qihe::async
