# Pay electricity from the home tile with the drawn keypads: the room typed on the room keypad, an
# offered amount, the card's payment password on the password keypad, then the confirmation and
# the success; the tile then shows the room's new reading. Every key press stays on the sheet:
# nothing opens under it, and the sheet is still there at the end of each keypad.
steps=("${sign_in[@]}"
  --step=show:entry.electricity --step=click:entry.electricity
  --step=text:electricity.roomHeader:设置宿舍
  --step=click:room.key.6 --step=click:room.key.# --step=click:room.key.3
  --step=click:room.key.1 --step=click:room.key.2
  --step=text:room.input:6#312
  --step=absent:entryPage:500
  --step=click:room.submit
  --step=text:electricity.panel:学六公寓
  --step=text:electricity.value:23.56
  --step=click:electricity.recharge
  --step=text:recharge.header:充值电费
  --step=click:recharge.amount.20.00
  "--step=text:recharge.submit:下一步 · ¥20.00"
  --step=click:recharge.password
  --step=click:password.key.2 --step=click:password.key.4 --step=click:password.key.6
  --step=click:password.key.8 --step=click:password.key.1 --step=click:password.key.0
  --step=prop:recharge.password:count:6
  --step=absent:entryPage:500
  --step=click:recharge.submit
  --step=text:recharge.header:确认电费充值
  --step=text:recharge.confirmAmount:¥20.00
  --step=click:recharge.confirm
  --step=text:recharge.success:电费充值成功
  "--step=text:recharge.success:宿舍剩余 59.27 度"
  --step=click:paid.done
  --step=gone:electricity.sheet:5000
  --step=text:entry.electricity.value:59.27
  --step=absent:entryPage:500
)
