#pragma once

#include "core/text/json.h"

#include <QTest>

/// Compares two JSON values by their compact text, member order included, and shows both on failure.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(qihe::Json(actual).dump()),                                              \
        QString::fromStdString(qihe::Json(expected).dump()))
