#!/usr/bin/env bash
# One journey of a student through the real app: the desktop host (its probe) against the local
# backend with its sample student, under Xvfb, with the secure store in a private D-Bus session and
# the backend's CA trusted by the web view. The app starts once; the journey's steps drive it by
# pointer and keyboard and read what it shows (see tools/desktop_host/probe_main.cpp).
#
#   run_journey.sh PROBE DEV_BACKEND ORIGIN EXTRA_CA JOURNEY SIZE [OUTPUT]
#
# JOURNEY is a file of this folder: bash that fills the array `steps` (probe steps, after the
# shared sign-in `sign_in` when it wants it) and may keep the backend's announcements. SIZE is the window's, WxH. ORIGIN and EXTRA_CA are the
# build's backend origin and trusted CA: the backend is started there. OUTPUT (optional) receives
# the window as NAME-SIZE-failure.png when a step fails. Exits 77 (skipped) when no Xvfb, an origin
# that is not on this machine, no CA, or the port taken.
set -euo pipefail
probe=$1 backend=$2 origin=$3 ca=$4 journey=$5 size=$6 output=${7:-}

skip() {
  echo "skipped: $*"
  exit 77
}
command -v xvfb-run >/dev/null || skip "no xvfb-run"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
command -v certutil >/dev/null || skip "no certutil"
[ -n "$ca" ] && [ -f "$ca" ] || skip "the build trusts no local CA (QIHE_EXTRA_CA_FILE)"
[[ "$origin" =~ ^https://(localhost|127\.0\.0\.1)(:([0-9]+))?/?$ ]] || skip "the backend origin $origin is not local"
port=${BASH_REMATCH[3]:-443}
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  skip "port $port is taken"
fi

control="https://localhost:$port/__test/control"
# The sample student signs in through the login page. The backend's announcements (among them a
# modal one with a 5 s countdown) are taken away first unless the journey keeps them
# (`announcements=keep`).
sign_in=(--step=wait:login.username
  --step=type:login.username:2024010101 --step=type:login.password:qihe-demo-2024
  --step=click:login.submit --step=wait:home)
steps=()
announcements=none
# shellcheck source=/dev/null
source "$journey"
name=$(basename "$journey" .sh)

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

if [ "$announcements" = none ]; then
  curl -sf --cacert "$ca" -d '{"scenario":"ops_announcements","items":[]}' "$control" >/dev/null
fi

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME/.pki/nssdb" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
certutil -d "sql:$HOME/.pki/nssdb" -N --empty-password
certutil -d "sql:$HOME/.pki/nssdb" -A -t "C,," -n local-dev -i "$ca"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

arguments=(--probe-size="$size" --probe-control="$control" --probe-ca="$ca")
if [ -n "$output" ]; then
  mkdir -p "$output"
  arguments+=(--probe-failshot="$output/$name-$size-failure.png")
fi
printf '%s\n' "${arguments[@]}" "${steps[@]}" >"$scratch/arguments"

echo "journey $name at $size: ${#steps[@]} steps"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    i=$((i + 1))
    [ "$i" -lt 50 ] || { echo "gnome-keyring did not register" >&2; exit 1; }
    sleep 0.1
  done
  mapfile -t arguments <"$2"
  exec "$1" "${arguments[@]}"
' bash "$probe" "$scratch/arguments" || status=$?

if [ "$status" -ne 0 ]; then
  echo "--- backend log"
  cat "$scratch/backend.log"
fi
exit "$status"
