#!/usr/bin/env bash
# run.sh BUILD ENGINE: velmarine-scores end to end as it is deployed: an ordinary user, behind nginx
# with TLS, on SQLite or on PostgreSQL; the configuration's checks, a played level submitted through
# nginx, the operator's commands, a live backup, a clean stop.
BUILD=$(cd "$1" && pwd)
ENGINE=${2:-sqlite}
SRC=$(cd "$(dirname "$0")/../../.." && pwd)
for tool in nginx curl openssl python3 setpriv; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh server)"; exit 77; }
done
. "$SRC/server/tests/e2e/common.sh"
SERVER=$BUILD/velmarine-scores

# --- The configuration's checks ---
echo "port = 99999" >"$WORK/bad.conf"
out=$("$SERVER" --config "$WORK/bad.conf" --check-config 2>&1) && fail "a bad port passed --check-config"
grep -q "port:" <<<"$out" || fail "the refusal does not name the key: $out"
"$SERVER" --config "$SRC/server/dist/velmarine-scores.conf" --check-config >/dev/null || fail "the shipped file is refused"
if [ "$(id -u)" = 0 ]; then
  out=$("$SERVER" --config "$SRC/server/dist/velmarine-scores.conf" 2>&1) && fail "the server ran as root"
  grep -q "refusing to run as root" <<<"$out" || fail "no word on root: $out"
fi

extra=()
if [ "$ENGINE" = postgresql ]; then
  start_postgres
  extra=("database=postgresql" "postgresql=$PG_CONN")
fi
write_config "$WORK/a.conf" "trusted_proxies=127.0.0.1" "${extra[@]}"
start_server "$WORK/a.conf" "$WORK/server.log"
start_nginx "$(port_of "$WORK/a.conf")"
API="https://127.0.0.1:$NGINX_PORT/v1"
C=(curl -ks --max-time 10 -H "Content-Type: application/json")

# --- A played level through nginx: refused as too soon, then accepted by a server whose clock ---
# --- has moved past the level's length ---
player=$("${C[@]}" -X POST -d '{"name":"Ann"}' "$API/players")
token=$(json_field token <<<"$player")
# A POST without a body still says so (Content-Length: 0), or the server waits for one.
stage=$("${C[@]}" -X POST -d '' -H "Authorization: Bearer $token" "$API/stages")
id=$(json_field id <<<"$stage")
seed=$(json_field seed <<<"$stage")
score=$(play_stage "$id" "$seed" "$WORK/level.vmlr")
[ -n "$score" ] || fail "the game filed no score"
python3 -c 'import base64,json,sys; print(json.dumps({"recording": base64.b64encode(open(sys.argv[1],"rb").read()).decode(), "score": int(sys.argv[2])}))' \
  "$WORK/level.vmlr" "$score" >"$WORK/submit.json"
code=$("${C[@]}" -o "$WORK/answer" -w '%{http_code}' -X POST -H "Authorization: Bearer $token" \
  --data-binary @"$WORK/submit.json" "$API/scores")
[ "$code" = 422 ] && grep -q too_soon "$WORK/answer" || fail "an early submission: $code $(cat "$WORK/answer")"
stop_server
sed -i '$a clock_offset_seconds = 400' "$WORK/a.conf"
start_server "$WORK/a.conf" "$WORK/server.log"
code=$("${C[@]}" -o "$WORK/answer" -w '%{http_code}' -X POST -H "Authorization: Bearer $token" \
  --data-binary @"$WORK/submit.json" "$API/scores")
[ "$code" = 200 ] || fail "the honest level was refused: $code $(cat "$WORK/answer")"
score_id=$(json_field id <"$WORK/answer")
[ "$(json_field score <"$WORK/answer")" = "$score" ] || fail "accepted with another score"
top=$("${C[@]}" "$API/boards/1/top?n=100")
grep -q "\"score\":$score" <<<"$top" || fail "the top list lacks the score: $top"

# --- The access log: the client nginx saw, no token ---
grep -q '"client":"127.0.0.1"' "$WORK/access.log" || fail "no client address in the access log"
grep -q "${token#*.}" "$WORK/access.log" "$WORK/server.log" && fail "a token reached a log"

# --- Refusals through nginx ---
code=$(head -c 700000 /dev/zero | "${C[@]}" -o /dev/null -w '%{http_code}' -X POST --data-binary @- "$API/scores")
[ "$code" = 413 ] || fail "an oversized body gave $code"
code=$("${C[@]}" --http1.1 -o /dev/null -w '%{http_code}' -H "X-Big: $(head -c 20000 /dev/zero | tr '\0' x)" "$API/health")
[ "$code" = 400 ] || [ "$code" = 431 ] || fail "an oversized header gave $code"

# --- The operator's commands on the live store ---
op() { (cd "$WORK" && as_user "$SERVER --config $WORK/a.conf $*"); }
op rename "${token%%.*}" "'Ann B'" >/dev/null
"${C[@]}" "$API/scores/$score_id" | grep -q '"name":"Ann B"' || fail "rename did not show"
op hide-score "$score_id" >/dev/null
[ "$("${C[@]}" -o /dev/null -w '%{http_code}' "$API/scores/$score_id")" = 404 ] || fail "a hidden score still shows"
op show-score "$score_id" >/dev/null
"${C[@]}" "$API/boards/1/top" | grep -q "\"id\":$score_id" || fail "a shown score is missing"
op clear-stages | grep -q "expired stages removed" || fail "clear-stages said nothing"
if [ "$ENGINE" = sqlite ]; then
  op backup "$WORK/backup.db" >/dev/null
  [ "$(sqlite3 "$WORK/backup.db" 'SELECT COUNT(*) FROM scores')" = 1 ] || fail "the backup lacks the score"
else
  op backup "$WORK/backup.db" >/dev/null 2>&1 && fail "a PostgreSQL backup claimed to be written"
fi
op delete-player "${token%%.*}" >/dev/null
[ "$("${C[@]}" -o /dev/null -w '%{http_code}' "$API/scores/$score_id")" = 404 ] || fail "a deleted player's score shows"

# --- A clean stop on SIGTERM ---
kill -TERM "$SERVER_PID"
wait "$SERVER_PID" || fail "the server did not end cleanly on SIGTERM"
echo "e2e $ENGINE: all checks passed"
