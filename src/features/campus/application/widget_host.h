#pragma once

#include "core/platform/method_channel.h"
#include "core/text/json.h"

#include <QCoroTask>
#include <QString>

namespace qihe::campus {

/// Where the widget's timeline document goes: the host app keeps it where the widget extension
/// reads it. Neither call reports anything back.
class WidgetHost
{
public:
    virtual ~WidgetHost();

    /// Hands over `document` (replacing the one kept before).
    virtual QCoro::Task<> sync(Json document) = 0;
    /// Drops the kept document.
    virtual QCoro::Task<> clear() = 0;
};

/// The host app over the widgets channel: "sync" with {"raw": the document as compact JSON text,
/// "group": the App Group the host app shares with the widget extension}, and "clear". Replies of
/// every kind and every failure (encoding, no host, an error reply) are swallowed.
class PlatformWidgetHost final : public WidgetHost
{
public:
    PlatformWidgetHost();

    QCoro::Task<> sync(Json document) override;
    QCoro::Task<> clear() override;

private:
    platform::MethodChannel m_channel;
    QString m_appGroup;
};

} // namespace qihe::campus
