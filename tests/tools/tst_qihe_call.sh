#!/usr/bin/env bash
# The call tool against the fixture's backend: data on success, the failure's words otherwise.
# Prints the closing "N passed, N failed" line.
set -uo pipefail
tool=$1
dir=$QIHE_BACKEND_DIR
origin="https://127.0.0.1:$(cat "$dir/port")"
ca="$dir/certs/ca.pem"
passed=0 failed=0

check() { # name, expected exit code, expected text in output, command...
  local name=$1 code=$2 text=$3 out rc
  shift 3
  out=$("$@" 2>&1)
  rc=$?
  if [ "$rc" -eq "$code" ] && grep -qF -- "$text" <<<"$out"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name: exit $rc, output: $out"
  fi
}

control() {
  curl -sS --cacert "$ca" -X POST -H 'Content-Type: application/json' -d "$1" "$origin/__test/control" >/dev/null
}

control '{"scenario":"reset"}'
check "echo" 0 '"学号": "2024"' "$tool" --ca-file "$ca" "$origin" dev/echo '{"学号":"2024"}' --read-only
out=$("$tool" --ca-file "$ca" "$origin" dev/echo '{"accessToken":"qh2_secret1","note":"qh2_secret2","n":1}' 2>&1)
if grep -q 'qh2_secret' <<<"$out" || ! grep -qF '"accessToken": "[redacted]"' <<<"$out"; then
  failed=$((failed + 1)); echo "FAIL redaction: $out"
else
  passed=$((passed + 1))
fi
# A reply of 100,000 members prints whole, in time linear in its size.
started=$(date +%s%N)
out=$("$tool" --ca-file "$ca" "$origin" dev/members '{"count":100000}' --read-only 2>&1)
rc=$?
elapsed=$((($(date +%s%N) - started) / 1000000))
if [ "$rc" -ne 0 ] || [ "$(grep -c '"m[0-9]*": ' <<<"$out")" -ne 100000 ] || ! grep -qF '"m99999": 99999' <<<"$out" \
  || [ "$elapsed" -ge "${QIHE_WIDE_REPLY_MS:-2000}" ]; then
  failed=$((failed + 1)); echo "FAIL wide reply: exit $rc after $elapsed ms, $(grep -c '"m[0-9]*": ' <<<"$out") members"
  # What came instead: the first and last lines of the output.
  head -n 5 <<<"$out"; echo "..."; tail -n 5 <<<"$out"
else
  passed=$((passed + 1))
fi
control '{"scenario":"error","status":403,"code":"forbidden","message":"无权访问"}'
check "error reply" 1 "403 forbidden 无权访问" "$tool" --ca-file "$ca" "$origin" dev/echo '{}'
check "untrusted" 1 "0 network" "$tool" --ca-file "$dir/other-ca/ca.pem" "$origin" dev/echo '{}'
check "http origin" 2 "ZVIT_API_BASE_URL must be an HTTPS origin" "$tool" "http://127.0.0.1:1" dev/echo '{}'
check "not an object" 2 "JSON must be an object" "$tool" "$origin" dev/echo '[1]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
