// The announcement banners of the sign-in page and the home tab, and the announcement center,
// over the controller and a repository that answers later: what they list, the read and dismiss
// marks they make through the controller, loads that fail with and without something to show,
// and the detail sheet's action.

#include "features/ops/presentation/announcement_banners_model.h"
#include "features/ops/presentation/announcement_center_model.h"
#include "ops_fixture.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

const QString kCenter = QStringLiteral("center");
const QString kHome = QStringLiteral("home");
const QString kLogin = QStringLiteral("login");

// Differs from the plain fixture announcement in one flag, which decides whether a banner gets a
// close button and whether dismiss() has any effect on it.
AppAnnouncement dismissible(const QString &id, const QStringList &placements)
{
    AppAnnouncement::Fields fields = announcementFields(id, placements);
    fields.dismissible = true;
    return AppAnnouncement(std::move(fields));
}

// Ended an hour before kNow, so it is already inactive when the controller starts. Banners leave
// it out, while the center lists it if the backend sends it.
AppAnnouncement expired(const QString &id, const QStringList &placements)
{
    AppAnnouncement::Fields fields = announcementFields(id, placements);
    fields.endsAt = kNow - 1h;
    return AppAnnouncement(std::move(fields));
}

// Sets type, label and value together, because an announcement missing its label or value offers
// no action and the detail sheet would have nothing to run.
AppAnnouncement withRoute(const QString &id, const QString &route)
{
    AppAnnouncement::Fields fields = announcementFields(id, {QStringLiteral("center")});
    fields.actionType = AnnouncementActionType::route;
    fields.actionLabel = QStringLiteral("前往");
    fields.actionValue = route;
    return AppAnnouncement(std::move(fields));
}

// Collects one key of each item in list order, so a comparison checks order and content together.
// Booleans come out as "true" and "false"; a missing key gives an empty string, just like an empty
// value.
QStringList field(const QVariantList &items, const char *key)
{
    QStringList values;
    for (const QVariant &item : items)
        values.append(item.toMap().value(QLatin1String(key)).toString());
    return values;
}

// The marks follow the order of the items, so they have to be read beside the id list: {true,
// false, true} means the second item is read.
QList<bool> unreadMarks(const AnnouncementCenterModel &center)
{
    QList<bool> marks;
    for (const QVariant &item : center.items())
        marks.append(item.toMap().value("unread").toBool());
    return marks;
}

// Replaces the handler for later requests. The tests call it after the fixture has started, so the
// startup load succeeds and the center's own load is the one that fails.
void failAnnouncements(FakeOpsRepository &repository)
{
    repository.onAnnouncements = [](const AppIdentity &) -> QList<AppAnnouncement> {
        throw std::runtime_error("backend unreachable");
    };
}

} // namespace

// Most tests work in two stages: the fixture starts the controller with one set of announcements,
// then the repository's answer may be swapped before the model is built. The controller's active
// list and the center's loaded list can therefore differ. Answers and marks arrive later, so the
// tests wait for them with the QTRY macros.
class TestAnnouncementLists : public QObject
{
    Q_OBJECT

private slots:
    void bannersShowFirstTwoOfTheirPlacement()
    {
        OpsFixture f;
        Served served;
        // The order matters. The expired entry comes first to show that it does not use up one of
        // the two places, and "h3" comes last so that it is the one cut. "h2" has both placements
        // and must appear in both lists.
        served.announcements = {expired(QStringLiteral("gone"), {kHome}),
            dismissible(QStringLiteral("h1"), {kHome}), announcementOf(QStringLiteral("l1"), {kLogin}),
            announcementOf(QStringLiteral("h2"), {kHome, kLogin}),
            announcementOf(QStringLiteral("h3"), {kHome})};
        f.start(served);

        AnnouncementBannersModel home(f.ops.get(), AnnouncementBannersModel::Placement::home);
        AnnouncementBannersModel login(f.ops.get(), AnnouncementBannersModel::Placement::login);
        QCOMPARE(field(home.banners(), "id"), (QStringList {"h1", "h2"}));
        QCOMPARE(field(login.banners(), "id"), (QStringList {"l1", "h2"}));
        // A close button only for the dismissible one; the others get the chevron.
        QCOMPARE(field(home.banners(), "showClose"), (QStringList {"true", "false"}));
        QCOMPARE(field(home.banners(), "showChevron"), (QStringList {"false", "true"}));
    }

    // Banners are addressed by revision key, the id and the revision joined by a colon, so "h1:1"
    // is revision 1 of "h1".
    void bannerTapMarksReadAndOpensCenter()
    {
        OpsFixture f;
        Served served;
        served.announcements = {announcementOf(QStringLiteral("h1"), {kHome, kCenter})};
        f.start(served);
        AnnouncementBannersModel home(f.ops.get(), AnnouncementBannersModel::Placement::home);
        QSignalSpy center(&home, &AnnouncementBannersModel::centerRequested);

        // A key that matches no banner must not open the center.
        home.open(QStringLiteral("nope:1"));
        QCOMPARE(center.size(), 0);

        home.open(QStringLiteral("h1:1"));
        // The request to open the center is there as soon as open() returns, while the read mark
        // is waited for: navigation does not depend on the mark being stored.
        QCOMPARE(center.size(), 1);
        QTRY_VERIFY(f.ops->readRevisionKeys().contains(u"h1:1"));
        QCOMPARE(f.ops->unreadAnnouncementCount(), 0);
        // Read banners stay until dismissed.
        QCOMPARE(home.count(), 1);
    }

    // Three announcements compete for two places, so dismissing "h1" must also bring up "h3",
    // which was cut before.
    void bannerDismissOnlyForDismissible()
    {
        OpsFixture f;
        Served served;
        served.announcements = {dismissible(QStringLiteral("h1"), {kHome}),
            announcementOf(QStringLiteral("h2"), {kHome}), announcementOf(QStringLiteral("h3"), {kHome})};
        f.start(served);
        AnnouncementBannersModel home(f.ops.get(), AnnouncementBannersModel::Placement::home);
        QSignalSpy changed(&home, &AnnouncementBannersModel::changed);

        // "h2" does not allow dismissal, so the model has to drop the call itself, before the
        // repository is asked to save anything.
        home.dismiss(QStringLiteral("h2:1"));
        drainEvents();
        QCOMPARE(f.repository->count("saveDismissed"), 0);

        home.dismiss(QStringLiteral("h1:1"));
        QTRY_COMPARE(f.repository->count("saveDismissed"), 1);
        QVERIFY(changed.size() > 0);
        QCOMPARE(field(home.banners(), "id"), (QStringList {"h2", "h3"}));
    }

    // The controller starts with no announcements, so the center has nothing to fall back on and
    // the failure takes the whole body.
    void centerFailureShownOnlyWithNothingToShow()
    {
        OpsFixture f;
        f.start(Served {});
        failAnnouncements(*f.repository);

        AnnouncementCenterModel center(f.ops.get(), false);
        // The load begins with construction: the body is Loading before the event loop has run.
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::Loading);
        QTRY_VERIFY(!center.loading());
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::Failed);
        QCOMPARE(center.failure(), QStringLiteral("暂时无法拉取公告，请检查网络后重试"));

        // "重试" shows the spinner again, then the list.
        f.repository->onAnnouncements = [](const AppIdentity &) {
            return QList<AppAnnouncement> {announcementOf(QStringLiteral("c1"), {kCenter})};
        };
        // A reload clears the old failure at once, not when the answer arrives, so the spinner and
        // the error text are never both current here.
        center.reload();
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::Loading);
        QCOMPARE(center.failure(), QString());
        QTRY_VERIFY(!center.loading());
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::List);
        QCOMPARE(field(center.items(), "id"), QStringList {"c1"});
    }

    // The center first shows what the controller already holds for its placement, so there is a
    // list before the load ends. "h1" is left out because it belongs to the home tab alone. When
    // the load then fails, the list stays and no failure text is set.
    void centerKeepsActiveAnnouncementsWhenLoadFails()
    {
        OpsFixture f;
        Served served;
        served.announcements = {announcementOf(QStringLiteral("h1"), {kHome}),
            announcementOf(QStringLiteral("c1"), {kCenter, kHome})};
        f.start(served);
        failAnnouncements(*f.repository);

        AnnouncementCenterModel center(f.ops.get(), false);
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::List);
        QCOMPARE(field(center.items(), "id"), QStringList {"c1"});
        QTRY_VERIFY(!center.loading());
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::List);
        QCOMPARE(center.failure(), QString());
    }

    // A load that succeeds with no entries must end in Empty, not in Failed and not in an endless
    // Loading.
    void centerEmptyAfterLoad()
    {
        OpsFixture f;
        f.start(Served {});
        AnnouncementCenterModel center(f.ops.get(), false);
        QTRY_VERIFY(!center.loading());
        QCOMPARE(center.body(), AnnouncementCenterModel::Body::Empty);
    }

    // The backend's list as it came (expired included, not sorted), with the read marks of the
    // controller shown live; expired unread ones keep their dot but do not count.
    void centerListsBackendOrderWithLiveMarks()
    {
        OpsFixture f;
        Served served;
        served.announcements = {announcementOf(QStringLiteral("c1"), {kCenter})};
        f.start(served);
        // Pinned and published at kNow, yet placed last in the answer: if the center sorted by
        // either, "c2" would move up and the id check would fail.
        AppAnnouncement::Fields pinned = announcementFields(QStringLiteral("c2"), {kCenter});
        pinned.pinned = true;
        pinned.publishedAt = kNow;
        const QList<AppAnnouncement> all = {expired(QStringLiteral("old"), {kCenter}),
            announcementOf(QStringLiteral("c1"), {kCenter}), AppAnnouncement(pinned)};
        // The list is captured by value because the handler lives in the fixture, which outlives
        // this local variable.
        f.repository->onAnnouncements = [all](const AppIdentity &) { return all; };

        // An offset of 8 * 3600 seconds shows kNow as 10:00, which is 02:00 UTC. The two entries
        // without a publishing time get an empty string instead.
        AnnouncementCenterModel center(f.ops.get(), false, QTimeZone(8 * 3600));
        QSignalSpy details(&center, &AnnouncementCenterModel::detailRequested);
        QTRY_VERIFY(!center.loading());
        QCOMPARE(field(center.items(), "id"), (QStringList {"old", "c1", "c2"}));
        QCOMPARE(unreadMarks(center), (QList<bool> {true, true, true}));
        QCOMPARE(field(center.items(), "pinned"), (QStringList {"false", "false", "true"}));
        QCOMPARE(field(center.items(), "time"), (QStringList {"", "", "2025-03-23 10:00"}));
        QVERIFY(center.showMarkAllRead());

        // Opening the detail also marks the announcement read. The detail appears at once; the
        // mark follows, and both the list and the open detail have to pick it up without a reload.
        center.openDetail(QStringLiteral("c1:1"));
        QCOMPARE(details.size(), 1);
        QCOMPARE(center.detail().value("id").toString(), QStringLiteral("c1"));
        QTRY_COMPARE(unreadMarks(center), (QList<bool> {true, false, true}));
        QCOMPARE(center.detail().value("unread").toBool(), false);
        // Only "c1" is active among the center announcements: the expired dot does not count.
        QVERIFY(!center.showMarkAllRead());

        // Works even though the button is hidden, and clears every dot in the list, the expired
        // one included.
        center.markAllRead();
        QTRY_COMPARE(unreadMarks(center), (QList<bool> {false, false, false}));
        // One save came from opening "c1" and one from marking the rest: the remaining two
        // announcements are stored together, not in a save each.
        QCOMPARE(f.repository->count("saveRead"), 2);
    }

    // The detail sheet's action: copies with their message everywhere; route words only reach a
    // route handler in the home shell's center.
    void detailActionFollowsItsOpener_data()
    {
        QTest::addColumn<bool>("forwardRoutes");
        QTest::addRow("home shell") << true;
        QTest::addRow("sign-in or maintenance page") << false;
    }

    // One center runs through three announcements in turn, so the test also shows that the action
    // follows the detail that is open now and not an earlier one.
    void detailActionFollowsItsOpener()
    {
        QFETCH(bool, forwardRoutes);
        OpsFixture f;
        f.start(Served {});
        AppAnnouncement::Fields copy = announcementFields(QStringLiteral("copy"), {kCenter});
        copy.actionType = AnnouncementActionType::copy;
        copy.actionLabel = QStringLiteral("复制");
        copy.actionValue = QStringLiteral("room 301");
        const QList<AppAnnouncement> all = {withRoute(QStringLiteral("route"), QStringLiteral("schedule")),
            AppAnnouncement(copy), announcementOf(QStringLiteral("plain"), {kCenter})};
        f.repository->onAnnouncements = [all](const AppIdentity &) { return all; };

        AnnouncementCenterModel center(f.ops.get(), forwardRoutes);
        QSignalSpy routes(&center, &AnnouncementCenterModel::routeRequested);
        QSignalSpy messages(&center, &AnnouncementCenterModel::messageRequested);
        QTRY_VERIFY(!center.loading());

        center.openDetail(QStringLiteral("route:1"));
        center.runDetailAction();
        // Without forwarding, the route word is dropped silently: the only message counted later
        // comes from the copy.
        QCOMPARE(routes.size(), forwardRoutes ? 1 : 0);
        if (forwardRoutes)
            QCOMPARE(routes.first().first().toString(), QStringLiteral("schedule"));

        center.openDetail(QStringLiteral("copy:1"));
        center.runDetailAction();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("room 301"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("已复制到剪贴板"));
        QCOMPARE(messages.first().at(1).toInt(), 4000);

        // No action button, nothing to run.
        center.openDetail(QStringLiteral("plain:1"));
        QCOMPARE(center.detail().value("actionable").toBool(), false);
        // The copy ran just before this, so a message count still at 1 shows that nothing of it
        // was run again.
        center.runDetailAction();
        QCOMPARE(messages.size(), 1);
        QVERIFY(f.links.opened.isEmpty());
    }

    // The page closes while its load is out: the late answer must not touch the gone model (the
    // sanitizer build reports it if it does); the controller still keeps the list.
    void loadEndingAfterCloseChangesNothing()
    {
        OpsFixture f;
        f.start(Served {});
        f.repository->onAnnouncements = [](const AppIdentity &) {
            return QList<AppAnnouncement> {announcementOf(QStringLiteral("c1"), {kCenter})};
        };
        // Held before the center exists, so that its first load cannot be answered until the test
        // releases it.
        f.repository->hold(QStringLiteral("announcements"));
        auto center = std::make_unique<AnnouncementCenterModel>(f.ops.get(), false);
        // Waits until the request has reached the repository. Destroying the center earlier could
        // end the test's case before any load was under way.
        QTRY_COMPARE(f.repository->count("announcements"), 1);
        center.reset();
        f.repository->release(QStringLiteral("announcements"));
        // The controller's own list is what proves that the late answer was processed; with the
        // center gone there is no model left to ask.
        QTRY_COMPARE(f.ops->centerAnnouncements().size(), 1);
        drainEvents();
    }
};

QIHE_TEST_MAIN(TestAnnouncementLists)
#include "tst_announcement_lists.moc"
