# Close a sheet by tapping its dimmed area: the sheet closes and nothing under the tap opens.
# On the card page: a transaction's detail (a bottom sheet) closed by a tap over another
# transaction, and the payment code (a top sheet) closed by a tap over a transaction below it.
# The backend's transactions run up to today, so which day's rows lie below the code sheet varies:
# any row of the first days will do.
rows=()
for day in 0 1 2 3; do
  for row in 0 1 2 3 4 5; do
    rows+=("card.row.$day.$row")
  done
done
below=$(IFS='|'; echo "${rows[*]}")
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
  "--step=tapover:$below"
  --step=gone:code.sheet:3000
  --step=absent:detailSheet:1500
)
