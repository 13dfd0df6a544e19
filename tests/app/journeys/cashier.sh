# Payments that go through the school's cashier, from the electricity sheet.
# 1. Electricity paid with a payment app: the confirmation names the cashier, the cashier page
#    opens over the sheet; once paid there and closed, "已到账" ends the payment.
# 2. A card top-up left pending at the cashier (from the card page) and resumed from the
#    electricity sheet's pending strip: "继续支付" opens the cashier again; once paid, the money
#    shows on the home tile.
steps=('--step=control:{"scenario":"campus_electricity_cashier"}'
  "${sign_in[@]}"
  --step=click:entry.electricity
  --step=click:room.key.6 --step=click:room.key.# --step=click:room.key.3
  --step=click:room.key.1 --step=click:room.key.2 --step=click:room.submit
  --step=text:electricity.value:23.56
  --step=click:electricity.recharge
  --step=click:recharge.amount.20.00
  --step=click:recharge.method.02
  --step=click:recharge.submit
  --step=text:recharge.confirmNote:将打开学校收银台付款
  --step=click:recharge.confirm
  --step=wait:payment.webView
  '--step=control:{"scenario":"cashier_pay"}'
  --step=click:payment.close
  --step=gone:payment:5000
  --step=text:recharge.header:等待到账
  --step=click:recharge.arrived
  --step=text:recharge.success:充值完成
  --step=click:paid.done
  --step=gone:electricity.sheet:5000
  # The card top-up, left at the cashier unpaid.
  --step=click:entry.card
  --step=wait:cardPage
  --step=click:card.recharge
  --step=click:recharge.amount.50.00
  --step=click:recharge.method.02
  --step=click:recharge.submit
  --step=click:recharge.confirm
  --step=wait:payment.webView
  --step=click:payment.close
  --step=gone:payment:5000
  --step=click:recharge.close
  --step=gone:topSheet:5000
  --step=click:card.scroll.back
  --step=gone:cardPage:5000
  # Resumed from the electricity sheet.
  --step=click:entry.electricity
  --step=click:electricity.recharge
  "--step=text:recharge.pending:上一笔充值 ¥50.00 尚未确认到账"
  --step=click:recharge.pending.continue
  --step=wait:payment.webView
  '--step=control:{"scenario":"cashier_pay"}'
  --step=click:payment.close
  --step=gone:payment:5000
  --step=click:recharge.acknowledge
  --step=gone:recharge.pending:5000
  --step=click:recharge.header.close
  --step=gone:electricity.sheet:5000
  --step=text:entry.card.value:¥178.45
)
