# common.sh: helpers of the score server's scripted tests: a scratch folder, free ports, the server
# run as an ordinary user, nginx in front of it with TLS, a PostgreSQL cluster; all stopped on exit.
# Sourced with BUILD (the build folder) and SRC (the repository) set.

set -euo pipefail
WORK=$(mktemp -d /tmp/vms-e2e-XXXXXX)
chmod 0777 "$WORK"
PIDS=()
NGINX_PIDS=()
cleanup() {
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true; done
  # nginx's master stops its workers on TERM (a KILL would leave them behind).
  for pid in "${NGINX_PIDS[@]:-}"; do [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true; done
  if [ -n "${PG_DATA:-}" ]; then as_user "$PG_BIN/pg_ctl -D $PG_DATA -m immediate stop" "${PG_USER:-}" >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The server never runs as root: as root, the scripts run it (and PostgreSQL) as an ordinary user.
# setpriv executes the command itself, so a background job's pid is the program's own.
RUN_AS=""
if [ "$(id -u)" = 0 ]; then
  RUN_AS=nobody
  PG_USER=postgres
fi
as_user() {
  local user=${2:-$RUN_AS}
  if [ -n "$user" ]; then
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups sh -c "exec $1"
  else
    sh -c "exec $1"
  fi
}

# start_server CONFIG LOG: starts velmarine-scores in the background; SERVER_PID, waits for health.
start_server() {
  local config=$1 log=$2 port
  port=$(sed -n 's/^port = //p' "$config")
  cd "$WORK"
  if [ -n "$RUN_AS" ]; then
    setpriv --reuid="$RUN_AS" --regid="$(id -g "$RUN_AS")" --clear-groups "$BUILD/velmarine-scores" --config "$config" >>"$log" 2>&1 &
  else
    "$BUILD/velmarine-scores" --config "$config" >>"$log" 2>&1 &
  fi
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  for _ in $(seq 1 200); do
    curl -fs "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$log" >&2; fail "the server did not start"; }
    sleep 0.05
  done
  fail "the server did not answer its health check"
}

stop_server() {
  kill -TERM "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
}

# start_nginx UPSTREAM_PORT: nginx with the shipped site file, TLS on NGINX_PORT with a throw-away
# certificate, access log on.
start_nginx() {
  local upstream=$1
  NGINX_PORT=$(free_port)
  mkdir -p "$WORK/nginx"
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout "$WORK/nginx/key.pem" \
    -out "$WORK/nginx/cert.pem" >/dev/null 2>&1
  # The shipped site, pointed at this run's ports and certificate; the port-80 redirect left out.
  sed -e "s|server 127.0.0.1:8041;|server 127.0.0.1:$upstream;|" \
      -e "s|listen 443 ssl http2;|listen 127.0.0.1:$NGINX_PORT ssl http2;|" -e '/listen \[::\]/d' \
      -e "s|/etc/letsencrypt/live/scores.example.org/fullchain.pem|$WORK/nginx/cert.pem|" \
      -e "s|/etc/letsencrypt/live/scores.example.org/privkey.pem|$WORK/nginx/key.pem|" \
      -e "s|/var/log/nginx/|$WORK/nginx/|" \
      -e '/^# Plain HTTP only/,$d' "$SRC/server/dist/nginx-velmarine-scores" >"$WORK/nginx/site.conf"
  cat >"$WORK/nginx/nginx.conf" <<NGINX
worker_processes ${NGINX_WORKERS:-1};
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log $WORK/nginx/access.log;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  include $WORK/nginx/site.conf;
}
NGINX
  nginx -c "$WORK/nginx/nginx.conf" -g 'daemon off;' 2>>"$WORK/nginx/error.log" &
  NGINX_PIDS+=("$!")
  for _ in $(seq 1 100); do
    curl -ks "https://127.0.0.1:$NGINX_PORT/v1/health" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  cat "$WORK/nginx/error.log" >&2
  fail "nginx did not start"
}

# start_postgres: a cluster in WORK on PG_PORT (as the postgres user when root); PG_CONN for libpq.
start_postgres() {
  PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  PG_PORT=$(free_port)
  PG_DATA=$WORK/pg
  mkdir -p "$PG_DATA"
  [ -n "$RUN_AS" ] && chown postgres "$PG_DATA"
  as_user "$PG_BIN/initdb -D $PG_DATA -A trust -U vms" "${PG_USER:-}" >/dev/null
  restart_postgres
  as_user "$PG_BIN/createdb -h 127.0.0.1 -p $PG_PORT -U vms scores" "${PG_USER:-}"
  PG_CONN="host=127.0.0.1 port=$PG_PORT user=vms dbname=scores connect_timeout=5"
}

restart_postgres() {
  as_user "$PG_BIN/pg_ctl -D $PG_DATA -m immediate stop" "${PG_USER:-}" >/dev/null 2>&1 || true
  as_user "$PG_BIN/pg_ctl -D $PG_DATA -w -l $PG_DATA/log -o '-p $PG_PORT -k $PG_DATA -c listen_addresses=127.0.0.1 -c max_connections=300' start" "${PG_USER:-}" >/dev/null
}

# write_config FILE KEY=VALUE...: a configuration with a free port and the scratch store.
write_config() {
  local file=$1
  shift
  {
    echo "port = $(free_port)"
    echo "sqlite_path = $WORK/store/scores.db"
    echo "access_log = $WORK/access.log"
    for kv in "$@"; do echo "${kv%%=*} = ${kv#*=}"; done
  } >"$file"
  chmod 0644 "$file"
}

port_of() { sed -n 's/^port = //p' "$1"; }

# play_stage ID SEED OUT: the game plays its scripted level on the stage; prints the score it filed.
play_stage() {
  local id=$1 seed=$2 out=$3 dir
  dir=$(mktemp -d "$WORK/play-XXXXXX")
  cp -r "$BUILD/Data" "$dir/"
  # Tables of zeros, so the level's score is filed whatever it is.
  python3 -c 'import sys; sys.stdout.buffer.write(b"\3\0\0\0QTX\0\0\0\0" * 15)' >"$dir/Data/Highscore.dat"
  "$BUILD/velmarine" --headless --seed 7 --data "$dir" --script "$SRC/tests/scripts/level_record.txt" \
    --stage-seed "$seed" --stage-id "$id" --level-record "$out" >/dev/null 2>&1
  python3 - "$dir/Data/Highscore.dat" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 0
for _ in range(5):
    n = struct.unpack_from("<I", data, at)[0]
    name = data[at + 4:at + 4 + n]
    score = struct.unpack_from("<i", data, at + 4 + n)[0]
    if name == b"REPLAY":
        print(score)
        break
    at += 8 + n
PY
  rm -rf "$dir"
}

json_field() { python3 -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }
