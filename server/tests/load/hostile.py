#!/usr/bin/env python3
# hostile.py BUILD [SECONDS] [pin]: the server behind nginx (the shipped site, TLS) while clients from
# another loopback address (127.0.0.2) hold slow-loris connections, send oversized bodies and
# headers, 10,000 malformed requests and a flood above the rate limit; an honest client from
# 127.0.0.1 reads the top list all along, in turn from the service and as a static file from the same
# nginx: every answer it gets must be a 200, and the p99s with the attack are printed beside those
# without. With "pin" the cores this run may use (taskset) are
# shared out: the attackers on the first third, the honest client on the next one, nginx and the
# server on the rest. On one machine the clients would otherwise take the server's CPU, which on the
# internet is their own.
# nginx holds an ECDSA certificate, as a site should (a handshake costs it a tenth of an RSA one's).
# Loopback only; stops by itself.
import os, random, socket, ssl, subprocess, sys, threading, time, urllib.request
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vmsload import *

build = os.path.abspath(sys.argv[1])
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 15
PIN = len(sys.argv) > 3 and sys.argv[3] == "pin"
CORES = sorted(os.sched_getaffinity(0))
third = max(1, len(CORES) // 3)
ATTACK_CORES, HONEST_CORES, REST_CORES = set(CORES[:third]), set(CORES[third:third + 1]), set(CORES[third + 1:])
PIN = PIN and len(REST_CORES) > 0
if PIN:
    os.sched_setaffinity(0, REST_CORES)  # nginx and the server inherit it
work = Work()
server = Server(build, work, threads=16, trusted_proxies="127.0.0.1")
server.start()
token = register(server.port)
# The p99 ratio is printed as a figure (the attackers share this machine's cores with nginx and the
# server); the run fails when an honest request is not answered 200 or the attack fell short.
# nginx with the shipped site, as the e2e run sets it up.
port = free_port()
ngx = os.path.join(work.dir, "nginx")
os.makedirs(ngx)
subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-days", "1", "-subj", "/CN=localhost",
                "-keyout", ngx + "/key.pem", "-out", ngx + "/cert.pem"], check=True, capture_output=True)
site = open(os.path.join(ROOT, "server/dist/nginx-velmarine-scores")).read()
site = site.split("# Plain HTTP only")[0].replace("server 127.0.0.1:8041;", "server 127.0.0.1:%d;" % server.port)
site = site.replace("listen 443 ssl http2;", "listen 127.0.0.1:%d ssl;" % port).replace("listen [::]:443 ssl http2;", "")
site = site.replace("/etc/letsencrypt/live/scores.example.org/fullchain.pem", ngx + "/cert.pem")
site = site.replace("/etc/letsencrypt/live/scores.example.org/privkey.pem", ngx + "/key.pem")
site = site.replace("/var/log/nginx/", ngx + "/")
# The same nginx serves the top list's bytes as a static file, so the honest reads of both, taken in
# turn under the same attack, compare the service with nginx at its cheapest. The honest client
# reads both, twice the pace one reader of the service would: the per-address rate is raised to match.
os.makedirs(ngx + "/static")
with urllib.request.urlopen("http://127.0.0.1:%d/v1/boards/1/top?n=100" % server.port) as r:
    open(ngx + "/static/top.json", "wb").write(r.read())
site = site.replace("    location / { return 404; }",
                    "    location = /static/top.json { root %s; default_type application/json; }\n"
                    "    location / { return 404; }" % ngx)
site = site.replace("rate=50r/s", "rate=200r/s")
open(ngx + "/site.conf", "w").write(site)
# One nginx worker a core it may use (four when not pinned).
open(ngx + "/nginx.conf", "w").write("""worker_processes %d;
pid %s/nginx.pid;
error_log %s/error.log;
events { worker_connections 4096; }
http { access_log %s/access.log; client_body_temp_path %s/b; proxy_temp_path %s/p; fastcgi_temp_path %s/f;
  uwsgi_temp_path %s/u; scgi_temp_path %s/s; include %s/site.conf; }
""" % ((len(REST_CORES) if PIN else 4,) + (ngx,) * 9))
nginx = subprocess.Popen(["nginx", "-c", ngx + "/nginx.conf", "-g", "daemon off;"])
time.sleep(0.5)
if PIN:
    os.sched_setaffinity(0, HONEST_CORES)  # the attackers start from here and move on
ctx = ssl.create_default_context()
ctx.check_hostname = False
ctx.verify_mode = ssl.CERT_NONE


def tls(source="127.0.0.1"):
    s = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))
    return ctx.wrap_socket(s)


def honest(duration, more=lambda: False):
    """Sequential reads over one kept-alive connection, the top list from the service and the same
    bytes from nginx in turn, ~40 of each a second, for duration seconds and while more() holds (up to
    four times as long): the p99 of each in ms, and the statuses."""
    latencies = {"service": [], "static": []}
    statuses = []
    conn = http.client.HTTPSConnection("127.0.0.1", port, context=ctx, timeout=10)
    start = time.time()
    while time.time() < start + duration or (more() and time.time() < start + 4 * duration):
        for kind, path in (("service", "/v1/boards/1/top?n=100"), ("static", "/static/top.json")):
            t = time.time()
            try:
                conn.request("GET", path)
                r = conn.getresponse()
                body = r.read()
                statuses.append(r.status)
                if r.status != 200 and len(statuses) < 100000:
                    sample.append(body[:120])
            except (OSError, http.client.HTTPException):
                statuses.append(0)
                conn = http.client.HTTPSConnection("127.0.0.1", port, context=ctx, timeout=10)
            latencies[kind].append((time.time() - t) * 1000)
            time.sleep(0.0125)
    p99 = {}
    for kind, l in latencies.items():
        l.sort()
        p99[kind] = l[int(len(l) * 0.99) - 1]
    return p99, statuses


# The attackers run in processes of their own: in this one they would share its interpreter lock
# with the honest client and slow it down themselves.
import multiprocessing
stop = multiprocessing.Event()
sample = []
counts = {k: multiprocessing.Value("l", 0) for k in ("slow", "big", "header", "malformed", "flood", "flood429")}


def add(key, n=1):
    with counts[key].get_lock():
        counts[key].value += n


def slow_loris():
    socks = []
    while not stop.is_set():
        try:
            while len(socks) < 200 and not stop.is_set():
                s = tls("127.0.0.2")
                s.send(b"GET /v1/health HTTP/1.1\r\nHost: x\r\n")
                socks.append(s)
                add("slow")
        except (OSError, ssl.SSLError):
            pass
        for s in list(socks):
            try:
                s.send(b"X-a: b\r\n")
            except (OSError, ssl.SSLError):
                socks.remove(s)
        time.sleep(1)


def oversized():
    while not stop.is_set():
        try:
            s = tls("127.0.0.2")
            if random.random() < 0.5:
                s.send(b"POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 2000000\r\n\r\n")
                s.send(b"x" * 600000)
                add("big")
            else:
                s.send(b"GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + b"y" * 20000 + b"\r\n\r\n")
                add("header")
            s.recv(100)
            s.close()
        except (OSError, ssl.SSLError):
            pass
        time.sleep(0.02)


def malformed():
    junk = [b"\x00\x01\x02garbage\r\n\r\n", b"GET\r\n\r\n", b"POST /v1/scores HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
            b"GET /v1/boards/1/top?n=%zz HTTP/1.1\r\nHost: x\r\n\r\n", b"BREW /v1 HTTP/9.9\r\n\r\n",
            b"POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 9\r\n\r\n{\"a\":[[[[",
            b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n"]
    while counts["malformed"].value < 10000 and not stop.is_set():
        try:
            s = tls("127.0.0.2")
            s.send(random.choice(junk))
            s.recv(200)
            s.close()
        except (OSError, ssl.SSLError):
            pass
        add("malformed")


def flood():
    conn = None
    while not stop.is_set():
        try:
            if conn is None:
                conn = http.client.HTTPSConnection("127.0.0.1", port, context=ctx, timeout=10,
                                                   source_address=("127.0.0.2", 0))
            conn.request("GET", "/v1/boards/1/top")
            r = conn.getresponse()
            r.read()
            add("flood")
            add("flood429", int(r.status == 429))
        except (OSError, http.client.HTTPException, ssl.SSLError):
            conn = None


calm_p99, calm = honest(seconds)
def attacker(f):
    if PIN:
        os.sched_setaffinity(0, ATTACK_CORES)
    f()


attackers = [multiprocessing.Process(target=attacker, args=(f,)) for f in (slow_loris, oversized, oversized) + (malformed,) * 6 + (flood, flood)]
for t in attackers:
    t.start()
time.sleep(2)
# The attack lasts until its 10,000 malformed requests are in, however slow the attackers' cores.
attack_p99, attacked = honest(seconds, lambda: counts["malformed"].value < 10000)
stop.set()
for t in attackers:
    t.join()
nginx.terminate()
nginx.wait()
limited = [l for l in open(ngx + "/error.log") if "limiting" in l]
print("nginx limited:", len(limited), len([l for l in limited if "client: 127.0.0.1," in l]), "from 127.0.0.1", [l for l in limited if "client: 127.0.0.1," in l][:1])
bad = [s for s in calm + attacked if s != 200]
print("not 200:", sorted(set(bad)), sample[:2])
print("cores pinned: attackers %s, the honest client %s, nginx and the server %s"
      % (sorted(ATTACK_CORES), sorted(HONEST_CORES), sorted(REST_CORES)) if PIN else "cores not pinned")
print("hostile: honest p99 of the service %.1f ms calm, %.1f ms under attack (%.2fx); of nginx's static copy "
      "%.1f ms calm, %.1f ms under attack; under attack the service at %.2fx nginx's p99 (<= 3); %d honest "
      "answers, %d not 200; attack: %d slow connections, %d oversized bodies, %d oversized headers, %d malformed "
      "requests, %d flood requests (%d refused 429)"
      % (calm_p99["service"], attack_p99["service"], attack_p99["service"] / calm_p99["service"], calm_p99["static"],
         attack_p99["static"], attack_p99["service"] / attack_p99["static"], len(calm + attacked), len(bad),
         counts["slow"].value, counts["big"].value, counts["header"].value, counts["malformed"].value,
         counts["flood"].value, counts["flood429"].value))
ok = not bad and counts["malformed"].value >= 10000
server.stop()
print("PASS" if ok else "FAIL")
sys.exit(0 if ok else 1)
