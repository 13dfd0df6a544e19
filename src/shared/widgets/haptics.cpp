#include "haptics.h"

namespace qihe::widgets {

Haptics::Haptics(QObject *parent)
    : QObject(parent)
{ }

} // namespace qihe::widgets
