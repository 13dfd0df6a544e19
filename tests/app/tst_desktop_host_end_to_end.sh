#!/usr/bin/env bash
# The real desktop host against the local backend, under Xvfb, with the secure store in a private
# D-Bus session: the backend's modal announcement opens over the login page and is confirmed, a
# password sign-in through the login page ends on the home shell, and a restart shows the
# restoring screen and then restores the session to the home shell.
#
#   tst_desktop_host_end_to_end.sh PROBE DEV_BACKEND ORIGIN EXTRA_CA
#
# ORIGIN and EXTRA_CA are the build's backend origin and trusted CA: the backend is started there,
# with the certificate of that CA's folder. Exits 77 (skipped) when that cannot be: no Xvfb, an
# origin that is not on this machine, no CA, or the port taken.
set -euo pipefail
probe=$1 backend=$2 origin=$3 ca=$4

# shellcheck source=app_session.sh
source "$(dirname "$0")/app_session.sh"
require_local_backend "$origin" "$ca"
start_backend "$backend" "$ca"
private_home

status=0
in_keyring_session sh -c '
  probe=$1 control=$2 ca=$3
  echo "first start: the sample modal announcement is confirmed, then a sign-in through the login page"
  "$probe" --step=wait:login --step=click:announcementDialog.confirm \
    --step=type:login.username:2024010101 --step=type:login.password:qihe-demo-2024 \
    --step=click:login.submit --step=wait:home || exit 1
  echo "restart: the stored session is restored (its confirmation 3 s late)"
  curl -sf --cacert "$ca" -d "{\"scenario\":\"slow\",\"delay_ms\":3000,\"path\":\"sessions/current\"}" \
    "$control" >/dev/null || exit 1
  "$probe" --step=wait:restoring --step=wait:home || exit 1
' sh "$probe" "$control" "$ca" || status=$?
backend_log_on_failure "$status"
exit "$status"
