/*
 * Reads the environment afresh on each call, ignoring letter case and surrounding white space.
 */
#include "reduced_motion.h"

#include <QByteArray>
#include <QtGlobal>

namespace qihe::platform {

bool reducedMotionRequested()
{
    const QByteArray value = qgetenv("QIHE_REDUCED_MOTION").trimmed().toLower();
    return value == "1" || value == "true";
}

} // namespace qihe::platform
