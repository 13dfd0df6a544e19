/*
 * Implements the part of a resource that does not depend on its data type: its lifetime flags and
 * its update time as a UTC date.
 */
#include "features/campus/application/resource_controller.h"

namespace qihe::campus {

ResourceControllerBase::ResourceControllerBase(QString operation, const async::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_operation(std::move(operation))
    , m_clock(clock)
{ }

ResourceControllerBase::~ResourceControllerBase()
{
    // Loads share this object, so one that resumes after destruction sees the flag and leaves the
    // controller alone.
    m_life->destroyed = true;
}

QDateTime ResourceControllerBase::updatedAtTime() const
{
    const auto at = updatedAt();
    if (!at)
        return {};
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(at->time_since_epoch()).count(), Qt::UTC);
}

void ResourceControllerBase::markDisposed()
{
    m_life->disposed = true;
    ++m_life->generation;
    // Removes the existing receivers, so they hear of no later change.
    disconnect(this, &ResourceControllerBase::changed, nullptr, nullptr);
}

} // namespace qihe::campus
