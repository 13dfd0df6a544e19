/*
 * Keeps the icon kit as one constant table of path texts and answers lookups by name. The lookups
 * go through rowOf(), which scans the table from the top. C++ gets an AppIconDrawing of views
 * straight into the table, while QML gets owned strings through the AppIcons singleton. The table
 * is fixed at compile time, so there is no shared state to guard and no order of calls to keep,
 * and a new row is found by every method without being registered elsewhere.
 */
#include "app_icons.h"

#include <iterator>

namespace qihe::widgets {

namespace {

// The views point into the string literals of kIcons, which live as long as the program, so
// nothing has to be freed. A row must be built from literals for this to hold: a view of a
// temporary string would dangle.
struct Row
{
    // The lookup key, compared exactly. It must be unique, since rowOf() stops at the first match
    // and a second row of the same name could not be reached.
    QStringView name;
    // The line part. A full circle stops just short of its start, as in "M12 3 A9 9 0 1 1 11.99 3
    // Z", because SVG leaves out an arc whose two ends coincide; the Z closes the gap of 0.01.
    // That arc starts at the top, 12,3, and with radius 9 runs round a centre at about 12,12.
    QStringView stroke;
    // Line icons leave it out and get the empty default. Under the even-odd rule a nested sub-path
    // is a hole: in calendarFilled the point 8,13.5 lies inside the sheet (4.5..19.5 by 6..20) and
    // inside the square 7.2..8.8 by 12.7..14.3, so it is enclosed twice and stays empty, while
    // 6,10 is enclosed once and is painted.
    QStringView fill {};
};

// One row per icon; a new icon is one more row. Lines are 2 points wide at 24 points with round
// caps and joins, so a dot is a line of 0.1; keep to the 2..22 square.
constexpr Row kIcons[] = {
    // Campus pages: the page and sheet back button, the placeholder of features still being built.
    {u"arrowBack", u"M20 12 L4.5 12 M11 5 L4 12 L11 19"},
    {u"construction", u"M3 20 L21 20 M5 20 L9 7 L15 7 L19 20 M7.3 13 L16.7 13 M8.5 9.5 L15.5 9.5 M12 7 L12 3.5"},
    // Controls and states.
    {u"close", u"M6 6 L18 18 M18 6 L6 18"},
    {u"check", u"M5 12.5 L10 17.5 L19 7"},
    {u"checkCircle", u"M12 3 A9 9 0 1 1 11.99 3 Z M8 12.5 L11 15.5 L16.5 9.5"},
    {u"info", u"M12 3 A9 9 0 1 1 11.99 3 Z M12 11 L12 17 M12 7.5 L12 7.6"},
    {u"error", u"M12 3 A9 9 0 1 1 11.99 3 Z M12 7 L12 13 M12 16.5 L12 16.6"},
    {u"help",
        u"M12 3 A9 9 0 1 1 11.99 3 Z M9.6 9.6 A2.5 2.5 0 1 1 13 11.9 C12.3 12.3 12 12.8 12 13.6 "
        u"M12 16.8 L12 16.9"},
    {u"block", u"M12 3 A9 9 0 1 1 11.99 3 Z M5.6 5.6 L18.4 18.4"},
    {u"wifiOff",
        u"M2.5 8.5 A14 14 0 0 1 21.5 8.5 M5.5 12 A9.5 9.5 0 0 1 18.5 12 M8.5 15.5 A5 5 0 0 1 15.5 15.5 "
        u"M12 19 L12 19.1 M3 3 L21 21"},
    {u"cloudOff", u"M7 18 A4 4 0 0 1 6.5 10 A5.5 5.5 0 0 1 16.5 8.5 A4.5 4.5 0 0 1 18 18 Z M3 3 L21 21"},
    {u"backspace",
        u"M8 5 L20 5 A1.5 1.5 0 0 1 21.5 6.5 L21.5 17.5 A1.5 1.5 0 0 1 20 19 L8 19 L2.5 12 Z "
        u"M11 9 L17 15 M17 9 L11 15"},
    {u"chevronDown", u"M6 9 L12 15 L18 9"},
    {u"chevronRight", u"M9 6 L15 12 L9 18"},
    {u"chevronLeft", u"M15 6 L9 12 L15 18"},
    {u"refresh", u"M19 12 A7 7 0 1 1 16.95 7.05 M17 3 L17 7.2 L12.8 7.2"},
    {u"update", u"M19 12 A7 7 0 1 1 16.95 7.05 M17 3 L17 7.2 L12.8 7.2 M12 8.5 L12 12.5 L14.5 14"},
    {u"download", u"M12 4 L12 15 M7 10.5 L12 15.5 L17 10.5 M5 20 L19 20"},
    {u"openInBrowser", u"M4 5 L20 5 L20 19 L4 19 Z M4 9 L20 9 M12 17 L12 12 M9.5 14 L12 11.5 L14.5 14"},
    {u"copy", u"M8 8 L19 8 L19 20 L8 20 Z M5 16 L5 4 L15 4"},
    {u"eye",
        u"M2.5 12 C4.8 7.6 8.2 5.5 12 5.5 C15.8 5.5 19.2 7.6 21.5 12 C19.2 16.4 15.8 18.5 12 18.5 "
        u"C8.2 18.5 4.8 16.4 2.5 12 Z M12 9 A3 3 0 1 1 11.99 9 Z"},
    {u"eyeOff",
        u"M2.5 12 C4.8 7.6 8.2 5.5 12 5.5 C15.8 5.5 19.2 7.6 21.5 12 C19.2 16.4 15.8 18.5 12 18.5 "
        u"C8.2 18.5 4.8 16.4 2.5 12 Z M12 9 A3 3 0 1 1 11.99 9 Z M3.5 3.5 L20.5 20.5"},

    // Announcements and service.
    {u"megaphone", u"M4 10 L4 14 L8 14 L16 18.5 L16 5.5 L8 10 Z M19 9.5 A3.5 3.5 0 0 1 19 14.5"},
    {u"megaphoneFilled", u"M4 10 L4 14 L8 14 L16 18.5 L16 5.5 L8 10 Z M19 9.5 A3.5 3.5 0 0 1 19 14.5",
        u"M4 10 L4 14 L8 14 L16 18.5 L16 5.5 L8 10 Z"},
    {u"pin", u"M9 4 L15 4 M10 4 L10 10 L7 14 L17 14 L14 10 L14 4 M12 14 L12 20"},
    {u"wrench",
        u"M14.5 6.5 A4 4 0 0 0 19.5 11.5 L13 18 A2 2 0 0 1 10 15 L16.5 8.5 M14.5 6.5 A4 4 0 0 1 19.5 4.5 "
        u"L17 7 L17.5 8.5 L19 9 L21.5 6.5"},
    {u"engineering",
        u"M12 3 L14 5.5 L17 5 L17.5 8 L20 10 L18.5 12.5 L20 15 L17.5 16.5 L17 19.5 L14 19 L12 21 L10 19 "
        u"L7 19.5 L6.5 16.5 L4 15 L5.5 12.5 L4 10 L6.5 8 L7 5 L10 5.5 Z M12 9 A3 3 0 1 1 11.99 9 Z"},

    // Navigation bar: the outline, and the filled form of the selected tab.
    {u"home", u"M4 10.5 L12 4 L20 10.5 L20 20 L14.5 20 L14.5 14.5 L9.5 14.5 L9.5 20 L4 20 Z"},
    {u"homeFilled", u"M4 10.5 L12 4 L20 10.5 L20 20 L14.5 20 L14.5 14.5 L9.5 14.5 L9.5 20 L4 20 Z",
        u"M4 10.5 L12 4 L20 10.5 L20 20 L14.5 20 L14.5 14.5 L9.5 14.5 L9.5 20 L4 20 Z"},
    {u"calendar",
        u"M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M4.5 10 L19.5 10 M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5 "
        u"M8 13.5 L8.1 13.5 M12 13.5 L12.1 13.5 M16 13.5 L16.1 13.5 M8 16.5 L8.1 16.5 M12 16.5 L12.1 16.5"},
    // The days are holes in the filled sheet.
    {u"calendarFilled", u"M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5",
        u"M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M7.2 12.7 L8.8 12.7 L8.8 14.3 L7.2 14.3 Z "
        u"M11.2 12.7 L12.8 12.7 L12.8 14.3 L11.2 14.3 Z M15.2 12.7 L16.8 12.7 L16.8 14.3 L15.2 14.3 Z "
        u"M7.2 15.7 L8.8 15.7 L8.8 17.3 L7.2 17.3 Z M11.2 15.7 L12.8 15.7 L12.8 17.3 L11.2 17.3 Z"},
    // Timetable: a term without classes, a day without classes.
    {u"eventAvailable",
        u"M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M4.5 10 L19.5 10 M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5 "
        u"M9 15 L11 17 L15 13"},
    {u"coffee", u"M5 9 L16 9 L16 14 A5 5 0 0 1 11 19 L10 19 A5 5 0 0 1 5 14 Z M16 10.5 A2.5 2.5 0 0 1 16 15.5 "
        u"M8 3.5 L8 6 M11 3.5 L11 6 M14 3.5 L14 6 M4 21 L17 21"},
    {u"person", u"M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20"},
    {u"personFilled", u"M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20 Z",
        u"M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20 Z"},

    // The mine tab's rows, its sign-out button and the class-reminder sheet.
    {u"premium",
        u"M12 3 A6 6 0 1 1 11.99 3 Z M9.2 14.3 L8 21 L12 19 L16 21 L14.8 14.3 "
        u"M12 6.3 L12.9 8.1 L14.8 8.4 L13.4 9.7 L13.8 11.6 L12 10.7 L10.2 11.6 L10.6 9.7 L9.2 8.4 L11.1 8.1 Z"},
    {u"palette",
        u"M12 3 C7 3 3 7 3 12 C3 17 7 21 12 21 C13.2 21 13.8 20.2 13.8 19.3 C13.8 18.2 13 17.8 13 16.8 "
        u"C13 15.8 13.8 15 14.8 15 L17 15 C19.2 15 21 13.2 21 11 C21 6.6 17 3 12 3 Z "
        u"M7.5 11.5 L7.6 11.5 M10 7.5 L10.1 7.5 M14.5 7.5 L14.6 7.5 M17 11 L17.1 11"},
    {u"bell", u"M6 17 L18 17 L16.5 15 L16.5 10.5 A4.5 4.5 0 0 0 7.5 10.5 L7.5 15 Z M10 20 A2 2 0 0 0 14 20 M12 4 L12 6"},
    {u"systemUpdate", u"M7.5 3 L16.5 3 L16.5 21 L7.5 21 Z M12 7.5 L12 14.5 M9.5 12 L12 14.5 L14.5 12 M11 18 L13 18"},
    {u"feedback", u"M4 4 L20 4 L20 16 L8 16 L4 20 Z M12 7.5 L12 11 M12 13.2 L12 13.3"},
    {u"logout", u"M10 4 L5 4 L5 20 L10 20 M10 12 L20 12 M16 8 L20 12 L16 16"},
    {u"sensors",
        u"M12 11 A1 1 0 1 1 11.99 11 Z M8.5 8.5 A5 5 0 0 0 8.5 15.5 M15.5 8.5 A5 5 0 0 1 15.5 15.5 "
        u"M5.6 5.6 A9 9 0 0 0 5.6 18.4 M18.4 5.6 A9 9 0 0 1 18.4 18.4"},
    // Payments: the card balance's badge, a typed amount, a payment waiting to arrive.
    {u"wallet",
        u"M3.5 8 L3.5 6.5 A2 2 0 0 1 5.5 4.5 L16 4.5 L16 7 M3.5 7 L18.5 7 A2 2 0 0 1 20.5 9 L20.5 18 "
        u"A2 2 0 0 1 18.5 20 L5.5 20 A2 2 0 0 1 3.5 18 Z M20.5 11.5 L15.5 11.5 A2 2 0 0 0 15.5 15.5 "
        u"L20.5 15.5 M16.8 13.5 L16.9 13.5"},
    {u"edit", u"M4 20 L4.8 16.2 L15.6 5.4 A2.2 2.2 0 0 1 18.6 8.4 L7.8 19.2 Z M13.6 7.4 L16.6 10.4"},
    {u"hourglass",
        u"M6.5 3.5 L17.5 3.5 M6.5 20.5 L17.5 20.5 M7.5 3.5 C7.5 8 12 9.5 12 12 C12 14.5 7.5 16 7.5 20.5 "
        u"M16.5 3.5 C16.5 8 12 9.5 12 12 C12 14.5 16.5 16 16.5 20.5"},

    // Sign-in and password reset.
    {u"lock", u"M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11"},
    {u"lockReset",
        u"M4.5 12 A7.5 7.5 0 1 0 6.7 6.7 M3.5 3.8 L3.5 7.8 L7.5 7.8 M9.5 12 L14.5 12 L14.5 16 L9.5 16 Z "
        u"M10.6 12 L10.6 10.6 A1.4 1.4 0 0 1 13.4 10.6 L13.4 12"},
    {u"password",
        u"M2.5 7 L21.5 7 L21.5 17 L2.5 17 Z M6.5 12 L6.6 12 M10 12 L10.1 12 M13.5 12 L13.6 12 "
        u"M17 14.5 L19 14.5"},
    {u"shield", u"M12 3 L19.5 6 L19.5 11.5 C19.5 16 16.4 19.4 12 21 C7.6 19.4 4.5 16 4.5 11.5 L4.5 6 Z"},
    {u"verifiedUser",
        u"M12 3 L19.5 6 L19.5 11.5 C19.5 16 16.4 19.4 12 21 C7.6 19.4 4.5 16 4.5 11.5 L4.5 6 Z "
        u"M8.8 12 L11.2 14.4 L15.4 9.8"},
    {u"badge",
        u"M4 6 L20 6 L20 19 L4 19 Z M8.6 9 A1.9 1.9 0 1 1 8.59 9 Z M5.8 16 A2.8 2.2 0 0 1 11.4 16 "
        u"M13.5 11 L17.5 11 M13.5 14.5 L17.5 14.5 M10 3.5 L14 3.5"},
    {u"creditCard", u"M3 6 L21 6 L21 18 L3 18 Z M3 10 L21 10 M6.5 14.5 L10 14.5"},
    // A one-time code: a field with its digits.
    {u"pinCode", u"M3 7 L21 7 L21 17 L3 17 Z M7.5 12 L7.6 12 M12 12 L12.1 12 M16.5 12 L16.6 12"},
    {u"phone", u"M7.5 3 L16.5 3 L16.5 21 L7.5 21 Z M11 18 L13 18"},
    {u"mail", u"M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M4 6.5 L12 12.8 L20 6.5"},
    {u"timer", u"M12 6 A7.5 7.5 0 1 1 11.99 6 Z M12 9.5 L12 13.5 M9.5 2.5 L14.5 2.5 M18.2 6.3 L19.6 4.9"},
    {u"timerOff",
        u"M8.3 7 A7.5 7.5 0 0 1 19.2 15.6 M17.2 18.2 A7.5 7.5 0 0 1 6.4 8.2 M12 9.5 L12 10.5 "
        u"M9.5 2.5 L14.5 2.5 M3 3 L21 21"},
    {u"qrCode",
        u"M4 4 L10 4 L10 10 L4 10 Z M14 4 L20 4 L20 10 L14 10 Z M4 14 L10 14 L10 20 L4 20 Z "
        u"M6.9 6.9 L7.1 6.9 M16.9 6.9 L17.1 6.9 M6.9 16.9 L7.1 16.9 M14 14 L14.1 14 M17 14 L20 14 "
        u"M14 17 L14 20 M17 17 L17.1 17 M20 17 L20 20 L17 20"},
    {u"qrScanner",
        u"M3.5 8 L3.5 3.5 L8 3.5 M16 3.5 L20.5 3.5 L20.5 8 M20.5 16 L20.5 20.5 L16 20.5 M8 20.5 L3.5 20.5 "
        u"L3.5 16 M7.5 7.5 L10.5 7.5 L10.5 10.5 L7.5 10.5 Z M13.5 7.5 L16.5 7.5 L16.5 10.5 L13.5 10.5 Z "
        u"M7.5 13.5 L10.5 13.5 L10.5 16.5 L7.5 16.5 Z M13.5 13.5 L13.6 13.5 M16.5 16.5 L16.6 16.5 "
        u"M13.5 16.5 L13.6 16.5 M16.5 13.5 L16.6 13.5"},

    // The home tab: the quick entries, the course card's messages and the class's details.
    {u"school", u"M2 9 L12 4 L22 9 L12 14 Z M6 11 L6 16 C8 18.5 16 18.5 18 16 L18 11 M22 9 L22 15"},
    {u"editCalendar",
        u"M11 20 L4 20 L4 6 L20 6 L20 11 M4 10 L20 10 M8 3 L8 7 M16 3 L16 7 "
        u"M13.5 20.5 L14 17.5 L19.5 12 L22 14.5 L16.5 20 Z"},
    {u"bolt", u"M13 2 L5 13 L11 13 L10 22 L19 10 L13 10 Z"},
    {u"eventNote", u"M4 6 L20 6 L20 20 L4 20 Z M4 10 L20 10 M8 3 L8 7 M16 3 L16 7 M8 14 L16 14 M8 17 L13 17"},
    {u"beach", u"M3 12 A9 9 0 0 1 21 12 Z M12 3 L12 12 M12 12 L12 19 A2 2 0 0 1 8 19"},
    {u"sunny",
        u"M12 8 A4 4 0 1 1 11.99 8 Z M12 2 L12 4 M12 20 L12 22 M2 12 L4 12 M20 12 L22 12 M4.9 4.9 L6.3 6.3 "
        u"M17.7 17.7 L19.1 19.1 M4.9 19.1 L6.3 17.7 M17.7 6.3 L19.1 4.9"},
    {u"night", u"M20 14.5 A8.5 8.5 0 1 1 9.5 4 A7 7 0 0 0 20 14.5 Z"},
    {u"schedule", u"M12 3 A9 9 0 1 1 11.99 3 Z M12 7 L12 12 L15.5 14"},
    {u"place", u"M12 21 C12 21 5 14.5 5 9.5 A7 7 0 0 1 19 9.5 C19 14.5 12 21 12 21 Z M12 7 A2.5 2.5 0 1 1 11.99 7 Z"},
    {u"agenda", u"M4 4 L20 4 L20 11 L4 11 Z M4 13 L20 13 L20 20 L4 20 Z"},
    // A till receipt with a torn bottom edge and its lines (a card transaction).
    {u"receipt", u"M6 3 L18 3 L18 21 L16 19.5 L14 21 L12 19.5 L10 21 L8 19.5 L6 21 Z M9 8 L15 8 M9 12 L15 12 "
                 u"M9 16 L12.5 16"},
    // An arrow turning back (a refund).
    {u"undo", u"M9 14 L4 9 L9 4 M4 9 L14.5 9 A5.5 5.5 0 0 1 14.5 20 L11 20"},
    {u"add", u"M12 5 L12 19 M5 12 L19 12"},
    {u"swap", u"M4 8 L19 8 M15 4 L19 8 L15 12 M20 16 L5 16 M9 12 L5 16 L9 20"},
    {u"warning", u"M12 3 L22 20 L2 20 Z M12 9 L12 14 M12 16.5 L12 17.5"},
    {u"door", u"M6 21 L6 3 L18 3 L18 21 M3 21 L21 21 M14 12 L14 13"},
    // An empty tray: nothing listed yet.
    {u"inbox", u"M4 13 L4 19 L20 19 L20 13 L17 5 L7 5 Z M4 13 L9 13 A3 3 0 0 0 15 13 L20 13"},
    // A seat: the exam seat number.
    {u"seat",
        u"M6.5 11 L6.5 5.5 A1.5 1.5 0 0 1 8 4 L16 4 A1.5 1.5 0 0 1 17.5 5.5 L17.5 11 M4.5 11 L19.5 11 "
        u"L19.5 15 L4.5 15 Z M6.5 15 L6.5 20 M17.5 15 L17.5 20"},
    // Two speech bubbles: a conversation with the maintainers.
    {u"forum", u"M4 5 L15 5 L15 13 L8 13 L4 16.5 Z M18 9 L20 9 L20 20 L16.5 17 L9 17 L9 15.5"},
    {u"checklist", u"M3.5 6.5 L5.5 8.5 L9 5 M3.5 15.5 L5.5 17.5 L9 14 M12 7 L21 7 M12 16 L21 16"},
};

// Walks the rows in table order, so the cost grows with the table, but there is no index to keep
// in step when a row is added. The result points into kIcons: it stays valid for the whole run and
// must not be deleted. Null means an unknown name, and the callers test for it before they read a
// field.
const Row *rowOf(QStringView name)
{
    // By reference, because the row's address is returned: with a copy as the loop variable, &row
    // would point to a local that is gone on return.
    for (const Row &row : kIcons) {
        if (row.name == name)
            return &row;
    }
    // Also reached for an empty name, since no row has one, and for a name in another case, such
    // as "Close" for "close".
    return nullptr;
}

} // namespace

// The optional separates an unknown name from a line icon: "close" gives a drawing whose fill is
// empty, "closed" gives no drawing at all.
std::optional<AppIconDrawing> appIconDrawing(QStringView name)
{
    const Row *row = rowOf(name);
    if (!row)
        return std::nullopt;
    // Copies the two views, not the text. They refer to the table's literals, so the caller may
    // keep the drawing for as long as it likes.
    return AppIconDrawing {row->stroke, row->fill};
}

// Builds a new list with its own copies of the names, so the caller may sort or change it without
// touching the table. As the rows stand, it begins with "arrowBack" and ends with "checklist".
QStringList appIconNames()
{
    QStringList names;
    // std::size takes the row count from the array's type, so the reservation follows the table as
    // it grows. The cast turns the unsigned count into Qt's signed size type.
    names.reserve(qsizetype(std::size(kIcons)));
    for (const Row &row : kIcons)
        names.append(row.name.toString());
    return names;
}

// The object holds no data of its own: its methods are static and read the table, so C++ can call
// them without an instance.
AppIcons::AppIcons(QObject *parent)
    : QObject(parent)
{ }

// Looks for the row, not for a non-empty path. That makes it the way to tell an unknown name from
// a line icon, for which fill() gives the same empty string.
bool AppIcons::has(const QString &name)
{
    return rowOf(name) != nullptr;
}

QString AppIcons::stroke(const QString &name)
{
    const Row *row = rowOf(name);
    // Makes an owned copy, as QML works with QString and not with views. An unknown name gives an
    // empty string and no warning, so a mistyped name shows up only when has() is asked.
    return row ? row->stroke.toString() : QString();
}

QString AppIcons::fill(const QString &name)
{
    const Row *row = rowOf(name);
    // Empty in two cases, no row or a row without a fill: "home" gives an empty string although
    // the kit draws it, "homeFilled" gives its closed outline.
    return row ? row->fill.toString() : QString();
}

} // namespace qihe::widgets
