#include "input_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QQuickWindow>

#include <algorithm>

namespace qihe::widgets {

namespace {

// The inputs that carry an InputAccessibility, by input.
QHash<const QObject *, QPointer<InputAccessibility>> &registry()
{
    static QHash<const QObject *, QPointer<InputAccessibility>> inputs;
    return inputs;
}

// TextInput.echoMode values.
constexpr int normalEcho = 0;
constexpr int noEcho = 1;

// The accessible node of a kit input. Only public accessibility API: it reads the input through
// its properties, so it never needs the text itself unless the text may be read.
class InputNode final : public QAccessibleObject,
                        public QAccessibleTextInterface,
                        public QAccessibleActionInterface
{
public:
    explicit InputNode(QQuickItem *input)
        : QAccessibleObject(input)
    { }

    QQuickItem *input() const { return static_cast<QQuickItem *>(object()); }
    InputAccessibility *owner() const { return registry().value(object()); }
    bool secret() const
    {
        const InputAccessibility *o = owner();
        return (o && o->secret()) || input()->property("echoMode").toInt() != normalEcho;
    }
    QString spoken() const { return InputAccessibility::spokenText(*input(), secret()); }

    QWindow *window() const override { return input()->window(); }

    QAccessibleInterface *parent() const override
    {
        // The nearest ancestor that is a node of its own (Qt Quick makes none for items that use
        // no Accessible property), else the window.
        QQuickWindow *window = input()->window();
        for (QQuickItem *item = input()->parentItem(); item; item = item->parentItem()) {
            if (window && item == window->contentItem())
                break;
            if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item))
                return node;
        }
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }

    // A text field is a leaf, as Qt Quick's own text fields are.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const InputAccessibility *o = owner();
        switch (kind) {
        case QAccessible::Name:
            return o ? o->name() : QString();
        case QAccessible::Description:
            return o ? o->description() : QString();
        case QAccessible::Value:
            return spoken();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        const QQuickItem *item = input();
        if (!item->window() || !item->isVisible())
            return {};
        const QPoint topLeft = item->window()->mapToGlobal(item->mapToScene(QPointF(0, 0)).toPoint());
        return QRect(topLeft, QSize(int(item->width()), int(item->height())));
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        const QQuickItem *item = input();
        QAccessible::State state;
        // The input stays transparent while it is empty and the label rests in it; the field
        // shows all the same, so only real visibility counts.
        state.invisible = !item->window() || !item->window()->isVisible() || !item->isVisible();
        state.focusable = true;
        state.focused = item->hasActiveFocus();
        state.disabled = !item->isEnabled();
        state.readOnly = item->property("readOnly").toBool();
        state.editable = !state.readOnly;
        state.selectableText = true;
        state.passwordEdit = secret();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Text: everything comes from the spoken text, so a hidden input gives out its dots only.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = spoken();
        const qsizetype end = endOffset < 0 || endOffset > shown.size() ? shown.size() : endOffset;
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(spoken().size()); }
    int cursorPosition() const override { return input()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override { input()->setProperty("cursorPosition", position); }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = index == 0 ? input()->property("selectionStart").toInt() : 0;
        *endOffset = index == 0 ? input()->property("selectionEnd").toInt() : 0;
    }
    int selectionCount() const override
    {
        return input()->property("selectionStart").toInt() != input()->property("selectionEnd").toInt() ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { QMetaObject::invokeMethod(input(), "deselect"); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QMetaObject::invokeMethod(input(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
    }
    QRect characterRect(int offset) const override
    {
        QRectF local;
        QQuickItem *item = input();
        if (!item->window()
            || !QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, local), Q_ARG(int, offset)))
            return {};
        const QRectF scene = item->mapRectToScene(local);
        return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (action == setFocusAction())
            input()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *inputNodeFactory(const QString &, QObject *object)
{
    auto *input = qobject_cast<QQuickItem *>(object);
    if (input && registry().value(input))
        return new InputNode(input);
    return nullptr;
}

// Factories are asked newest first; Qt Quick installs its own with the first window and would
// otherwise answer for the input before this one is asked.
void installNewest()
{
    QAccessible::removeFactory(inputNodeFactory);
    QAccessible::installFactory(inputNodeFactory);
}

// A node that Qt Quick made for the input before it was registered is dropped, so that the next
// query makes the input's own.
void replaceNode(QQuickItem *input)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(input);
    if (node && !dynamic_cast<InputNode *>(node))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

} // namespace

InputAccessibility::InputAccessibility(QObject *parent)
    : QObject(parent)
{ }

InputAccessibility::~InputAccessibility()
{
    unregister();
}

void InputAccessibility::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    unregister();
    m_target = target;
    if (target) {
        m_registered = target;
        registry().insert(target, this);
        // The entry goes with the input, whichever of the two is destroyed first.
        connect(target, &QObject::destroyed, this, &InputAccessibility::unregister);
        installNewest();
        replaceNode(target);
    }
    emit targetChanged();
}

void InputAccessibility::unregister()
{
    if (!m_registered)
        return;
    if (registry().value(m_registered) == this || !registry().value(m_registered))
        registry().remove(m_registered);
    if (m_target)
        disconnect(m_target, &QObject::destroyed, this, &InputAccessibility::unregister);
    m_registered = nullptr;
}

void InputAccessibility::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    notify(QAccessible::NameChanged);
    emit nameChanged();
}

void InputAccessibility::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    notify(QAccessible::DescriptionChanged);
    emit descriptionChanged();
}

void InputAccessibility::setSecret(bool secret)
{
    if (m_secret == secret)
        return;
    m_secret = secret;
    if (m_target && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.passwordEdit = true;
        QAccessibleStateChangeEvent event(m_target, changed);
        QAccessible::updateAccessibility(&event);
    }
    emit secretChanged();
}

QString InputAccessibility::spokenText(const QQuickItem &input, bool secret)
{
    const int echo = input.property("echoMode").toInt();
    if (!secret && echo == normalEcho)
        return input.property("text").toString();
    if (echo == noEcho)
        return {};
    // One mask character per character typed, never the character shown for a moment after a
    // keystroke on some platforms.
    const QString mask = input.property("passwordCharacter").toString();
    return QString(input.property("length").toInt(), mask.isEmpty() ? QChar(0x2022) : mask.front());
}

void InputAccessibility::notify(int eventType)
{
    if (!m_target || !QAccessible::isActive())
        return;
    QAccessibleEvent event(m_target, QAccessible::Event(eventType));
    QAccessible::updateAccessibility(&event);
}

} // namespace qihe::widgets
