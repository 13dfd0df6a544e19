#pragma once

namespace qihe::platform {

/// Whether the platform asks to reduce motion. The desktop has no such setting of its own: the
/// environment variable QIHE_REDUCED_MOTION set to "1" or "true" stands in for it; anything else,
/// or nothing, means no.
bool reducedMotionRequested();

} // namespace qihe::platform
