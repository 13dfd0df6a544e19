/*
 * Signs the sample student in against a running backend and builds the campus controller on that
 * sign-in. start() checks the surroundings, resets the campus data, keeps the store and calls
 * signIn(). The store stays through signOut(), so a later signIn() builds on it again.
 */
#include "local_backend_session.h"

#include "core/network/platform_client.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/campus/campus_factory.h"
#include "support/memory_secure_storage.h"

#include <QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qihe::testing {

LocalBackendSession::LocalBackendSession() = default;

LocalBackendSession::~LocalBackendSession() = default;

QString LocalBackendSession::student()
{
    return u"2024010101"_s;
}

std::shared_ptr<network::HttpClient> LocalBackendSession::client() const
{
    return network::platformClient(network::HttpClientOptions {
        .baseUrl = m_backend.origin().toString(), .extraCaFile = m_backend.folder() + u"/certs/ca.pem"_s});
}

void LocalBackendSession::start(std::shared_ptr<platform::SecureStorage> campusStore)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
    QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
    QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
    m_campusStore = std::move(campusStore);
    signIn();
}

void LocalBackendSession::signIn()
{
    m_auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
    QCoro::waitFor(m_auth->signIn(student(), u"qihe-demo-2024"_s));
    // A failed comparison returns at once, so no campus side is built over a sign-in that did not
    // succeed.
    QCOMPARE(m_auth->state().phase(), auth::AuthPhase::authenticated);
    m_campus = campus::createCampusController(m_auth.get(), client(), m_campusStore);
}

// The campus side goes first because it was given a plain pointer to the sign-in controller. An
// open payment is closed before dispose(), while its controller still works.
void LocalBackendSession::signOut(OpenPayment payment)
{
    if (m_campus) {
        if (payment == OpenPayment::closed)
            m_campus->payments().beginNewPayment(true);
        m_campus->dispose();
        m_campus.reset();
    }
    if (m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated)
        QCoro::waitFor(m_auth->signOut());
    if (m_auth)
        m_auth->dispose();
    m_auth.reset();
}

} // namespace qihe::testing
