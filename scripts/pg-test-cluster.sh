#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the results store's tests, in FOLDER:
# reachable on a Unix socket in FOLDER only (no TCP), trusting whoever can
# reach that socket, with a superuser role for the user running the tests
# and a database "tbt_test". Once it runs, FOLDER/url names the database.
#
#   pg-test-cluster.sh start|stop|stop-immediate FOLDER
#
# Without Debian's postgresql package it says so and exits 0 with no url
# file, so that the tests skip. PostgreSQL refuses to run as root: as root,
# the server runs as the package's user "postgres", which owns FOLDER.
set -euo pipefail
action=$1
folder=$(realpath -m "$2")
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "No PostgreSQL server here (Debian's postgresql package): the PostgreSQL tests will skip" >&2
  rm -f "$folder/url"
  exit 0
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
psql_admin() { as_owner "$bin/psql" -h "$folder" -U postgres -d postgres -v ON_ERROR_STOP=1 -qtA "$@"; }

case $action in
  start)
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    if [ ! -f "$folder/data/PG_VERSION" ]; then
      as_owner "$bin/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 --locale=C >"$folder/initdb.log"
    fi
    if ! as_owner "$bin/pg_ctl" -D "$folder/data" status >/dev/null 2>&1; then
      # fsync off: a test cluster need not survive a crash of the machine,
      # only of the server, which its write-ahead log covers.
      as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-c listen_addresses='' -k '$folder' -c fsync=off -c full_page_writes=off" start >/dev/null
    fi
    user=$(id -un)
    if [ -z "$(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = '$user'")" ]; then
      psql_admin -c "CREATE ROLE \"$user\" LOGIN SUPERUSER"
    fi
    if [ -z "$(psql_admin -c "SELECT 1 FROM pg_database WHERE datname = 'tbt_test'")" ]; then
      psql_admin -c "CREATE DATABASE tbt_test OWNER \"$user\""
    fi
    echo "postgresql:///tbt_test?host=$folder" >"$folder/url"
    ;;
  stop | stop-immediate)
    mode=fast
    [ "$action" = stop-immediate ] && mode=immediate
    if [ -f "$folder/data/PG_VERSION" ] && as_owner "$bin/pg_ctl" -D "$folder/data" status >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" -D "$folder/data" -m "$mode" -w stop >/dev/null
    fi
    ;;
  *)
    echo "usage: $0 start|stop|stop-immediate FOLDER" >&2
    exit 2
    ;;
esac
