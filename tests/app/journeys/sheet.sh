# Close a sheet by tapping its dimmed area: the sheet closes and nothing under the tap opens.
# On the card page: a transaction's detail (a bottom sheet) closed by a tap over another
# transaction, and the payment code (a top sheet) closed by a tap over a transaction below it.
steps=("${sign_in[@]}"
  --step=show:entry.card --step=click:entry.card
  --step=wait:card.row.0.1
  --step=show:card.row.0.0
  --step=click:card.row.0.1
  --step=wait:detailSheet.title
  --step='tapover:card.row.0.0|card.group.0.heading'
  --step=gone:detailSheet:3000
  --step=absent:detailSheet:1500
  --step=click:card.code
  --step=wait:code.qr
  --step='tapover:card.row.0.3|card.row.0.4|card.row.0.5|card.row.0.6|card.row.0.7|card.row.0.8|card.row.0.9'
  --step=gone:code.sheet:3000
  --step=absent:detailSheet:1500
)
