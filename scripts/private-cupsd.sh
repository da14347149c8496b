# A private CUPS scheduler for the README's pictures of the print dialog:
# its own configuration, spool and state in a folder of its own, listening
# on a free loopback port only, never the system scheduler or its queues.
# Source it, then:
#   private_cupsd_start DIR [FILTERS]
#                             starts cupsd; exports CUPS_SERVER=127.0.0.1:PORT;
#                             the filters in the folder FILTERS (the build
#                             tree's cups-root/usr/lib/cups/filter) join the
#                             system's, as an installed package's do
#   private_cupsd_stop DIR    ends it
# shellcheck shell=bash

private_cupsd_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A ServerBin of links to the system's CUPS programs, the given filters added.
private_cupsd_server_bin() {
  local bin="$1" filters="$2" entry
  mkdir -p "$bin/filter"
  for entry in /usr/lib/cups/*; do
    [ "$(basename "$entry")" = filter ] || ln -sfn "$entry" "$bin/$(basename "$entry")"
  done
  for entry in /usr/lib/cups/filter/* "$filters"/*; do
    [ -e "$entry" ] && ln -sfn "$entry" "$bin/filter/$(basename "$entry")"
  done
}

private_cupsd_start() {
  local dir="$1" filters="${2:-}" port folder
  port="$(private_cupsd_free_port)"
  chmod 755 "$dir"
  for folder in root spool tmp cache state log ssl; do mkdir -p "$dir/$folder"; done
  cat >"$dir/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel warn
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  {
    echo "ServerRoot $dir/root"
    echo "RequestRoot $dir/spool"
    echo "TempDir $dir/tmp"
    echo "CacheDir $dir/cache"
    echo "StateDir $dir/state"
    echo "ErrorLog $dir/log/error_log"
    echo "AccessLog $dir/log/access_log"
    echo "PageLog $dir/log/page_log"
    echo "ServerKeychain $dir/ssl"
    echo "CreateSelfSignedCerts no"
    echo "FileDevice Yes"
    if [ -n "$filters" ]; then
      private_cupsd_server_bin "$dir/serverbin" "$(cd "$filters" && pwd)"
      echo "ServerBin $dir/serverbin"
    fi
    # The administrators are the group of whoever runs it.
    if [ "$(id -u)" = 0 ]; then echo "SystemGroup root"; fi
  } >"$dir/cups-files.conf"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  export CUPS_SERVER="127.0.0.1:$port"
  local tries
  for tries in $(seq 100); do
    # lpstat -r succeeds either way; its words tell.
    if [ "$(lpstat -h "$CUPS_SERVER" -r 2>/dev/null)" = "scheduler is running" ]; then return 0; fi
    sleep 0.1
  done
  echo "the private cupsd did not come up: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)" >&2
  return 1
}

private_cupsd_stop() {
  local dir="$1"
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    wait "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    rm -f "$dir/cupsd.pid"
  fi
}
