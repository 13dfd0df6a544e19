# Build-time settings of the app; they end up in one generated header, <qihe/build_settings.h>.
set(ZVIT_API_BASE_URL "https://localhost:8443" CACHE STRING "Origin of the app's backend")
set(QIHE_ACCESS_TOKEN_PREFIX "qh2_" CACHE STRING "Prefix of the backend's access tokens")
set(QIHE_RESET_ID_PREFIX "qh2r_" CACHE STRING "Prefix of the backend's password-reset ids")
set(QIHE_RECEIPT_TOKEN_PREFIX "qh2f_" CACHE STRING "Prefix of the backend's feedback receipt tokens")
set(QIHE_SSO_HOST "sso.example.edu" CACHE STRING "Host of the school's single sign-on")
set(QIHE_PORTAL_HOST "portal.example.edu" CACHE STRING "Host of the school's portal")
set(QIHE_CARD_ORIGIN "https://card.example.edu" CACHE STRING "Origin of the campus-card web pages")
set(QIHE_PAYMENT_CASHIER_HOST "wx.tenpay.com" CACHE STRING
  "Host of the payment provider's web cashier (its pages get the order's Referer)")
set(QIHE_APP_GROUP "group.example.qihe" CACHE STRING "App Group shared with the widget")
set(QIHE_EXTRA_CA_FILE "" CACHE FILEPATH "Extra trusted CA for HTTPS (local builds only)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/qihe/build_settings.h @ONLY)
