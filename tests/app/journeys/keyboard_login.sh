# Sign in with the keyboard alone on the login page (the backend's modal announcement over it is
# confirmed first, by pointer): Tab reaches 学号, CAS 密码, 显示密码 and the buttons below the form
# in order, Shift+Tab comes back to 登录, and Enter presses it.
announcements=keep
steps=(--step=wait:login --step=click:announcementDialog.confirm --step=gone:announcementDialog.confirm
  --step=tab:login.username
  --step=keys:2024010101
  --step=tab:login.password
  --step=keys:qihe-demo-2024
  --step=tab:login.togglePassword
  --step=tab:login.submit
  --step=tab:login.activate
  --step=tab:login.forgotPassword
  --step=backtab:login.submit
  --step=key:Return
  --step=wait:home
)
