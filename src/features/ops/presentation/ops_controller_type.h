#pragma once

#include "features/ops/application/ops_controller.h"

#include <QtQml/qqml.h>

// The service-operations controller, known to QML under this module so that the pages it backs
// declare it by type (`required property OpsController ops`).
namespace qihe::ops::controller_types {

struct OpsControllerForeign
{
    Q_GADGET
    QML_FOREIGN(qihe::ops::OpsController)
    QML_NAMED_ELEMENT(OpsController)
    QML_UNCREATABLE("made by the app root")
};

} // namespace qihe::ops::controller_types
