// Every text item of the app's and the widget's QML draws its text as plain text: a text from the
// backend, the school, the App Group file or the student that looks like markup is shown as
// written, and an image tag in it fetches nothing. Read from the sources, as the icon names are.

#include "support/test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

struct TextItem
{
    QString file;
    int line = 0;
    QString type;
    QString format; // the textFormat binding's value, empty when the item sets none
};

// The items that lay out markup unless told otherwise. TextInput (and so TextField) has no rich
// text.
bool drawsMarkup(const QString &type)
{
    return type == u"Text" || type == u"Label" || type == u"TextEdit" || type == u"TextArea";
}

// The text items of one QML file, with what each sets as its format. Strings and comments are
// dropped first, so braces and slashes inside them count for nothing.
QList<TextItem> textItemsIn(const QString &file, const QString &source)
{
    // Strings and comments in one left-to-right pass: whichever starts first is what it is.
    static const QRegularExpression dropped(QStringLiteral(
        "//[^\\n]*|/\\*.*?\\*/|\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\\\n]|\\\\.)*'|`(?:[^`\\\\]|\\\\.)*`"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression piece(
        QStringLiteral("(?:\\b([A-Za-z_]\\w*(?:\\.\\w+)*)\\s*)?\\{|\\}|\\btextFormat\\s*:\\s*([\\w.]+)"));

    // A string becomes an empty one and a comment nothing; their line breaks stay, so line
    // numbers stay right.
    QString code;
    qsizetype last = 0;
    auto drop = dropped.globalMatch(source);
    while (drop.hasNext()) {
        const auto match = drop.next();
        code += QStringView(source).mid(last, match.capturedStart() - last);
        if (!match.captured().startsWith(u'/'))
            code += QStringLiteral("\"\"");
        code += QString(match.captured().count(u'\n'), u'\n');
        last = match.capturedEnd();
    }
    code += QStringView(source).mid(last);

    struct Open
    {
        TextItem item;
        bool isText = false;
    };
    QList<Open> blocks;
    QList<TextItem> items;
    int line = 1;
    qsizetype counted = 0;
    auto it = piece.globalMatch(code);
    while (it.hasNext()) {
        const auto match = it.next();
        line += int(QStringView(code).mid(counted, match.capturedStart() - counted).count(u'\n'));
        counted = match.capturedStart();
        const QString text = match.captured();
        if (text.endsWith(u'{')) {
            const QString type = match.captured(1).section(u'.', -1);
            blocks.append({{file, line, type, {}}, drawsMarkup(type)});
        } else if (text == u"}") {
            if (blocks.isEmpty())
                continue;
            const Open closed = blocks.takeLast();
            if (closed.isText)
                items.append(closed.item);
        } else if (!blocks.isEmpty()) {
            blocks.last().item.format = match.captured(2);
        }
    }
    return items;
}

QList<TextItem> textItemsUnder(const QString &root)
{
    QList<TextItem> items;
    QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            items += textItemsIn(path, QString::fromUtf8(file.readAll()));
    }
    return items;
}

bool isPlain(const TextItem &item)
{
    return item.format == item.type + QStringLiteral(".PlainText") || item.format == u"Text.PlainText";
}

} // namespace

class TestTextFormats : public QObject
{
    Q_OBJECT

private slots:
    // The scan itself: which items it sees and what it reads as their format.
    void scanReadsItems_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("found"); // "line type format" per item, in closing order

        QTest::addRow("plain and bare") << QStringLiteral(
            "Item {\n  Text {\n    textFormat: Text.PlainText\n    text: model.name\n  }\n"
            "  Text { text: model.room }\n}\n")
                                        << QStringList {"2 Text Text.PlainText", "6 Text "};
        QTest::addRow("format of a child is not the item's") << QStringLiteral(
            "Text {\n  text: a\n  Text {\n    textFormat: Text.PlainText\n  }\n}\n")
                                                             << QStringList {"3 Text Text.PlainText", "1 Text "};
        QTest::addRow("grouped properties and handlers inside") << QStringLiteral(
            "contentItem: Text {\n  font { pixelSize: 12 }\n  Behavior on opacity { NumberAnimation {} }\n"
            "  onLinkActivated: (link) => { open(link) }\n  textFormat: Text.RichText\n}\n")
                                                                << QStringList {"1 Text Text.RichText"};
        QTest::addRow("braces and slashes in strings and comments") << QStringLiteral(
            "Label {\n  text: \"{ https://x/ }\" // }\n  /* } { */ textFormat: Text.StyledText\n}\n"
            "TextEdit { text: '}' }\n")
                                                                    << QStringList {"1 Label Text.StyledText",
                                                                           "5 TextEdit "};
        QTest::addRow("qualified types, inputs and components") << QStringLiteral(
            "T.Label {\n  textFormat: Label.PlainText\n}\nTextInput { text: x }\nAppText { text: x }\n"
            "component Row: TextArea {\n}\n")
                                                                << QStringList {"1 Label Label.PlainText",
                                                                       "6 TextArea "};
    }

    void scanReadsItems()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, found);
        QStringList read;
        for (const TextItem &item : textItemsIn(QStringLiteral("x.qml"), source))
            read << QStringLiteral("%1 %2 %3").arg(item.line).arg(item.type, item.format);
        QCOMPARE(read, found);
    }

    // Every text item of the app's modules, the kit and the widget plug-in is plain text.
    void everyTextItemIsPlain()
    {
        const QList<TextItem> items = textItemsUnder(QStringLiteral(QIHE_SOURCE_DIR));
        // The scan finds the screens' text items at all (a broken scan would pass anything):
        // there are a few hundred, in the app and in the widget.
        QVERIFY2(items.size() > 200, qPrintable(QString::number(items.size())));
        QVERIFY(std::any_of(items.cbegin(), items.cend(),
            [](const TextItem &item) { return item.file.contains(QLatin1String("/widget_extension/")); }));
        QStringList offending;
        for (const TextItem &item : items) {
            if (!isPlain(item)) {
                offending << QStringLiteral("%1:%2 %3 %4")
                                 .arg(item.file)
                                 .arg(item.line)
                                 .arg(item.type, item.format.isEmpty() ? QStringLiteral("(no textFormat)") : item.format);
            }
        }
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1Char('\n'))));
    }
};

QIHE_TEST_GUILESS_MAIN(TestTextFormats)
#include "tst_text_formats.moc"
