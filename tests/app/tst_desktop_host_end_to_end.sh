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

skip() {
  echo "skipped: $*"
  exit 77
}
command -v xvfb-run >/dev/null || skip "no xvfb-run"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
[ -n "$ca" ] && [ -f "$ca" ] || skip "the build trusts no local CA (QIHE_EXTRA_CA_FILE)"
[[ "$origin" =~ ^https://(localhost|127\.0\.0\.1)(:([0-9]+))?/?$ ]] || skip "the backend origin $origin is not local"
port=${BASH_REMATCH[3]:-443}
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  skip "port $port is taken"
fi

scratch=$(mktemp -d)
backend_pid=
cleanup() {
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

"$backend" --port "$port" --cert-dir "$(dirname "$ca")" --test-control >"$scratch/backend.log" 2>&1 &
backend_pid=$!
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$backend_pid" 2>/dev/null || { cat "$scratch/backend.log"; exit 1; }
  sleep 0.1
done

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
  probe=$1 control=$2 ca=$3
  echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    i=$((i + 1))
    [ "$i" -lt 50 ] || { echo "gnome-keyring did not register" >&2; exit 1; }
    sleep 0.1
  done
  echo "first start: the sample modal announcement is confirmed, then a sign-in through the login page"
  "$probe" --step=wait:login --step=click:announcementDialog.confirm \
    --step=type:login.username:2024010101 --step=type:login.password:qihe-demo-2024 \
    --step=click:login.submit --step=wait:home || exit 1
  echo "restart: the stored session is restored (its confirmation 3 s late)"
  curl -sf --cacert "$ca" -d "{\"scenario\":\"slow\",\"delay_ms\":3000,\"path\":\"sessions/current\"}" \
    "$control" >/dev/null || exit 1
  "$probe" --step=wait:restoring --step=wait:home || exit 1
' sh "$probe" "https://localhost:$port/__test/control" "$ca" || status=$?

if [ "$status" -ne 0 ]; then
  echo "--- backend log"
  cat "$scratch/backend.log"
fi
exit "$status"
