#pragma once

#include <QString>
#include <QStringView>

namespace qihe::campus {

/// The readable lines of an HTML fragment from the school (a notice, the recharge tip), joined
/// with "\n". Paragraphs, list items, headings and "br" break lines; scripts and styles vanish;
/// entities are decoded; white space runs become one blank and blank lines are dropped. Text that
/// is not HTML comes back as its own lines. Never fails; the empty text when nothing is left.
QString schoolNoticeText(QStringView fragment);

} // namespace qihe::campus
