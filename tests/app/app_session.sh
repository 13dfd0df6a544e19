# Shared by the scripts that drive the real app window against the local backend (sourced, not
# run): the checks that skip a run this machine cannot make, the backend's start and stop, and
# the private home, runtime folder and D-Bus session with an unlocked keyring the app runs in.
#
#   source app_session.sh
#   require_local_backend ORIGIN CA    # exits 77 (skipped) when it cannot run here; sets $port
#   start_backend BACKEND CA           # sets $scratch (removed on exit) and $control
#   private_home [nss]                 # HOME and XDG_RUNTIME_DIR under $scratch; nss: trust CA
#   in_keyring_session COMMAND...      # under Xvfb, in a D-Bus session with an unlocked keyring
#   backend_log_on_failure STATUS      # prints the backend's log when STATUS is not 0

skip() {
  echo "skipped: $*"
  exit 77
}

require_local_backend() {
  local origin=$1 ca=$2
  command -v xvfb-run >/dev/null || skip "no xvfb-run"
  command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
  [ -n "$ca" ] && [ -f "$ca" ] || skip "the build trusts no local CA (QIHE_EXTRA_CA_FILE)"
  [[ "$origin" =~ ^https://(localhost|127\.0\.0\.1)(:([0-9]+))?/?$ ]] || skip "the backend origin $origin is not local"
  port=${BASH_REMATCH[3]:-443}
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    skip "port $port is taken"
  fi
}

start_backend() {
  local backend=$1 ca=$2
  scratch=$(mktemp -d)
  backend_pid=
  trap stop_backend EXIT
  "$backend" --port "$port" --cert-dir "$(dirname "$ca")" --test-control >"$scratch/backend.log" 2>&1 &
  backend_pid=$!
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    kill -0 "$backend_pid" 2>/dev/null || { cat "$scratch/backend.log"; exit 1; }
    sleep 0.1
  done
  control="https://localhost:$port/__test/control"
}

stop_backend() {
  if [ -n "${backend_pid:-}" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}

private_home() {
  export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ "${1:-}" = nss ]; then
    # The web view trusts the backend's CA through the home's NSS database.
    mkdir -p "$HOME/.pki/nssdb"
    certutil -d "sql:$HOME/.pki/nssdb" -N --empty-password
    certutil -d "sql:$HOME/.pki/nssdb" -A -t "C,," -n local-dev -i "$ca"
  fi
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION
  [ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
}

in_keyring_session() {
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
    echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    i=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
      i=$((i + 1))
      [ "$i" -lt 50 ] || { echo "gnome-keyring did not register" >&2; exit 1; }
      sleep 0.1
    done
    exec "$@"
  ' bash "$@"
}

backend_log_on_failure() {
  if [ "$1" -ne 0 ]; then
    echo "--- backend log"
    cat "$scratch/backend.log"
  fi
}
