// The app's JSON value as a QVariant type, for the columns of tests' data tables.
#pragma once

#include "core/text/json.h"

#include <QMetaType>

Q_DECLARE_METATYPE(qihe::Json)
