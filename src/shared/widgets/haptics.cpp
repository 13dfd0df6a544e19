/*
 * Keeps one process-wide atomic counter per kind, so counts are shared by all callers and outlive
 * any Haptics object.
 */
#include "haptics.h"

#include <array>
#include <atomic>

namespace qihe::widgets {

namespace {

std::array<std::atomic<int>, 4> &counts()
{
    static std::array<std::atomic<int>, 4> played {};
    return played;
}

} // namespace

Haptics::Haptics(QObject *parent)
    : QObject(parent)
{ }

void Haptics::play(Kind kind)
{
    ++counts()[size_t(kind)];
}

int Haptics::played(Kind kind)
{
    const auto index = size_t(kind);
    // A value beyond the four counters reads as 0.
    return index < counts().size() ? counts()[index].load() : 0;
}

} // namespace qihe::widgets
