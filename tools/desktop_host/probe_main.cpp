// The desktop host with a scripted walk through the app, for the screenshots, the end-to-end test
// and the journeys: the real host and the real app, driven from outside the screens by their
// stable keys, through the pointer and the keyboard as a student would.
//
//   qihe_desktop_host_probe [host arguments] [probe options] --step=VERB:ARGUMENTS ...
//
// Steps that act (each first waits for its item and lets it come to rest):
//   wait:KEY              until an item keyed KEY (objectName) is shown
//   click:KEY             then, once it is enabled, click its middle, which must lie in the window
//                         and inside its sheet (else the lists around it are scrolled once to
//                         bring it there, as a student would)
//   show:KEY              then scroll the list it lies in so that it shows (a student's swipe)
//   tapover:KEY|KEY...    tap the dimmed area beside the sheet shown, over the first keyed item
//                         that lies there (in the window, under no sheet)
//   type:KEY:TEXT         then, once it is enabled, click it and type TEXT (ASCII)
//   shot:KEY:FILE         then, after 1.5 s, save the window as PNG
//   keys:TEXT             type TEXT (ASCII) into whatever holds the keyboard focus
//   key:NAME              press one key: Tab, Backtab, Return, Enter, Space, Escape or Backspace
//   tab:KEY, backtab:KEY  press Tab (Shift+Tab) until the keyboard focus lies in KEY (at most 15)
//   control:JSON          post JSON to the backend's test control and wait for its "ok"
// Steps that check what the student reads:
//   text:KEY:TEXT         until an item keyed KEY shows TEXT among its texts
//   prop:KEY:PATH:VALUE   until KEY's property PATH (dotted, through objects) reads VALUE
//   focus:KEY             until the keyboard focus lies in an item keyed KEY
//   gone:KEY[:MS]         until nothing keyed KEY is shown (within MS, 30 s unless given)
//   absent:KEY:MS         nothing keyed KEY shows during the next MS
//   floor:KEY:NUMBER      from now to the end, the figure KEY shows never reads below NUMBER
//
// Probe options: --probe-size=WxH (the window's size), --probe-control=URL and --probe-ca=FILE
// (the backend's test control and the CA it is signed by), --probe-failshot=FILE (the window as
// PNG when a step fails).
//
// The steps run in order once the window is up; after the last one the window closes. A step that
// cannot be done within 30 s ends the run with exit code 3 and says which, and why, on stderr.
#include "desktop_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kStepTimeoutMs = 30'000;
constexpr int kPollMs = 50;
// A screenshot waits longer than any entrance of a screen (the restoring screen's 900 ms after
// the 420 ms switch); an item to act on waits until it has stopped moving and fading.
constexpr int kShotSettleMs = 1500;
constexpr int kRestMs = 300;
// The frames of the kit's sheets: what lies outside them is the dimmed area.
// Tab presses a `tab` step may take to reach its item.
constexpr int kMaxTabs = 15;
const QStringList kSheetFrames = {QStringLiteral("topSheet"), QStringLiteral("bottomSheet")};

struct Options
{
    QSize size;
    QString control;
    QString ca;
    QString failShot;
};

struct Step
{
    QString verb;
    QString key;
    QString argument;
    QString value;
    QString text;
};

bool shown(const QQuickItem *item)
{
    return item && item->isVisible();
}

QQuickItem *shownItem(QQuickItem *item, const QString &key)
{
    if (!shown(item))
        return nullptr;
    if (item->objectName() == key)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = shownItem(child, key))
            return found;
    }
    return nullptr;
}

void shownItems(QQuickItem *item, const QString &key, QList<QQuickItem *> &found)
{
    if (!shown(item))
        return;
    if (item->objectName() == key)
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        shownItems(child, key, found);
}

// What a student reads in the item: the texts of its shown, not fully faded parts, in order.
void collectText(const QQuickItem *item, QString &out)
{
    if (!shown(item) || item->opacity() <= 0)
        return;
    const int index = item->metaObject()->indexOfProperty("text");
    if (index >= 0) {
        const QVariant text = item->metaObject()->property(index).read(item);
        if (text.metaType().id() == QMetaType::QString)
            out += text.toString();
    }
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        collectText(child, out);
}

QString textOf(const QQuickItem *item)
{
    QString out;
    collectText(item, out);
    return out;
}

// The value at a dotted property path, read through the objects on the way.
std::optional<QString> propertyAt(QObject *object, const QString &path)
{
    const QStringList names = path.split(QLatin1Char('.'));
    QVariant value;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!object)
            return std::nullopt;
        value = object->property(names[i].toUtf8().constData());
        if (!value.isValid())
            return std::nullopt;
        object = i + 1 < names.size() ? value.value<QObject *>() : nullptr;
    }
    return value.toString();
}

// The item's nearest keyed item (itself or an ancestor), for messages.
QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            return at == item ? QStringLiteral("\"%1\"").arg(at->objectName())
                              : QStringLiteral("a %1 inside \"%2\"")
                                    .arg(QString::fromLatin1(item->metaObject()->className()), at->objectName());
        }
    }
    return QStringLiteral("a %1 keyed by nothing").arg(QString::fromLatin1(item->metaObject()->className()));
}

std::optional<double> firstNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured().toDouble();
}

std::optional<Qt::Key> namedKey(const QString &name)
{
    static const QList<std::pair<QString, Qt::Key>> keys = {{QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Backtab"), Qt::Key_Backtab}, {QStringLiteral("Return"), Qt::Key_Return},
        {QStringLiteral("Enter"), Qt::Key_Enter}, {QStringLiteral("Space"), Qt::Key_Space},
        {QStringLiteral("Escape"), Qt::Key_Escape}, {QStringLiteral("Backspace"), Qt::Key_Backspace}};
    for (const auto &[text, key] : keys) {
        if (text == name)
            return key;
    }
    return std::nullopt;
}

// A figure watched from its step to the end of the walk.
struct Floor
{
    QString key;
    double least = 0;
    QString step;
};

// Runs the steps one after another, each polling until its item is there.
class Walk final : public QObject
{
public:
    Walk(QQuickWindow *window, std::vector<Step> steps, Options options)
        : QObject(window)
        , m_window(window)
        , m_steps(std::move(steps))
        , m_options(std::move(options))
    {
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, &Walk::advance);
    }

    void start()
    {
        m_clock.start();
        m_poll.start();
    }

private:
    void fail(const QString &why)
    {
        m_poll.stop();
        if (m_index < m_steps.size())
            std::fprintf(stderr, "probe: step %d (%s) failed: %s\n", int(m_index) + 1,
                qPrintable(m_steps[m_index].text), qPrintable(why));
        else
            std::fprintf(stderr, "probe: after the last step: %s\n", qPrintable(why));
        if (!m_options.failShot.isEmpty() && m_window->grabWindow().save(m_options.failShot, "PNG"))
            std::fprintf(stderr, "probe: the window at that moment: %s\n", qPrintable(m_options.failShot));
        QCoreApplication::exit(3);
    }

    void next()
    {
        ++m_index;
        m_found = nullptr;
        m_scrolled = false;
        m_reply = nullptr;
        m_clock.restart();
    }

    bool timedOut(int limit = kStepTimeoutMs) const { return m_clock.elapsed() > limit; }

    // The figures under watch: any that reads below its floor ends the walk.
    bool floorsHold()
    {
        for (const Floor &floor : m_floors) {
            QList<QQuickItem *> items;
            shownItems(m_window->contentItem(), floor.key, items);
            for (const QQuickItem *item : std::as_const(items)) {
                const QString text = textOf(item);
                const std::optional<double> number = firstNumber(text);
                if (number && *number < floor.least) {
                    fail(QStringLiteral("\"%1\" read \"%2\", below %3 (watched since %4): the figure "
                                        "started again from 0")
                            .arg(floor.key, text)
                            .arg(floor.least)
                            .arg(floor.step));
                    return false;
                }
            }
        }
        return true;
    }

    void advance()
    {
        if (!floorsHold())
            return;
        if (m_index >= m_steps.size()) {
            m_poll.stop();
            m_window->close();
            return;
        }
        const Step &step = m_steps[m_index];
        const QString &verb = step.verb;
        if (verb == u"keys" || verb == u"key") {
            press(step);
            next();
        } else if (verb == u"tab" || verb == u"backtab") {
            tabTo(step);
        } else if (verb == u"control") {
            control(step);
        } else if (verb == u"focus") {
            QQuickItem *focused = m_window->activeFocusItem();
            for (QQuickItem *at = focused; at; at = at->parentItem()) {
                if (at->objectName() == step.key) {
                    next();
                    return;
                }
            }
            if (timedOut())
                fail(QStringLiteral("the keyboard focus stayed on %1, never in \"%2\"").arg(describe(focused), step.key));
        } else if (verb == u"gone") {
            const int limit = step.argument.isEmpty() ? kStepTimeoutMs : step.argument.toInt();
            const QQuickItem *item = shownItem(m_window->contentItem(), step.key);
            if (!item)
                next();
            else if (timedOut(limit))
                fail(QStringLiteral("\"%1\" was still shown after %2 ms (\"%3\")")
                        .arg(step.key)
                        .arg(limit)
                        .arg(textOf(item).left(80)));
        } else if (verb == u"absent") {
            if (QQuickItem *item = shownItem(m_window->contentItem(), step.key)) {
                const QString text = textOf(item);
                fail(QStringLiteral("\"%1\" was shown%2").arg(step.key, text.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(text.left(80))));
            } else if (timedOut(step.argument.toInt())) {
                next();
            }
        } else if (verb == u"floor") {
            m_floors.push_back({step.key, step.argument.toDouble(), step.text});
            next();
        } else if (verb == u"tapover") {
            tapOver(step);
        } else if (verb == u"text" || verb == u"prop") {
            check(step);
        } else {
            act(step);
        }
    }

    void check(const Step &step)
    {
        QList<QQuickItem *> items;
        shownItems(m_window->contentItem(), step.key, items);
        QStringList read;
        for (QQuickItem *item : std::as_const(items)) {
            if (step.verb == u"text") {
                const QString text = textOf(item);
                if (text.contains(step.argument)) {
                    next();
                    return;
                }
                read.append(QStringLiteral("\"%1\"").arg(text));
            } else {
                const std::optional<QString> value = propertyAt(item, step.argument);
                if (value && *value == step.value) {
                    next();
                    return;
                }
                read.append(value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("no such property"));
            }
        }
        if (!timedOut())
            return;
        if (items.isEmpty()) {
            fail(QStringLiteral("nothing keyed \"%1\" was shown").arg(step.key));
        } else if (step.verb == u"text") {
            fail(QStringLiteral("\"%1\" read %2, never \"%3\"").arg(step.key, read.join(QStringLiteral(" / ")), step.argument));
        } else {
            fail(QStringLiteral("%1 of \"%2\" read %3, never \"%4\"")
                    .arg(step.argument, step.key, read.join(QStringLiteral(" / ")), step.value));
        }
    }

    void act(const Step &step)
    {
        // An item that went during its entrance is looked for afresh.
        if (m_found && !m_found->isVisible())
            m_found = nullptr;
        QQuickItem *item = m_found ? m_found.data() : shownItem(m_window->contentItem(), step.key);
        if (!item) {
            if (timedOut())
                fail(QStringLiteral("nothing keyed \"%1\" was shown").arg(step.key));
            return;
        }
        if (!m_found) {
            m_found = item;
            m_pose = pose(item);
            m_settled.restart();
            m_shown.restart();
            return;
        }
        // Each step lets the item's entrance play out before acting on it: it has not moved,
        // grown or faded for a while (a screenshot waits for the whole screen, longer).
        const QList<qreal> now = pose(item);
        // Still hidden (a staggered entrance waits before it fades in) does not count as at rest.
        if (now != m_pose || now.last() <= 0) {
            m_pose = now;
            m_settled.restart();
        }
        if (step.verb == u"shot" ? m_shown.elapsed() < kShotSettleMs : m_settled.elapsed() < kRestMs) {
            if (timedOut())
                fail(QStringLiteral("\"%1\" never came to rest").arg(step.key));
            return;
        }
        // A button counting down (or a form that is busy) takes input only once it is enabled.
        if ((step.verb == u"click" || step.verb == u"type") && !item->isEnabled()) {
            if (timedOut())
                fail(QStringLiteral("\"%1\" stayed disabled").arg(step.key));
            return;
        }
        if (step.verb == u"click" || step.verb == u"type") {
            // Out of reach: the student scrolls once to bring it in (a sheet or page that cannot
            // scroll leaves it where it is).
            const QString why = outOfReach(item, step.key);
            if (!why.isEmpty() && !m_scrolled) {
                m_scrolled = true;
                scrollIntoView(item, 0.5);
                m_settled.restart();
                return;
            }
            if (!why.isEmpty()) {
                fail(why);
                return;
            }
            const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        }
        if (step.verb == u"show") {
            scrollIntoView(item, 0.25);
        } else if (step.verb == u"type") {
            if (!holdsFocus(item))
                item->forceActiveFocus();
            for (const QChar c : std::as_const(step.argument))
                QTest::keyClick(m_window, c.toLatin1());
        } else if (step.verb == u"shot") {
            if (!m_window->grabWindow().save(step.argument, "PNG")) {
                fail(QStringLiteral("cannot write %1").arg(step.argument));
                return;
            }
        }
        next();
    }

    // Moves the keyboard focus with Tab (or Shift+Tab), one press a poll, until it lies in the
    // item keyed KEY; the path it took is told when it never gets there.
    void tabTo(const Step &step)
    {
        QQuickItem *focused = m_window->activeFocusItem();
        for (QQuickItem *at = focused; at; at = at->parentItem()) {
            if (at->objectName() == step.key) {
                m_path.clear();
                next();
                return;
            }
        }
        if (m_path.size() >= kMaxTabs) {
            fail(QStringLiteral("%1 presses of %2 never brought the keyboard focus into \"%3\"; it went: %4")
                    .arg(kMaxTabs)
                    .arg(step.verb == u"tab" ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), step.key,
                        m_path.join(QStringLiteral(" → "))));
            m_path.clear();
            return;
        }
        if (step.verb == u"tab")
            QTest::keyClick(m_window, Qt::Key_Tab);
        else
            QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
        m_path.append(describe(m_window->activeFocusItem()));
    }

    void press(const Step &step)
    {
        if (step.verb == u"keys") {
            for (const QChar c : std::as_const(step.argument))
                QTest::keyClick(m_window, c.toLatin1());
            return;
        }
        const Qt::Key key = *namedKey(step.argument);
        QTest::keyClick(m_window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }

    void control(const Step &step)
    {
        if (!m_reply) {
            if (m_options.control.isEmpty()) {
                fail(QStringLiteral("no --probe-control address was given"));
                return;
            }
            QNetworkRequest request {QUrl(m_options.control)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            if (!m_options.ca.isEmpty()) {
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                tls.addCaCertificates(m_options.ca);
                request.setSslConfiguration(tls);
            }
            m_reply = m_network.post(request, step.argument.toUtf8());
            m_reply->setParent(this);
            return;
        }
        if (!m_reply->isFinished()) {
            if (timedOut())
                fail(QStringLiteral("the backend's test control did not answer"));
            return;
        }
        const QByteArray body = m_reply->readAll();
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString error = m_reply->error() == QNetworkReply::NoError ? QString() : m_reply->errorString();
        m_reply->deleteLater();
        if (status != 200 || !body.contains("\"ok\":true")) {
            fail(QStringLiteral("the backend's test control answered %1 %2 %3")
                    .arg(status)
                    .arg(error, QString::fromUtf8(body)));
            return;
        }
        next();
    }

    // Taps the dimmed area around a sheet where the first of the keyed items (KEY|KEY|...) lies
    // under it: its middle inside the window and outside every sheet shown.
    void tapOver(const Step &step)
    {
        QList<QRectF> sheets;
        for (const QString &frame : kSheetFrames) {
            QList<QQuickItem *> items;
            shownItems(m_window->contentItem(), frame, items);
            for (const QQuickItem *sheet : std::as_const(items))
                sheets.append(sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height())));
        }
        if (sheets.isEmpty()) {
            if (timedOut())
                fail(QStringLiteral("no sheet was shown"));
            return;
        }
        const QRectF window(0, 0, m_window->width(), m_window->height());
        const QStringList keys = step.key.split(QLatin1Char('|'));
        for (const QString &key : keys) {
            const QQuickItem *item = shownItem(m_window->contentItem(), key);
            if (!item)
                continue;
            const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (!window.contains(middle)
                || std::any_of(sheets.begin(), sheets.end(), [&](const QRectF &sheet) { return sheet.contains(middle); }))
                continue;
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
            next();
            return;
        }
        if (timedOut())
            fail(QStringLiteral("none of %1 lay on the dimmed area beside the sheet").arg(keys.join(QStringLiteral(", "))));
    }

    // Scrolls the lists the item lies in, innermost first, so that its middle shows `fraction` of
    // the way down each, as far as each list goes (a list as tall as its content does not move).
    static void scrollIntoView(QQuickItem *item, qreal fraction)
    {
        for (QQuickItem *list = item->parentItem(); list; list = list->parentItem()) {
            const QVariant content = list->property("contentItem");
            if (list->metaObject()->indexOfProperty("contentY") < 0 || !content.value<QQuickItem *>())
                continue;
            const QPointF at = item->mapToItem(content.value<QQuickItem *>(), QPointF(0, item->height() / 2));
            const qreal top = list->property("originY").toReal();
            const qreal last = top + list->property("contentHeight").toReal() - list->height();
            list->setProperty("contentY", std::clamp(at.y() - list->height() * fraction, top, std::max(top, last)));
        }
    }

    // Why the student cannot reach the item's middle: outside the window, or drawn past the edge
    // of its sheet (the press would land on the dimmed area around it); empty when reachable.
    QString outOfReach(const QQuickItem *item, const QString &key) const
    {
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!QRectF(0, 0, m_window->width(), m_window->height()).contains(middle)) {
            return QStringLiteral("\"%1\" lies outside the %2 × %3 window: its middle is at (%4, %5)")
                .arg(key)
                .arg(m_window->width())
                .arg(m_window->height())
                .arg(qRound(middle.x()))
                .arg(qRound(middle.y()));
        }
        for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
            if (!kSheetFrames.contains(at->objectName()))
                continue;
            const QRectF frame = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            // The grab handle is part of the sheet's frame, but a press there drags the sheet.
            QRectF handle;
            for (const QQuickItem *child : at->childItems()) {
                if (child->objectName() == at->objectName() + QStringLiteral(".handle"))
                    handle = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
            }
            if (!frame.contains(middle) || handle.contains(middle)) {
                return QStringLiteral("\"%1\" is drawn outside its sheet: its middle is at (%2, %3), the sheet "
                                      "\"%4\" spans y %5 to %6")
                    .arg(key)
                    .arg(qRound(middle.x()))
                    .arg(qRound(middle.y()))
                    .arg(at->objectName())
                    .arg(qRound(frame.top()))
                    .arg(qRound(frame.bottom()));
            }
        }
        return QString();
    }

    // Where the item is and how it shows: its rectangle in the window and its opacity through
    // its ancestors.
    static QList<qreal> pose(const QQuickItem *item)
    {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        qreal opacity = 1;
        for (const QQuickItem *at = item; at; at = at->parentItem())
            opacity *= at->opacity();
        return {box.x(), box.y(), box.width(), box.height(), opacity};
    }

    // Whether the item or one inside it has the keyboard focus.
    bool holdsFocus(const QQuickItem *item) const
    {
        for (QQuickItem *focused = m_window->activeFocusItem(); focused; focused = focused->parentItem()) {
            if (focused == item)
                return true;
        }
        return false;
    }

    QQuickWindow *m_window;
    std::vector<Step> m_steps;
    Options m_options;
    std::size_t m_index = 0;
    QPointer<QQuickItem> m_found;
    QList<qreal> m_pose;
    bool m_scrolled = false;
    std::vector<Floor> m_floors;
    QStringList m_path;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QElapsedTimer m_clock;
    QElapsedTimer m_settled;
    QElapsedTimer m_shown;
    QTimer m_poll;
};

bool parseStep(const QString &text, Step &step)
{
    step.text = text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    step.verb = text.left(colon);
    const QString rest = text.mid(colon + 1);
    // VERB:ARGUMENT, the argument taken whole.
    if (step.verb == u"keys" || step.verb == u"control") {
        step.argument = rest;
        return !rest.isEmpty();
    }
    if (step.verb == u"key") {
        step.argument = rest;
        return namedKey(rest).has_value();
    }
    // VERB:KEY
    if (step.verb == u"wait" || step.verb == u"click" || step.verb == u"focus" || step.verb == u"tab"
        || step.verb == u"backtab" || step.verb == u"show" || step.verb == u"tapover") {
        step.key = rest;
        return !rest.isEmpty();
    }
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    if (step.verb == u"gone" && second < 0) {
        step.key = rest;
        return !rest.isEmpty();
    }
    if (second <= 0)
        return false;
    step.key = rest.left(second);
    step.argument = rest.mid(second + 1);
    // VERB:KEY:NUMBER
    if (step.verb == u"gone" || step.verb == u"absent" || step.verb == u"floor") {
        bool number = false;
        step.argument.toDouble(&number);
        return number;
    }
    // VERB:KEY:PATH:VALUE
    if (step.verb == u"prop") {
        const qsizetype third = step.argument.indexOf(QLatin1Char(':'));
        if (third <= 0)
            return false;
        step.value = step.argument.mid(third + 1);
        step.argument = step.argument.left(third);
        return true;
    }
    // VERB:KEY:TEXT
    if (step.verb == u"type" || step.verb == u"shot" || step.verb == u"text")
        return !step.argument.isEmpty() || step.verb == u"type";
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const QLatin1String stepPrefix("--step=");
    const QLatin1String probePrefix("--probe-");
    std::vector<Step> steps;
    Options options;
    std::vector<char *> hostArguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(probePrefix)) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString name = argument.mid(probePrefix.size(), equals - probePrefix.size());
            const QString value = equals < 0 ? QString() : argument.mid(equals + 1);
            static const QRegularExpression size(QStringLiteral("^([0-9]{2,4})x([0-9]{2,4})$"));
            const QRegularExpressionMatch match = size.match(value);
            if (name == u"size" && match.hasMatch()) {
                options.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
            } else if (name == u"control") {
                options.control = value;
            } else if (name == u"ca") {
                options.ca = value;
            } else if (name == u"failshot") {
                options.failShot = value;
            } else {
                std::fprintf(stderr, "probe: cannot read the option %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        if (!argument.startsWith(stepPrefix)) {
            hostArguments.push_back(argv[i]);
            continue;
        }
        Step step;
        if (!parseStep(argument.mid(stepPrefix.size()), step)) {
            std::fprintf(stderr, "probe: cannot read the step %s\n", argv[i]);
            return 2;
        }
        steps.push_back(std::move(step));
    }
    hostArguments.push_back(nullptr);
    int hostArgc = int(hostArguments.size()) - 1;

    return qihe::desktop_host::runDesktopHost(
        hostArgc, hostArguments.data(), [&steps, &options](QQuickWindow *window) {
            if (!window)
                return;
            if (options.size.isValid())
                window->resize(options.size);
            auto *walk = new Walk(window, steps, options);
            walk->start();
        });
}
