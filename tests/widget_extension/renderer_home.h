#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qihe::testing {

/// A throw-away home shared by the desktop host in this process and the renderer it runs, which
/// stands in for the system: both find the App Group files under the same XDG folders, and the
/// renderer draws offscreen.
class RendererHome final
{
public:
    /// One run of the renderer.
    struct Run
    {
        bool finished = false; // it ended within a minute
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        int exitCode = -1; // -1 unless it ended normally
        QByteArray out;
        QByteArray err;
    };

    /// Points this process's XDG_DATA_HOME into the home and readies the renderer's environment;
    /// false when the temporary folder could not be made. For initTestCase().
    bool setUp();
    /// Sets a variable for the renderer alone.
    void setRendererVariable(const QString &name, const QString &value);

    QString filePath(const QString &name) const { return m_home.filePath(name); }

    /// Runs the renderer with `arguments`, waiting up to a minute for it.
    Run render(const QStringList &arguments) const;

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

} // namespace qihe::testing
