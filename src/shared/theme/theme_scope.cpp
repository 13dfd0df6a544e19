/*
 * Gives an object its theme, built from its own settings or inherited through the chain of scopes
 * above it, and fades from one look to the next. A scope with settings builds a light and a dark
 * theme and picks one by mode; a scope without them passes on what its parent shows, frames of a
 * running fade included. Changes of brightness, text scale or the contents of the settings go
 * through changeTheme, which copies the look on show, applies the change, and then starts a fade
 * if one is wanted before announcing the new theme.
 */
#include "theme_scope.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace qihe::theme {

namespace {

// The default skin's light theme, for what is drawn outside any scope.
AppTheme *fallbackTheme()
{
    static AppTheme *theme = [] {
        AppTheme *built = AppTheme::light(skinLook(ThemeSkin::campusBlue).accent).release();
        // The theme has no parent, so without this the QML engine could take ownership of it and
        // collect it while this static still points to it.
        QQmlEngine::setObjectOwnership(built, QQmlEngine::CppOwnership);
        return built;
    }();
    return theme;
}

// The object whose scope `object` inherits: the parent item, the window of a top-level item, or
// the plain parent of anything else.
QObject *scopeParentOf(QObject *object)
{
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        if (QQuickItem *parent = item->parentItem())
            return parent;
        return item->window();
    }
    // A window ends the chain; its own QObject parent is not consulted.
    if (qobject_cast<QQuickWindow *>(object))
        return nullptr;
    return object->parent();
}

} // namespace

ThemeScope::ThemeScope(QObject *owner)
    : QObject(owner)
    , m_owner(owner)
{
    if (auto *item = qobject_cast<QQuickItem *>(owner)) {
        // Both signals matter, because the scope comes from the parent item when there is one and
        // from the window otherwise.
        connect(item, &QQuickItem::parentChanged, this, &ThemeScope::findParentScope);
        connect(item, &QQuickItem::windowChanged, this, &ThemeScope::findParentScope);
    }
    findParentScope();
}

ThemeScope::~ThemeScope() = default;

ThemeScope *ThemeScope::qmlAttachedProperties(QObject *object)
{
    return new ThemeScope(object);
}

static ThemeScope *attachedScope(QObject *object)
{
    // Passing true creates a missing scope, and its constructor looks up its own parent in turn,
    // so one lookup can build scopes all the way up the chain.
    return qobject_cast<ThemeScope *>(qmlAttachedPropertiesObject<ThemeScope>(object, true));
}

ThemeSettings *ThemeScope::maybeOf(QObject *object)
{
    if (!object)
        return nullptr;
    ThemeScope *scope = attachedScope(object);
    return scope ? scope->settings() : nullptr;
}

ThemeSettings &ThemeScope::of(QObject *object)
{
    ThemeSettings *settings = maybeOf(object);
    Q_ASSERT_X(settings, "ThemeScope::of", "no theme scope above this object");
    return *settings;
}

void ThemeScope::findParentScope()
{
    // An item taken out of its tree keeps what it inherited until it is placed again. This is
    // also how an item leaves its tree while it is being destroyed: a change of theme then would
    // run the bindings of objects already half torn down. Nothing of a detached item is drawn.
    if (auto *item = qobject_cast<QQuickItem *>(m_owner); item && !item->parentItem() && m_parent)
        return;
    QObject *parentObject = scopeParentOf(m_owner);
    setParentScope(parentObject ? attachedScope(parentObject) : nullptr);
}

void ThemeScope::setParentScope(ThemeScope *parent)
{
    if (parent == m_parent)
        return;
    // Drops both connections to the old parent, which would otherwise go on driving this scope
    // after the move.
    if (m_parent)
        disconnect(m_parent, nullptr, this, nullptr);
    m_parent = parent;
    if (parent) {
        connect(parent, &ThemeScope::settingsChanged, this, [this] {
            if (!isScope())
                Q_EMIT settingsChanged();
        });
        // A scope with its own settings keeps its theme when the parent's changes, but its text
        // scale may be inherited, and its themes are built for one particular scale.
        connect(parent, &ThemeScope::themeChanged, this, [this] {
            if (!isScope())
                Q_EMIT themeChanged();
            else if (textScale() != m_builtTextScale)
                changeTheme([this] { rebuildThemes(); });
        });
    }
    if (!isScope()) {
        Q_EMIT settingsChanged();
        Q_EMIT themeChanged();
    } else if (textScale() != m_builtTextScale) {
        changeTheme([this] { rebuildThemes(); });
    }
}

ThemeSettings *ThemeScope::settings() const
{
    if (m_explicitSettings)
        return m_explicitSettings;
    return m_parent ? m_parent->settings() : nullptr;
}

void ThemeScope::setSettings(ThemeSettings *settings)
{
    if (settings == m_explicitSettings)
        return;
    if (m_explicitSettings)
        disconnect(m_explicitSettings, nullptr, this, nullptr);
    m_explicitSettings = settings;
    if (settings) {
        connect(
            settings, &ThemeSettings::changed, this, [this] { changeTheme([this] { rebuildThemes(); }); });
        connect(settings, &QObject::destroyed, this, [this] {
            Q_EMIT settingsChanged();
            Q_EMIT themeChanged();
        });
    }
    // Called directly and not through changeTheme, so assigning a settings object starts no fade;
    // rememberShown then records the result as the starting look for the next change.
    rebuildThemes();
    rememberShown();
    Q_EMIT settingsChanged();
    Q_EMIT themeChanged();
}

void ThemeScope::rememberShown()
{
    m_shown = targetTheme();
    m_shownGlow = targetGlow();
}

bool ThemeScope::systemDark() const
{
    if (m_systemDarkSet || !m_parent)
        return m_systemDark;
    return m_parent->systemDark();
}

void ThemeScope::setSystemDark(bool dark)
{
    // The first call goes through even when the value equals the stored one, since it also stops
    // the scope from inheriting its parent's brightness.
    if (m_systemDarkSet && dark == m_systemDark)
        return;
    changeTheme([this, dark] {
        m_systemDarkSet = true;
        m_systemDark = dark;
    });
}

qreal ThemeScope::textScale() const
{
    if (m_textScaleSet || !m_parent)
        return m_textScale;
    return m_parent->textScale();
}

void ThemeScope::setTextScale(qreal scale)
{
    // Clamped before the comparison, so a request beyond the limit changes nothing when the scale
    // already sits at that limit.
    scale = AppTheme::clampedTextScale(scale);
    if (m_textScaleSet && scale == m_textScale)
        return;
    changeTheme([this, scale] {
        m_textScaleSet = true;
        m_textScale = scale;
        rebuildThemes();
    });
}

void ThemeScope::rebuildThemes()
{
    const int skin = m_explicitSettings ? m_explicitSettings->skinIndex() : -1;
    const qreal scale = textScale();
    // Both brightnesses are built together, so a change that leaves skin and scale alone, such as
    // a new mode, needs no rebuild.
    if (skin == m_builtSkin && scale == m_builtTextScale)
        return;
    // Bindings may still hold the old themes for a moment: they go on a later turn.
    if (m_light)
        m_light->deleteLater();
    if (m_dark)
        m_dark->deleteLater();
    // Cleared ahead of the early return below, so a scope that has lost its settings does not keep
    // pointers to themes due for deletion.
    m_light = nullptr;
    m_dark = nullptr;
    m_builtSkin = skin;
    m_builtTextScale = scale;
    if (skin < 0)
        return;
    const quint32 accent = skinLook(ThemeSkin(skin)).accent;
    m_light = AppTheme::light(accent, scale).release();
    m_dark = AppTheme::dark(accent, scale).release();
    m_light->setParent(this);
    m_dark->setParent(this);
}

AppTheme *ThemeScope::theme() const
{
    if (m_frame && isScope())
        return m_frame;
    return targetTheme();
}

AppTheme *ThemeScope::targetTheme() const
{
    if (ThemeSettings *own = m_explicitSettings) {
        const bool dark
            = own->mode() == ThemeMode::dark || (own->mode() == ThemeMode::system && systemDark());
        if (AppTheme *built = dark ? m_dark : m_light)
            return built;
    }
    // This asks the parent for theme() and not targetTheme(), so the scopes below follow its fade
    // frame by frame.
    return m_parent ? m_parent->theme() : fallbackTheme();
}

QColor ThemeScope::glow() const
{
    if (m_frame && isScope())
        return m_frameGlow;
    return targetGlow();
}

QColor ThemeScope::targetGlow() const
{
    ThemeSettings *current = settings();
    AppTheme *shown = targetTheme();
    // Without settings there is no skin to take a glow from, so the primary colour serves.
    if (!current)
        return shown->primary();
    const SkinLook &look = skinLook(current->skin());
    return QColor::fromRgba(shown->dark() ? look.darkGlow : look.lightGlow);
}

void ThemeScope::setAnimationDuration(int milliseconds)
{
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == m_animationDuration)
        return;
    m_animationDuration = milliseconds;
    if (milliseconds == 0 && m_frame)
        endAnimation();
    Q_EMIT animationDurationChanged();
}

template <typename Change> void ThemeScope::changeTheme(Change &&change)
{
    std::unique_ptr<AppTheme> shown;
    QColor shownGlow;
    // The settings have already changed when they say so: what was shown is remembered.
    AppTheme *current = m_frame ? m_frame : m_shown.data();
    if (m_animationDuration > 0 && isScope() && current) {
        // Blending the theme with itself at 0 makes a copy. The fade needs its own, because the
        // change may schedule the original for deletion.
        shown = AppTheme::lerp(*current, *current, 0);
        shownGlow = m_frame ? m_frameGlow : m_shownGlow;
    }
    change();
    if (shown)
        animateFrom(std::move(shown), shownGlow);
    rememberShown();
    Q_EMIT themeChanged();
}

void ThemeScope::animateFrom(std::unique_ptr<AppTheme> shown, const QColor &shownGlow)
{
    const AppTheme *target = targetTheme();
    // No fade when start and target look alike, as when the mode goes from system to the
    // brightness it already resolved to.
    if (shown->scheme() == target->scheme() && shown->dark() == target->dark() && shownGlow == targetGlow()) {
        if (m_frame)
            endAnimation();
        return;
    }
    m_from = std::move(shown);
    m_fromGlow = shownGlow;
    // One animation object is created and reused. Its handlers read m_from and the target at each
    // tick, so later fades need no new connections.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        // The emphasised ease-in-out: a quick start, most of the way early, a long settle.
        QEasingCurve emphasized(QEasingCurve::BezierSpline);
        // This segment covers 0.4 of the change in the first sixth of the time; the next one takes
        // the rest and ends at (1, 1), where the curve must finish.
        emphasized.addCubicBezierSegment({0.05, 0}, {0.133333, 0.06}, {0.166666, 0.4});
        emphasized.addCubicBezierSegment({0.208333, 0.82}, {0.25, 1}, {1, 1});
        m_animation->setEasingCurve(emphasized);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            // endAnimation resets m_from, which showFrame dereferences, so a value arriving after
            // that is dropped.
            if (!m_from)
                return;
            showFrame(value.toReal());
            Q_EMIT themeChanged();
        });
        connect(m_animation, &QVariantAnimation::finished, this, [this] {
            endAnimation();
            Q_EMIT themeChanged();
        });
    }
    m_animation->stop();
    m_animation->setDuration(m_animationDuration);
    // The first frame is in place before changeTheme emits themeChanged; otherwise bindings would
    // briefly read the target theme and flash it before the fade.
    showFrame(0);
    m_animation->start();
}

void ThemeScope::showFrame(qreal t)
{
    // Bindings may still hold the previous frame for a moment: it goes on a later turn.
    if (m_frame)
        m_frame->deleteLater();
    // The start stays fixed while the target is looked up again for every frame.
    m_frame = AppTheme::lerp(*m_from, *targetTheme(), t).release();
    m_frameGlow = lerpColor(m_fromGlow, targetGlow(), t);
    m_frame->setParent(this);
}

void ThemeScope::endAnimation()
{
    if (m_animation)
        m_animation->stop();
    if (m_frame)
        m_frame->deleteLater();
    // With no frame, theme() and glow() answer with the target again.
    m_frame = nullptr;
    m_from.reset();
}

} // namespace qihe::theme
