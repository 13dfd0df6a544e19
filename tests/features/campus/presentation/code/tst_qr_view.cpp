// The payment code's QR drawing: what the encoder codes (and refuses to shorten), and the tile
// as drawn, read back by a real scanner (zbar) at phone scales.

#include "features/campus/presentation/code/qr_code.h"
#include "features/campus/presentation/code/qr_view.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <zbar.h>

#include <memory>

using namespace zbar; // its C interface, which the C++ header puts in this namespace

using namespace qihe::campus;
using namespace Qt::StringLiterals;

namespace {

const QString kSampleCode = u"28"_s + u"340617920581736"_s + u"294"_s; // 20 digits, as the backend sends
const QString kAddress = u"https://card.example.edu/pay/qr?token=Zx81kQ2mLp0vNw7RsT4yUb6HcE3jFa9G&amp;ts=1734400000&n=77"_s;
constexpr QRgb kModule = 0xFF15171C;

// The tile as the sheet draws it: white, 12 points around a side × side code, at `scale`
// device pixels per point.
QImage drawTile(QrView &view, double side, double scale)
{
    view.setSize(side);
    view.setWidth(side);
    view.setHeight(side);
    const int pixels = qRound((side + 24) * scale);
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(12, 12);
    view.paint(&painter);
    painter.end();
    return image;
}

// What zbar reads from `image`: the texts of the QR codes it finds.
QStringList scan(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    // zbar takes tight rows and frees nothing of ours.
    QByteArray bytes(qsizetype(width) * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y)
        memcpy(bytes.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));
    const std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> frame(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame.get(), unsigned(width), unsigned(height));
    zbar_image_set_data(frame.get(), bytes.constData(), unsigned(bytes.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner.get(), frame.get()) > 0) {
        for (const zbar_symbol_t *symbol = zbar_image_first_symbol(frame.get()); symbol;
             symbol = zbar_symbol_next(symbol))
            found.append(QString::fromUtf8(zbar_symbol_get_data(symbol)));
    }
    return found;
}

} // namespace

class QrViewTest : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");

        // A run of digits is coded as numbers: 20 digits fit version 1 (as bytes they would not).
        QTest::addRow("the backend's 20-digit code") << kSampleCode << 1;
        QTest::addRow("34 digits, the most of version 1") << QString(34, u'7') << 1;
        QTest::addRow("35 digits") << QString(35, u'7') << 2;
        QTest::addRow("a 90-character address") << kAddress.left(90) << 6;
        QTest::addRow("mixed case kept as bytes") << u"AbC"_s << 1;
        QTest::addRow("2331 bytes, the most of version 40") << QString(2331, u'a') << 40;
        QTest::addRow("5596 digits, the most of version 40") << QString(5596, u'3') << 40;
        // Nothing that would need a shortened code: the placeholder instead.
        QTest::addRow("one byte past version 40") << QString(2332, u'a') << 0;
        QTest::addRow("one digit past version 40") << QString(5597, u'3') << 0;
        QTest::addRow("far beyond any version") << QString(4'000'000, u'9') << 0;
        QTest::addRow("empty") << QString() << 0;
        QTest::addRow("a NUL inside") << (u"2834"_s + QChar(u'\0') + u"0617"_s) << 0;
        QTest::addRow("a NUL first") << (QString(QChar(u'\0')) + kSampleCode) << 0;
    }

    void encoding()
    {
        QFETCH(QString, text);
        QFETCH(int, version);

        const QrCode code = QrCode::encode(text);
        QCOMPARE(code.version(), version);
        QCOMPARE(code.size(), version == 0 ? 0 : 4 * version + 17);
        QCOMPARE(code.isEmpty(), version == 0);
        if (version > 0) {
            // The three finder patterns' corners are dark, the separator next to them light.
            const int n = code.size();
            QVERIFY(code.dark(0, 0) && code.dark(0, n - 1) && code.dark(n - 1, 0));
            QVERIFY(!code.dark(7, 7) && !code.dark(n - 1, 7) && !code.dark(0, n - 8));
            QVERIFY(!code.dark(-1, 0) && !code.dark(0, n));
        }
    }

    void scannedBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("scale");

        for (const double scale : {1.0, 2.0, 3.0}) {
            QTest::addRow("sample code, 196 at %gx", scale) << kSampleCode << 196.0 << scale;
            QTest::addRow("sample code, 144 at %gx", scale) << kSampleCode << 144.0 << scale;
            QTest::addRow("address, 196 at %gx", scale) << kAddress.left(90) << 196.0 << scale;
        }
        QTest::addRow("address, 144 at 3x") << kAddress.left(90) << 144.0 << 3.0;
    }

    void scannedBack()
    {
        QFETCH(QString, text);
        QFETCH(double, side);
        QFETCH(double, scale);

        QrView view;
        view.setData(text);
        QVERIFY(view.encoded());
        const QImage tile = drawTile(view, side, scale);
        QCOMPARE(scan(tile), QStringList {text});

        // Anti-aliasing off: nothing but the tile's white and the module colour.
        for (int y = 0; y < tile.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(tile.constScanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                if (row[x] != kModule && row[x] != 0xFFFFFFFF)
                    QFAIL(qPrintable(u"a blended pixel at %1,%2"_s.arg(x).arg(y)));
            }
        }
    }

    void modulesJoinWithoutSeams()
    {
        // Two dark neighbours at a fractional module size leave no light hairline between them.
        QrView view;
        view.setData(kSampleCode);
        const QrCode &code = view.code();
        const double side = 150; // 150 / 21 points a module
        const QImage tile = drawTile(view, side, 1);
        const double cell = side / code.size();
        int checked = 0;
        for (int row = 0; row < code.size(); ++row) {
            for (int column = 0; column + 1 < code.size(); ++column) {
                if (!code.dark(row, column) || !code.dark(row, column + 1))
                    continue;
                const int x = int(12 + (column + 1) * cell);
                const int y = int(12 + (row + 0.5) * cell);
                QCOMPARE(tile.pixel(x, y), kModule);
                QCOMPARE(tile.pixel(x - 1, y), kModule);
                ++checked;
            }
        }
        QVERIFY(checked > 20);
    }

    void nothingDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expiresInMs");

        QTest::addRow("no text") << QString() << qint64(60'000);
        QTest::addRow("a NUL inside") << (kSampleCode + QChar(u'\0') + u"99"_s) << qint64(60'000);
        QTest::addRow("too long") << QString(2332, u'a') << qint64(60'000);
        // The view reads the clock itself: a code at or past its expiry is not drawn.
        QTest::addRow("expired a second ago") << kSampleCode << qint64(-1000);
        QTest::addRow("expiring now") << kSampleCode << qint64(0);
    }

    void nothingDrawn()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expiresInMs);

        QrView view;
        view.setData(text);
        view.setExpiresAt(QDateTime::currentDateTimeUtc().addMSecs(expiresInMs));
        QVERIFY(!view.drawsCode());
        const QImage tile = drawTile(view, 196, 2);
        QImage white(tile.size(), tile.format());
        white.fill(Qt::white);
        QCOMPARE(tile, white);
        QVERIFY(scan(tile).isEmpty());
    }

    void newTextEncodedAfresh()
    {
        QrView view;
        view.setData(kSampleCode);
        const QrCode first = view.code();
        view.setData(QString(35, u'1'));
        QCOMPARE(view.code().version(), 2);
        view.setData(kSampleCode);
        QCOMPARE(view.code(), first);
        view.setData(QString());
        QVERIFY(!view.encoded());
    }
};

QIHE_TEST_MAIN(QrViewTest)

#include "tst_qr_view.moc"
