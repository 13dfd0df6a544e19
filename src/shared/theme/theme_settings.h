#pragma once

#include "theme_skin.h"

#include "core/async/serial_chain.h"
#include "core/async/timer_source.h"
#include "core/platform/secure_storage.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qihe::theme {

/// Where the theme choice is kept.
class ThemeStore
{
public:
    virtual ~ThemeStore() = default;
    /// The stored text, or none when nothing was stored.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<> write(QString text) = 0;
};

/// The theme choice in the platform's secure store, as the item "qihe.theme.v1".
class SecureThemeStore final : public ThemeStore
{
public:
    static constexpr QLatin1String itemName{"qihe.theme.v1"};

    explicit SecureThemeStore(std::shared_ptr<platform::SecureStorage> storage);

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString text) override;

private:
    std::shared_ptr<platform::SecureStorage> m_storage;
};

/// The student's skin and appearance mode. Restored once before the first frame; every change is
/// saved behind the earlier ones, and neither reading nor saving ever fails towards the caller.
class ThemeSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ThemeSettings)
    /// The skin's index (ThemeSkin).
    Q_PROPERTY(int skin READ skinIndex NOTIFY changed)
    /// The mode's index (ThemeMode: system, light, dark).
    Q_PROPERTY(int mode READ modeIndex NOTIFY changed)

public:
    /// Settings at the defaults over `store` (none: changes are kept in memory only).
    explicit ThemeSettings(std::shared_ptr<ThemeStore> store, QObject *parent = nullptr);
    /// Settings kept in memory only, as made in QML for previews.
    explicit ThemeSettings(QObject *parent = nullptr)
        : ThemeSettings(nullptr, parent)
    { }
    ~ThemeSettings() override;

    /// How long start-up waits for the stored choice before it shows the first frame.
    static constexpr std::chrono::milliseconds kLoadBound {1000};

    /// New settings over `store`, restored from it. When the store has not answered within
    /// `bound` (a keyring waiting to be unlocked), the settings come at the defaults and the stored
    /// choice is applied when it arrives, unless the student chose meanwhile. Never fails.
    static QCoro::Task<std::unique_ptr<ThemeSettings>> load(std::shared_ptr<ThemeStore> store,
        async::TimerSource &timers = async::systemTimers(), std::chrono::milliseconds bound = kLoadBound);

    /// Reads the stored choice unless the student chose meanwhile; a missing or unreadable item
    /// keeps what the settings hold. Notifies after a successful read. Never fails.
    QCoro::Task<> restore();

    ThemeSkin skin() const noexcept { return m_skin; }
    ThemeMode mode() const noexcept { return m_mode; }
    int skinIndex() const noexcept { return int(m_skin); }
    int modeIndex() const noexcept { return int(m_mode); }

    void setSkin(ThemeSkin skin);
    void setMode(ThemeMode mode);
    /// For the screens: an index out of range is ignored.
    Q_INVOKABLE void setSkinIndex(int index);
    Q_INVOKABLE void setModeIndex(int index);

    /// The stored form of a choice: {"skin":name,"mode":name}.
    static QString storedText(ThemeSkin skin, ThemeMode mode);

Q_SIGNALS:
    void changed();

private:
    void save();

    std::shared_ptr<ThemeStore> m_store;
    bool m_userChanged = false;
    async::SerialChain m_writes;
    ThemeSkin m_skin = ThemeSkin::campusBlue;
    ThemeMode m_mode = ThemeMode::system;
};

} // namespace qihe::theme
