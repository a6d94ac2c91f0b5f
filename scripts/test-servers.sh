#!/usr/bin/env bash
# Starts or stops the loopback servers of the module tests:
#   test-servers.sh start <dir>   makes a test CA and certificates, writes the
#                                 nginx and tinyproxy configurations on free
#                                 ports, starts both, writes <dir>/servers.env
#   test-servers.sh stop <dir>    stops what start started
# Everything listens on 127.0.0.1 only; everything lives below <dir>.
set -euo pipefail

cmd=${1:?start|stop}
dir=${2:?folder}

stop_servers() {
  for pidfile in "$dir/nginx/nginx.pid" "$dir/tinyproxy/tinyproxy.pid"; do
    if [[ -s $pidfile ]]; then
      pid=$(cat "$pidfile")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$pidfile"
    fi
  done
}

# True when something accepts connections on 127.0.0.1:$1 (bash's /dev/tcp,
# so nothing beyond bash is needed).
listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port nobody listens on now (tried at random; the servers bind at once).
used_ports=""
free_port() {
  local port
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 40000))
    if ! listening "$port" && [[ " $used_ports " != *" $port "* ]]; then
      used_ports="$used_ports $port"
      echo "$port"
      return
    fi
  done
  echo "no free port" >&2
  exit 1
}

make_certificates() {
  local pki=$dir/pki
  mkdir -p "$pki"
  cd "$pki"
  local days=30
  # The test CA.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days $days \
    -subj "/CN=devidu test CA" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign -keyout ca.key -out ca.pem 2>/dev/null
  # Server certificates signed by it: the right names, and a wrong one.
  issue() {
    local name=$1 san=$2
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=${3}" \
      -keyout "$name.key" -out "$name.csr" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$san" >"$name.ext"
    openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days $days \
      -extfile "$name.ext" -out "$name.pem" 2>/dev/null
  }
  issue server "IP:127.0.0.1,DNS:localhost" 127.0.0.1
  issue wronghost "DNS:wrong-host.invalid" wrong-host.invalid
  # Self-signed, for the right names, trusted by nobody.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days $days \
    -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout untrusted.key -out untrusted.pem 2>/dev/null
  cd - >/dev/null
}

start_servers() {
  stop_servers
  rm -rf "$dir"
  mkdir -p "$dir/docroot" "$dir/nginx/tmp" "$dir/tinyproxy"
  dir=$(cd "$dir" && pwd)
  make_certificates

  local http https wrong untrusted proxy
  http=$(free_port); https=$(free_port); wrong=$(free_port); untrusted=$(free_port); proxy=$(free_port)
  local user group
  user=$(id -un); group=$(id -gn)

  tls_server() {
    cat <<CONF
    server {
        listen 127.0.0.1:$1 ssl;
        ssl_certificate $dir/pki/$2.pem;
        ssl_certificate_key $dir/pki/$2.key;
        root $dir/docroot;
    }
CONF
  }

  cat >"$dir/nginx/nginx.conf" <<CONF
user $user $group;
worker_processes 1;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log warn;
events { worker_connections 64; }
http {
    access_log $dir/nginx/access.log;
    client_body_temp_path $dir/nginx/tmp/body;
    proxy_temp_path $dir/nginx/tmp/proxy;
    fastcgi_temp_path $dir/nginx/tmp/fastcgi;
    uwsgi_temp_path $dir/nginx/tmp/uwsgi;
    scgi_temp_path $dir/nginx/tmp/scgi;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$http;
        root $dir/docroot;
        # Downloads slow enough to be stopped in the middle (resume tests).
        location /slow/ { limit_rate 32m; }
    }
$(tls_server "$https" server)
$(tls_server "$wrong" wronghost)
$(tls_server "$untrusted" untrusted)
}
CONF

  # tinyproxy tunnels only to the ports named by ConnectPort.
  cat >"$dir/tinyproxy/tinyproxy.conf" <<CONF
User $user
Group $group
Port $proxy
Listen 127.0.0.1
Timeout 60
LogFile "$dir/tinyproxy/tinyproxy.log"
LogLevel Connect
PidFile "$dir/tinyproxy/tinyproxy.pid"
MaxClients 20
Allow 127.0.0.1
DisableViaHeader Yes
ConnectPort $https
ConnectPort $wrong
ConnectPort $untrusted
CONF

  nginx -e "$dir/nginx/error.log" -p "$dir/nginx" -c "$dir/nginx/nginx.conf"
  tinyproxy -c "$dir/tinyproxy/tinyproxy.conf"

  # Ready when every port accepts.
  for port in $http $https $wrong $untrusted $proxy; do
    for i in $(seq 100); do
      listening "$port" && break
      [[ $i == 100 ]] && { echo "server on port $port did not start" >&2; stop_servers; exit 1; }
      sleep 0.05
    done
  done

  cat >"$dir/servers.env.tmp" <<ENV
HTTP_PORT=$http
HTTPS_PORT=$https
HTTPS_WRONG_HOST_PORT=$wrong
HTTPS_UNTRUSTED_PORT=$untrusted
PROXY_PORT=$proxy
CA_FILE=$dir/pki/ca.pem
DOCROOT=$dir/docroot
ACCESS_LOG=$dir/nginx/access.log
PROXY_LOG=$dir/tinyproxy/tinyproxy.log
ENV
  mv "$dir/servers.env.tmp" "$dir/servers.env"
  echo "test servers up: http $http, https $https, proxy $proxy"
}

case $cmd in
  start) start_servers ;;
  stop) stop_servers; rm -f "$dir/servers.env" ;;
  *) echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
