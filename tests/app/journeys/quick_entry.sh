# Open a quick entry's page, change a figure there, come back: the card tile's page pays with the
# payment code (a cashier takes 10.00 through the backend's test control) and the payment shows on
# the sheet; back on the home tab the home clock runs again and the balance reads the new figure
# without counting up from 0 again, nor does any other figure.
steps=("${sign_in[@]}"
  --step=text:entry.card.value:¥128.45
  --step=text:entry.exams.value:场待考
  --step=prop:home:model.active:true
  --step=floor:entry.card.figure:100
  --step=click:entry.card
  --step=wait:cardPage
  --step=absent:home:300
  --step=click:card.code
  --step=wait:code.qr
  '--step=control:{"scenario":"campus_spend","amount":"10.00"}'
  --step=text:paid:支付成功
  --step=click:paid.done
  --step=gone:code.sheet:5000
  --step=text:card.figure:118.45
  --step=click:card.scroll.back
  --step=gone:cardPage:5000
  --step=text:entry.card.value:¥118.45
  --step=text:entry.exams.value:场待考
  --step=prop:home:model.active:true
  --step=absent:entryPage:1500
)
