// The kit's one icon table: every drawing is a path on the 24-point grid, and every icon name the
// screens write into their QML is one the table draws (a missing name would draw nothing).

#include "shared/widgets/app_icons.h"
#include "support/test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qihe::widgets;

namespace {

// The commands the kit's drawings use, and numbers on the grid (arc flags are 0 or 1).
QString pathFault(QStringView path)
{
    static const QRegularExpression token(QStringLiteral("[A-Za-z]|-?[0-9]*\\.?[0-9]+|\\S"));
    if (path.isEmpty())
        return QString();
    if (!path.startsWith(u'M'))
        return QStringLiteral("does not start with M");
    auto it = token.globalMatch(path.toString());
    while (it.hasNext()) {
        const QString part = it.next().captured();
        if (part.size() == 1 && part.front().isLetter()) {
            if (!QStringLiteral("MLCAZ").contains(part))
                return QStringLiteral("command ") + part;
            continue;
        }
        bool number = false;
        const double value = part.toDouble(&number);
        if (!number)
            return QStringLiteral("token ") + part;
        if (value < 0 || value > 24)
            return QStringLiteral("off the grid: ") + part;
    }
    return QString();
}

struct Use
{
    QString file;
    int line;
    QString name;
};

// Icon names written into the QML of the screens: the quoted words of an `icon:`, `iconName:` or
// `targetIcon:` binding (both sides of a choice), and of `name:` inside an AppIcon.
QList<Use> iconNamesInQml(const QString &root)
{
    static const QRegularExpression word(QStringLiteral("\"([A-Za-z]+)\""));
    static const QRegularExpression iconBinding(QStringLiteral("^\\s*(icon|iconName|targetIcon)\\s*:(.*)$"));
    static const QRegularExpression pieces(QStringLiteral("(?:(\\w+)\\s*)?\\{|\\}|\\bname\\s*:([^;}]*)"));
    QList<Use> uses;
    QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList blocks;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            const auto add = [&](const QString &text) {
                auto found = word.globalMatch(text);
                while (found.hasNext())
                    uses.append({path, number, found.next().captured(1)});
            };
            if (const auto binding = iconBinding.match(line); binding.hasMatch())
                add(binding.captured(2));
            auto piece = pieces.globalMatch(line);
            while (piece.hasNext()) {
                const auto match = piece.next();
                if (match.captured().endsWith(u'{'))
                    blocks.append(match.captured(1)); // empty for a script block
                else if (match.captured() == u"}") {
                    if (!blocks.isEmpty())
                        blocks.removeLast();
                } else if (!blocks.isEmpty() && blocks.last().endsWith(QLatin1String("Icon")))
                    add(match.captured(2));
            }
        }
    }
    return uses;
}

} // namespace

class TestAppIcons : public QObject
{
    Q_OBJECT

private slots:
    void everyDrawingIsAPathOnTheGrid()
    {
        const QStringList names = appIconNames();
        QVERIFY(!names.isEmpty());
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const QString &name : names) {
            const auto drawing = appIconDrawing(name);
            QVERIFY2(drawing && !drawing->stroke.isEmpty(), qPrintable(name));
            for (QStringView path : {drawing->stroke, drawing->fill}) {
                const QString fault = pathFault(path);
                QVERIFY2(fault.isEmpty(), qPrintable(name + QStringLiteral(": ") + fault));
            }
            QCOMPARE(AppIcons::stroke(name), drawing->stroke.toString());
            QCOMPARE(AppIcons::fill(name), drawing->fill.toString());
        }
        QVERIFY(!appIconDrawing(u"noSuchIcon"));
        QVERIFY(!AppIcons::has(QStringLiteral("noSuchIcon")));
        QVERIFY(AppIcons::stroke(QStringLiteral("noSuchIcon")).isEmpty());
    }

    // The selected tabs' filled forms are filled; the outlines are not.
    void filledFormsAreFilled()
    {
        for (const char *name : {"homeFilled", "calendarFilled", "personFilled", "megaphoneFilled"})
            QVERIFY2(!AppIcons::fill(QString::fromLatin1(name)).isEmpty(), name);
        for (const char *name : {"home", "calendar", "person", "megaphone"})
            QVERIFY2(AppIcons::fill(QString::fromLatin1(name)).isEmpty(), name);
    }

    void everyNameTheScreensWriteIsDrawn()
    {
        const QList<Use> uses = iconNamesInQml(QStringLiteral(QIHE_SOURCE_DIR));
        // The scan finds the screens' icons at all (a broken scan would pass anything).
        QVERIFY(uses.size() > 30);
        QStringList missing;
        for (const Use &use : uses) {
            if (!AppIcons::has(use.name))
                missing << QStringLiteral("%1:%2 \"%3\"").arg(use.file).arg(use.line).arg(use.name);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QIHE_TEST_GUILESS_MAIN(TestAppIcons)
#include "tst_app_icons.moc"
