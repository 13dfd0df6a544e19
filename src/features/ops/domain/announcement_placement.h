#pragma once

#include <QStringView>

// Where an announcement appears. Placements are plain texts on the wire; an announcement may carry
// several, and texts other than these are kept but shown nowhere.
namespace qihe::ops {

/// Banners on the sign-in screen.
inline constexpr QStringView kPlacementLogin = u"login";
/// Banners on the home tab.
inline constexpr QStringView kPlacementHome = u"home";
/// The announcement center and its unread count.
inline constexpr QStringView kPlacementCenter = u"center";
/// The dialog that the app root shows on its own.
inline constexpr QStringView kPlacementModal = u"modal";

} // namespace qihe::ops
