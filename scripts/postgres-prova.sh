#!/usr/bin/env bash
# Starts a throw-away PostgreSQL cluster on loopback for the tests and prints the
# connection text. Source it: `. scripts/postgres-prova.sh` sets CORVELLA_TEST_PG and stops the
# cluster when the shell exits.
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$PGBIN" ]; then
  echo "PostgreSQL server not installed" >&2
  return 1 2>/dev/null || exit 1
fi
CORVELLA_PG_DIR=$(mktemp -d /tmp/corvella-pg.XXXXXX)
chmod 755 "$CORVELLA_PG_DIR"
CORVELLA_PG_PORT=$(( 54000 + RANDOM % 1000 ))
echo corvella_prova > "$CORVELLA_PG_DIR/pw"
come_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -eq 0 ] && chown -R postgres "$CORVELLA_PG_DIR"
come_postgres "$PGBIN/initdb" -D "$CORVELLA_PG_DIR/data" -U corvella --pwfile="$CORVELLA_PG_DIR/pw" \
  --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$CORVELLA_PG_DIR/initdb.log" 2>&1 || {
  cat "$CORVELLA_PG_DIR/initdb.log" >&2; return 1 2>/dev/null || exit 1; }
come_postgres "$PGBIN/pg_ctl" -D "$CORVELLA_PG_DIR/data" -l "$CORVELLA_PG_DIR/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -k $CORVELLA_PG_DIR -p $CORVELLA_PG_PORT -c fsync=off -c synchronous_commit=off -c max_connections=200" \
  start >/dev/null || { cat "$CORVELLA_PG_DIR/server.log" >&2; return 1 2>/dev/null || exit 1; }
export CORVELLA_TEST_PG="host=127.0.0.1 port=$CORVELLA_PG_PORT user=corvella password=corvella_prova"
ferma_postgres_prova() {
  come_postgres "$PGBIN/pg_ctl" -D "$CORVELLA_PG_DIR/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$CORVELLA_PG_DIR"
}
trap ferma_postgres_prova EXIT
echo "PostgreSQL di prova: $CORVELLA_TEST_PG"
