#pragma once

#include "core/platform/app_lifecycle.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"

#include <QtQml/qqml.h>

// The controllers and the app's lifecycle the campus screens are given, known to QML under this
// module so that pages and view models declare them by type (`required property CampusController
// campus`, `required property AppLifecycle lifecycle`).
namespace qihe::campus::controller_types {

struct CampusControllerForeign
{
    Q_GADGET
    QML_FOREIGN(qihe::campus::CampusController)
    QML_NAMED_ELEMENT(CampusController)
    QML_UNCREATABLE("made by the app root")
};

struct AppLifecycleForeign
{
    Q_GADGET
    QML_FOREIGN(qihe::platform::AppLifecycle)
    QML_NAMED_ELEMENT(AppLifecycle)
    QML_UNCREATABLE("made by the app root")
};

struct AuthControllerForeign
{
    Q_GADGET
    QML_FOREIGN(qihe::auth::AuthController)
    QML_NAMED_ELEMENT(AuthController)
    QML_UNCREATABLE("made by the app root")
};

} // namespace qihe::campus::controller_types
