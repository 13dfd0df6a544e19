#!/usr/bin/env bash
# Starts and stops one local backend for a test binary (the CTest fixture of
# cmake/BackendFixture.cmake; also usable by hand).
#
#   fixture.sh start DIR BACKEND [EXTRA_BACKEND_ARGS...]
#   fixture.sh stop DIR
#
# start makes DIR/certs (the backend's CA and certificate) and DIR/other-ca (a second, unrelated CA,
# for the untrusted-certificate tests) with scripts/dev-cert, starts BACKEND on an ephemeral loopback
# port with --test-control, and returns once DIR/port holds the port. DIR/pid holds the process id,
# DIR/backend.log its output. stop ends it and fails when the log shows a sanitizer report.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dev_cert="$here/../../scripts/dev-cert"
start_timeout_s=10
stop_timeout_s=10

usage() {
  echo "usage: $0 start DIR BACKEND [ARGS...] | stop DIR" >&2
  exit 2
}

# The recorded backend's pid, when that process is still a dev_backend.
running_pid() {
  local dir=$1 pid
  [ -f "$dir/pid" ] || return 1
  pid=$(cat "$dir/pid")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q dev_backend || return 1
  echo "$pid"
}

stop_backend() {
  local dir=$1 pid i
  if pid=$(running_pid "$dir"); then
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < stop_timeout_s * 10; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "fixture: backend $pid did not stop within ${stop_timeout_s}s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
      rm -f "$dir/pid" "$dir/port"
      return 1
    fi
  fi
  rm -f "$dir/pid" "$dir/port"
}

sanitizer_report() {
  grep -E -q 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "$1/backend.log" 2>/dev/null
}

start() {
  local dir=$1 backend=$2 i pid
  shift 2
  [ -x "$backend" ] || {
    echo "fixture: $backend is not an executable" >&2
    exit 1
  }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  stop_backend "$dir" || true # a backend left over from an interrupted run

  "$dev_cert" "$dir/certs" >/dev/null
  "$dev_cert" "$dir/other-ca" >/dev/null

  # Its own session, input and output, so CTest neither waits for it nor ends it with the setup test.
  setsid "$backend" --port 0 --port-file "$dir/port" --cert-dir "$dir/certs" --test-control "$@" \
    </dev/null >"$dir/backend.log" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/pid"

  for ((i = 0; i < start_timeout_s * 10; i++)); do
    if [ -s "$dir/port" ]; then
      echo "fixture: backend $pid at https://127.0.0.1:$(cat "$dir/port") (folder $dir)"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "fixture: the backend exited before listening:" >&2
      cat "$dir/backend.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "fixture: no port file after ${start_timeout_s}s:" >&2
  cat "$dir/backend.log" >&2
  stop_backend "$dir" || true
  exit 1
}

stop() {
  local dir=$1 status=0
  [ -d "$dir" ] || return 0
  stop_backend "$dir" || status=1
  if sanitizer_report "$dir"; then
    echo "fixture: the backend reported a sanitizer error:" >&2
    cat "$dir/backend.log" >&2
    status=1
  fi
  return "$status"
}

case "${1:-}" in
start)
  [ $# -ge 3 ] || usage
  shift
  start "$@"
  ;;
stop)
  [ $# -eq 2 ] || usage
  stop "$2"
  ;;
*)
  usage
  ;;
esac
