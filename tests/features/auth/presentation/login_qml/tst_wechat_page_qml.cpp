// The WeChat page in Qt Quick with the real web view, over its model, the model over the real
// sign-in controller and its fake on virtual time (the singleton WechatScenario of
// Qihe.WechatTest). The school's pages are not reachable here: the web view's load fails, which
// the page shows as such.

#include "../auth_pages_fixture.h"
#include "features/auth/presentation/wechat_page_model.h"
#include "features/auth/webview/auth_web_view.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace qihe::testing {

/// The WeChat page's models over a fresh sign-in controller, signed out: one per visit of the
/// page, as the login page makes them. Challenges are served with `lifetime` seconds to live;
/// polls answer pending.
class WechatScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WechatScenario)
    Q_PROPERTY(qihe::auth::WechatPageModel *model READ model NOTIFY modelChanged)

public:
    explicit WechatScenario(QObject *parent = nullptr)
        : QObject(parent)
    {
        reset();
    }

    ~WechatScenario() override
    {
        while (!m_visits.empty())
            m_visits.pop_back();
    }

    /// The model of the latest visit; null before the first.
    auth::WechatPageModel *model() const
    {
        const auto &pages = m_visits.back()->pages;
        return pages.empty() ? nullptr : pages.back().get();
    }

    Q_INVOKABLE void reset()
    {
        m_visits.push_back(std::make_unique<Visit>());
        emit modelChanged();
    }

    /// A new visit of the page over the same sign-in controller: its model, already opened (the
    /// login page's WeChat button).
    Q_INVOKABLE qihe::auth::WechatPageModel *openVisit()
    {
        Visit &visit = *m_visits.back();
        visit.pages.push_back(
            std::make_unique<auth::WechatPageModel>(visit.f.auth.get(), visit.f.clock, visit.f.timers));
        auth::WechatPageModel *model = visit.pages.back().get();
        // A parentless object handed to QML is the collector's unless told otherwise; these
        // belong to the scenario (as the login page's belong to it).
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
        model->open();
        emit modelChanged();
        return model;
    }

    /// The next starts answer a challenge with `lifetime` seconds to live.
    Q_INVOKABLE void serveChallenge(int lifetime)
    {
        AuthPagesFixture &f = current();
        const auth::WechatChallenge challenge = f.wechatChallenge("S1", std::chrono::seconds(lifetime));
        f.repo->onStartWechat = [challenge] { return challenge; };
        f.repo->onCheckWechat
            = [](const auth::WechatChallenge &) { return auth::WechatResult(auth::WechatStatus::pending); };
    }

    /// The next starts fail with a network failure saying `message`.
    Q_INVOKABLE void failStarts(const QString &message)
    {
        current().repo->onStartWechat = [message]() -> auth::WechatChallenge {
            throw auth::AuthFailure(auth::AuthFailureKind::network, message);
        };
    }

    Q_INVOKABLE void advance(int milliseconds) { current().advance(std::chrono::milliseconds(milliseconds)); }
    Q_INVOKABLE QString phase() const { return auth::nameOf(current().auth->state().phase()); }
    Q_INVOKABLE bool hasFailure() const { return current().auth->state().failure().has_value(); }

signals:
    void modelChanged();

private:
    struct Visit
    {
        AuthPagesFixture f;
        std::vector<std::unique_ptr<auth::WechatPageModel>> pages;

        ~Visit() { pages.clear(); }
    };

    AuthPagesFixture &current() const { return m_visits.back()->f; }

    // Scenarios of earlier tests stay until the end: their pages may still hold their models.
    std::vector<std::unique_ptr<Visit>> m_visits;
};

} // namespace qihe::testing

namespace {

class WechatPageSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::WechatScenario>("Qihe.WechatTest", "WechatScenario");
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The web engine starts before the application object that the test runner makes.
    qihe::auth::prepareWebEngine();
    WechatPageSetup setup;
    return quick_test_main_with_setup(argc, argv, "wechat_page", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_wechat_page_qml.moc"
