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

# shellcheck source=../app_session.sh
source "$(dirname "$0")/../app_session.sh"
command -v certutil >/dev/null || skip "no certutil"
require_local_backend "$origin" "$ca"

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

start_backend "$backend" "$ca"

if [ "$announcements" = none ]; then
  curl -sf --cacert "$ca" -d '{"scenario":"ops_announcements","items":[]}' "$control" >/dev/null
fi

private_home nss

arguments=(--probe-size="$size" --probe-control="$control" --probe-ca="$ca")
if [ -n "$output" ]; then
  mkdir -p "$output"
  arguments+=(--probe-failshot="$output/$name-$size-failure.png")
fi
echo "journey $name at $size: ${#steps[@]} steps"
status=0
in_keyring_session "$probe" "${arguments[@]}" "${steps[@]}" || status=$?
backend_log_on_failure "$status"
exit "$status"
