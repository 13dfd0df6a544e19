#pragma once

#include <functional>

class QQuickWindow;

namespace qihe::desktop_host {

/// Runs the desktop host around the App library: answers the app's method channels (the App
/// Group preferences in their file), takes the addresses it was opened with (the program's
/// arguments that are not options), and keeps one instance per user: when one already runs, the
/// addresses go to it, it comes to the front, and this run ends at once with exit code 0.
/// `onWindow` runs once the app's window is up (the probe drives the app from there). Answers
/// the app's exit code.
int runDesktopHost(int argc, char **argv, std::function<void(QQuickWindow *)> onWindow = {});

} // namespace qihe::desktop_host
