#pragma once

#include "shared/theme/app_theme.h"
#include "shared/theme/theme_settings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qihe::campus {

/// The sample texts of the skin preview.
struct SkinPreviewTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString greeting MEMBER greeting CONSTANT)
    Q_PROPERTY(QString balance MEMBER balance CONSTANT)
    Q_PROPERTY(QString card MEMBER card CONSTANT)
    Q_PROPERTY(QString electricity MEMBER electricity CONSTANT)
    Q_PROPERTY(QString recharge MEMBER recharge CONSTANT)
    Q_PROPERTY(QString code MEMBER code CONSTANT)

public:
    QString greeting = QStringLiteral("下午好，同学");
    QString balance = QStringLiteral("¥ 128.50");
    QString card = QStringLiteral("校园卡");
    QString electricity = QStringLiteral("宿舍电量");
    QString recharge = QStringLiteral("充值");
    QString code = QStringLiteral("校园码");
};

/// The choices and texts of the theme sheet ("主题与外观") and of the theme summary: the ten
/// skins in their order, the three appearance modes, and what a tap on each does. The sheet
/// changes nothing but the theme settings, which store themselves.
class ThemeSheetRules final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(ThemeSheetRules)
    /// {"index", "name", "label", "key", "accent", "lightTint", "darkTint"} of every skin, in order;
    /// "key" is "theme.skin." and the name.
    Q_PROPERTY(QVariantList skins READ skins CONSTANT)
    /// "跟随系统", "浅色", "深色": the modes' positions are their indexes.
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString barrierLabel READ barrierLabel CONSTANT)
    Q_PROPERTY(QString modeHeading READ modeHeading CONSTANT)
    Q_PROPERTY(QString info READ info CONSTANT)
    Q_PROPERTY(QString resetLabel READ resetLabel CONSTANT)
    /// The sample texts of the skin preview: greeting, balance, card, electricity, recharge, code.
    Q_PROPERTY(qihe::campus::SkinPreviewTexts previewTexts READ previewTexts CONSTANT)

public:
    explicit ThemeSheetRules(QObject *parent = nullptr);

    static QVariantList skins();
    static QStringList modeLabels();
    static QString title() { return QStringLiteral("主题与外观"); }
    static QString barrierLabel() { return QStringLiteral("关闭主题设置"); }
    static QString modeHeading() { return QStringLiteral("外观"); }
    static QString info();
    static QString resetLabel() { return QStringLiteral("恢复默认皮肤"); }
    static SkinPreviewTexts previewTexts() { return {}; }

    /// A tap on the swatch of `skin`: the selection click, then the skin (nothing more when it is
    /// already the current one).
    Q_INVOKABLE static void chooseSkin(qihe::theme::ThemeSettings *settings, int skin);
    /// A tap on the mode at `index`: the selection click and the mode, only when it differs.
    Q_INVOKABLE static void chooseMode(qihe::theme::ThemeSettings *settings, int index);
    /// The reset acts only away from the default skin (`skin` is the current one), and keeps
    /// the mode.
    Q_INVOKABLE static bool canReset(int skin);
    Q_INVOKABLE static void reset(qihe::theme::ThemeSettings *settings);
    /// The skin's display name ("校园蓝"); empty for an index out of range.
    Q_INVOKABLE static QString skinLabel(int skin);
    /// The summary's spoken text: "当前皮肤 " and the display name.
    Q_INVOKABLE static QString summaryName(int skin);
};

/// The theme the skin preview draws: built for the settings' skin at the brightness the settings
/// ask for (the mode, or the platform's under "system"), not the frame of the app's own colour
/// change, with the skin's backdrop tint for that brightness.
class SkinPreviewTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SkinPreviewTheme)
    Q_PROPERTY(qihe::theme::ThemeSettings *settings READ settings WRITE setSettings NOTIFY changed)
    /// The platform's appearance, followed under the mode "system".
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY changed)
    /// The system's text size around the preview: its theme follows it up to 1 at most, so the
    /// mock keeps its proportions.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(qihe::theme::AppTheme *theme READ theme NOTIFY changed)
    Q_PROPERTY(QColor glow READ glow NOTIFY changed)

public:
    explicit SkinPreviewTheme(QObject *parent = nullptr);
    ~SkinPreviewTheme() override;

    theme::ThemeSettings *settings() const { return m_settings; }
    void setSettings(theme::ThemeSettings *settings);
    bool systemDark() const { return m_systemDark; }
    void setSystemDark(bool dark);
    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    bool dark() const;
    theme::AppTheme *theme() const { return m_theme.get(); }
    QColor glow() const;

signals:
    void changed();

private:
    void rebuild();
    theme::ThemeSkin skin() const;

    QPointer<theme::ThemeSettings> m_settings;
    bool m_systemDark = false;
    qreal m_textScale = 1;
    // Replaced on every change; the one before goes on a later turn, as bindings may still read it.
    std::unique_ptr<theme::AppTheme> m_theme;
};

} // namespace qihe::campus
