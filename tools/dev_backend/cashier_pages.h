#pragma once

#include <memory>

namespace qihe::dev_backend {

class CardCashier;
class OperationRegistry;

/// The school's cashier as the app's web view loads it, on the backend's own origin:
/// - GET "/cashier/h5?orderNo=…&returnUrl=…" (a "02" order's h5 address) and POST
///   "/cashier/gateway" (the form of a "01" order) show the order with "确认付款" and links to a
///   payment app (alipays, an Android intent for alipays), to a plain http page and to the payment
///   provider's page;
/// - POST "/cashier/pay" pays the order (the balance rises, a top-up with a new serial heads the
///   transactions) and sends the browser to the return address;
/// - GET "/cashier/provider" stands in for the provider's web cashier on 127.0.0.1 and records
///   the Referer it got.
/// Immediate control scenarios: "cashier_pay" pays the latest unpaid card order, after
/// "delay_ms" when given; "cashier_referers" answers the Referers the provider page got, in order
/// ("" for none), and forgets them with "clear": true.
void addCashierPages(OperationRegistry &registry, std::shared_ptr<CardCashier> cashier);

} // namespace qihe::dev_backend
