// The Linux stand-in for the iOS host app: runs the App library in a window.
//
//   qihe_desktop_host                        opens the app (or brings the running one to the front)
//   qihe_desktop_host zuzazire://schedule    opens the timetable, as a tap on the widget does
#include "desktop_host.h"

int main(int argc, char *argv[])
{
    return qihe::desktop_host::runDesktopHost(argc, argv);
}
