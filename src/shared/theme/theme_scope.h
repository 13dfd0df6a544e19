#pragma once

#include "app_theme.h"
#include "theme_settings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qihe::theme {

/// The theme in force for a part of the item tree, as an attached property.
///
/// An item that sets `ThemeScope.settings` opens a scope: it builds the light and dark themes
/// from the settings' skin and picks one by their mode (`systemDark` stands for the platform's
/// appearance under "system"). With `animationDuration` above zero the scope's theme moves from
/// the old colours to the new ones over that many milliseconds when the settings or the platform's
/// appearance change; the frames are themes of their own. Every item below reads `ThemeScope.settings` and
/// `ThemeScope.theme` of the nearest scope above it and follows their changes; outside any scope
/// the settings are null and the theme is the default skin's light theme.
class ThemeScope final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ThemeScope is only available as an attached property")
    QML_ATTACHED(qihe::theme::ThemeScope)
    Q_DISABLE_COPY_MOVE(ThemeScope)
    Q_PROPERTY(qihe::theme::ThemeSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY themeChanged)
    /// The system's text size the themes are built for (clamped as AppTheme says); 1 outside any
    /// scope that sets it.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY themeChanged)
    Q_PROPERTY(qihe::theme::AppTheme *theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    /// The soft backgrounds' tint: the skin's glow for the theme's brightness; the primary colour
    /// outside any scope.
    Q_PROPERTY(QColor glow READ glow NOTIFY themeChanged)
    /// Milliseconds over which this scope's theme changes (on an emphasised curve); 0 switches at once.
    Q_PROPERTY(int animationDuration READ animationDuration WRITE setAnimationDuration NOTIFY
            animationDurationChanged)

public:
    explicit ThemeScope(QObject *owner);
    ~ThemeScope() override;

    static ThemeScope *qmlAttachedProperties(QObject *object);

    /// The settings of the nearest scope at or above `object`, or null outside any scope.
    static ThemeSettings *maybeOf(QObject *object);
    /// The settings of the nearest scope; there must be one.
    static ThemeSettings &of(QObject *object);

    ThemeSettings *settings() const;
    void setSettings(ThemeSettings *settings);
    bool systemDark() const;
    void setSystemDark(bool dark);
    qreal textScale() const;
    void setTextScale(qreal scale);
    AppTheme *theme() const;
    bool dark() const { return theme()->dark(); }
    QColor glow() const;
    int animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(int milliseconds);

Q_SIGNALS:
    void settingsChanged();
    void themeChanged();
    void animationDurationChanged();

private:
    void findParentScope();
    void setParentScope(ThemeScope *parent);
    void rebuildThemes();
    bool isScope() const { return !m_explicitSettings.isNull(); }
    // The theme the settings and the appearance ask for, and its glow.
    AppTheme *targetTheme() const;
    QColor targetGlow() const;
    // Runs `change`, then moves from the theme shown before it to the new one when animated.
    template <typename Change> void changeTheme(Change &&change);
    void animateFrom(std::unique_ptr<AppTheme> shown, const QColor &shownGlow);
    void showFrame(qreal t);
    void endAnimation();
    void rememberShown();

    QObject *m_owner;
    QPointer<ThemeScope> m_parent;
    QPointer<ThemeSettings> m_explicitSettings;
    bool m_systemDark = false;
    bool m_systemDarkSet = false;
    qreal m_textScale = 1;
    bool m_textScaleSet = false;
    int m_builtSkin = -1;
    qreal m_builtTextScale = 1;
    AppTheme *m_light = nullptr;
    AppTheme *m_dark = nullptr;

    int m_animationDuration = 0;
    QVariantAnimation *m_animation = nullptr;
    std::unique_ptr<AppTheme> m_from; // the colours shown when the running change began
    QColor m_fromGlow;
    AppTheme *m_frame = nullptr; // what the running change shows now
    QColor m_frameGlow;
    QPointer<AppTheme> m_shown; // the theme last asked for, kept to start the next change from
    QColor m_shownGlow;
};

} // namespace qihe::theme
