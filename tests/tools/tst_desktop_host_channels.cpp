#include <QTest>
class Placeholder : public QObject { Q_OBJECT private slots: void nothing() {} };
QTEST_GUILESS_MAIN(Placeholder)
#include "tst_desktop_host_channels.moc"
