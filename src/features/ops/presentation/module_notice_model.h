#pragma once

#include "features/ops/domain/feature_toggle.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::ops {

class OpsController;

/// The tones of the shared kit's status banner, with the values of its StatusTone (Qihe.Widgets),
/// which lists them in this order; QML hands them to StatusBanner.tone as they are.
enum class NoticeTone { error = 0, warning = 1, info = 2 };

/// What the module notice banner of one feature switch shows.
struct ModuleNotice
{
    /// A banner is drawn at all; when not, the banner takes no space and its outer insets are
    /// not applied either.
    bool visible = false;
    /// "该功能暂时停用" for a disabled feature, else "功能提示".
    QString title;
    /// The trimmed notice, or "学校上游服务或本功能正在维护，请稍后再试。" when it is empty.
    QString message;
    /// The status banner's tone: Error (disabled, or severity danger), Warning (severity
    /// warning) or Info.
    NoticeTone tone = NoticeTone::info;

    friend bool operator==(const ModuleNotice &, const ModuleNotice &) = default;
};

/// The notice of `toggle`: a disabled feature always has one, an enabled one only when its
/// trimmed notice is not empty.
ModuleNotice moduleNoticeOf(const FeatureToggle &toggle);

/// The module notice banner of one feature key (such as "auth.password"): a status banner with
/// title, message and tone, without action, busy state or close button, inside the outer insets
/// its page gives. Follows the controller's switches live.
class ModuleNoticeModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("module notices are given to the pages that show them")
    Q_DISABLE_COPY_MOVE(ModuleNoticeModel)
    Q_PROPERTY(QString featureKey READ featureKey CONSTANT)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// A NoticeTone value, which is the kit's StatusTone value StatusBanner.tone takes.
    Q_PROPERTY(int tone READ tone NOTIFY changed)

public:
    /// The notice of `featureKey` in `ops`, which must outlive the model.
    ModuleNoticeModel(OpsController *ops, QString featureKey, QObject *parent = nullptr);

    ModuleNotice notice() const;

    QString featureKey() const { return m_featureKey; }
    bool visible() const { return notice().visible; }
    QString title() const { return notice().title; }
    QString message() const { return notice().message; }
    int tone() const { return int(notice().tone); }

signals:
    void changed();

private:
    OpsController *m_ops;
    QString m_featureKey;
};

} // namespace qihe::ops
