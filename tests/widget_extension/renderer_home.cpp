/*
 * Sets up a temporary home and runs the renderer as a child process with an environment pointing
 * into it. setUp() comes before render(), which otherwise passes on the environment without these
 * folders.
 */
#include "renderer_home.h"

#include <QDir>
#include <QFile>

namespace qihe::testing {

bool RendererHome::setUp()
{
    if (!m_home.isValid())
        return false;
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    // The renderer's environment was copied when the object was constructed, so the qputenv()
    // above does not reach it.
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return true;
}

void RendererHome::setRendererVariable(const QString &name, const QString &value)
{
    m_environment.insert(name, value);
}

RendererHome::Run RendererHome::render(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(LESSONPEEK_RENDER), arguments);
    Run run;
    // This is also false when the program could not start; the run then keeps its defaults, with
    // finished false and exitCode -1.
    if (!process.waitForFinished(60'000))
        return run;
    run.finished = true;
    run.exitStatus = process.exitStatus();
    run.exitCode = run.exitStatus == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace qihe::testing
