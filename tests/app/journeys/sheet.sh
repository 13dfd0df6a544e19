# Close a sheet by tapping its dimmed area: the sheet closes and nothing under the tap opens.
# On the card page: a transaction's detail (a bottom sheet) closed by a tap over another
# transaction, and the payment code (a top sheet) closed by a tap over a transaction below it.
steps=("${sign_in[@]}"
  --step=click:entry.card
  --step=wait:card.row.0.2
  --step=click:card.row.0.2
  --step=wait:detailSheet.title
  --step=click:card.row.0.0
  --step=gone:detailSheet:3000
  --step=absent:detailSheet:1500
  --step=click:card.code
  --step=wait:code.qr
  --step=click:card.row.0.4
  --step=gone:code.sheet:3000
  --step=absent:detailSheet:1500
)
