// The desktop host with a scripted walk through the app, for the screenshots and the end-to-end
// test: the real host and the real app, driven from outside the screens by their stable keys.
//
//   qihe_desktop_host_probe [host arguments] --step=VERB:ARGUMENTS ...
//
//   wait:KEY              until an item keyed KEY (objectName) is shown
//   shot:KEY:FILE         then save the window as PNG
//   type:KEY:TEXT         then, once it is enabled, click it and type TEXT (ASCII)
//   click:KEY             then, once it is enabled, click its middle
//
// Each step waits for its item and lets the item's entrance play out (1.5 s) before acting.
// The steps run in order once the window is up; after the last one the window closes. A step that
// cannot be done within 30 s ends the run with exit code 3 and says which on stderr.
#include "desktop_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStepTimeoutMs = 30'000;
constexpr int kPollMs = 50;
// Longer than any entrance of a screen (the restoring screen's 900 ms after the 420 ms switch).
constexpr int kSettleMs = 1500;

struct Step
{
    QString verb;
    QString key;
    QString argument;
    QString text;
};

QQuickItem *shownItem(QQuickItem *item, const QString &key)
{
    if (!item || !item->isVisible())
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

// Runs the steps one after another, each polling until its item is there.
class Walk final : public QObject
{
public:
    Walk(QQuickWindow *window, std::vector<Step> steps)
        : QObject(window)
        , m_window(window)
        , m_steps(std::move(steps))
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
        std::fprintf(stderr, "probe: step %d (%s) failed: %s\n", int(m_index) + 1,
            qPrintable(m_steps[m_index].text), qPrintable(why));
        QCoreApplication::exit(3);
    }

    void next()
    {
        ++m_index;
        m_found = nullptr;
        m_clock.restart();
    }

    void advance()
    {
        if (m_index >= m_steps.size()) {
            m_poll.stop();
            m_window->close();
            return;
        }
        const Step &step = m_steps[m_index];
        // An item that went during its entrance is looked for afresh.
        if (m_found && !m_found->isVisible())
            m_found = nullptr;
        QQuickItem *item = m_found ? m_found.data() : shownItem(m_window->contentItem(), step.key);
        if (!item) {
            if (m_clock.elapsed() > kStepTimeoutMs)
                fail(QStringLiteral("nothing keyed \"%1\" was shown").arg(step.key));
            return;
        }
        // Each step lets the item's entrance play out before acting on it.
        if (!m_found) {
            m_found = item;
            m_settled.restart();
            return;
        }
        if (m_settled.elapsed() < kSettleMs)
            return;
        // A button counting down (or a form that is busy) takes input only once it is enabled.
        if ((step.verb == u"click" || step.verb == u"type") && !item->isEnabled()) {
            if (m_clock.elapsed() > kStepTimeoutMs)
                fail(QStringLiteral("\"%1\" stayed disabled").arg(step.key));
            return;
        }
        const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        if (step.verb == u"click") {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, middle);
        } else if (step.verb == u"type") {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, middle);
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
    std::size_t m_index = 0;
    QPointer<QQuickItem> m_found;
    QElapsedTimer m_clock;
    QElapsedTimer m_settled;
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
    if (step.verb == u"wait" || step.verb == u"click") {
        step.key = rest;
        return !rest.isEmpty();
    }
    if (step.verb == u"type" || step.verb == u"shot") {
        const qsizetype second = rest.indexOf(QLatin1Char(':'));
        if (second <= 0)
            return false;
        step.key = rest.left(second);
        step.argument = rest.mid(second + 1);
        return !step.argument.isEmpty() || step.verb == u"type";
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const QLatin1String prefix("--step=");
    std::vector<Step> steps;
    std::vector<char *> hostArguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (!argument.startsWith(prefix)) {
            hostArguments.push_back(argv[i]);
            continue;
        }
        Step step;
        if (!parseStep(argument.mid(prefix.size()), step)) {
            std::fprintf(stderr, "probe: cannot read the step %s\n", argv[i]);
            return 2;
        }
        steps.push_back(std::move(step));
    }
    hostArguments.push_back(nullptr);
    int hostArgc = int(hostArguments.size()) - 1;

    return qihe::desktop_host::runDesktopHost(hostArgc, hostArguments.data(), [&steps](QQuickWindow *window) {
        if (!window)
            return;
        auto *walk = new Walk(window, steps);
        walk->start();
    });
}
