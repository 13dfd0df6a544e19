// The headers nearly every translation unit of the app and its tests parses: the standard library
// parts we use, Qt Core, nlohmann::json and QCoro's task types. Compiled once per build tree and
// reused by every target (see qihe_use_pch), so each file parses only its own headers.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroFuture>
#include <QCoroTask>

#include <nlohmann/json.hpp>
