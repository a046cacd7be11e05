#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server and the tests, with Debian's tools.
# Usage: tools/postgres.sh start DIR   makes a fresh cluster in DIR (replacing one there before), starts it on a free
#                                      port of 127.0.0.1 and prints a libpq connection string to its database
#        tools/postgres.sh stop DIR    stops the cluster in DIR and removes its files
# The connection string is also kept in DIR/connection (readable by its owner only). Run as root, the cluster's
# programs run as the `postgres` user; run as anyone else, they run as that user.
set -euo pipefail

bindir=${PG_BINDIR:-/usr/lib/postgresql/15/bin}
database=brisquay
superuser=brisquay

usage() {
    echo "Usage: tools/postgres.sh start DIR | stop DIR" >&2
    exit 2
}

(($# == 2)) || usage
command=$1
mkdir -p "$2"
dir=$(readlink -f "$2")

for program in initdb pg_ctl; do
    [[ -x $bindir/$program ]] || {
        echo "PostgreSQL 15 is not installed ($bindir/$program is missing): install postgresql-15" >&2
        exit 1
    }
done

# The cluster's own programs run as `postgres` when we are root (PostgreSQL refuses to run as root).
as_owner=()
if ((EUID == 0)); then
    id postgres >/dev/null 2>&1 || {
        echo "Run as root, this needs the postgres user that postgresql-15 makes" >&2
        exit 1
    }
    as_owner=(runuser -u postgres --)
fi
owner() { (cd / && "${as_owner[@]}" "$@"); }

# The cluster's files: DIR/data, unless the postgres user cannot reach DIR (a checkout below a private home), in
# which case they live in a private folder of /tmp that DIR/data-location names.
data_dir() {
    if [[ -f $dir/data-location ]]; then
        cat "$dir/data-location"
    else
        echo "$dir/data"
    fi
}

stop() {
    local data
    data=$(data_dir)
    if [[ -f $data/postmaster.pid ]]; then
        owner "$bindir/pg_ctl" stop -D "$data" -m fast -w >/dev/null 2>&1 || true
    fi
    rm -rf "$data" "$dir/data-location" "$dir/connection"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
    stop

    local data=$dir/data
    if ((EUID == 0)) && ! owner test -w "$dir" -a -x "$dir"; then
        if owner test -x "$dir"; then
            chown postgres "$dir"
        fi
        if ! owner test -w "$dir" -a -x "$dir"; then
            data=$(mktemp -d /tmp/brisquay-postgres.XXXXXX)
            chown postgres "$data"
            rmdir "$data"
            printf '%s\n' "$data" >"$dir/data-location"
        fi
    fi
    if ((EUID == 0)) && [[ $data == "$dir/data" ]]; then
        mkdir -p "$data"
        chown postgres "$data"
    fi

    local password
    password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
    local secret
    secret=$(owner mktemp)
    printf '%s\n' "$password" | owner tee "$secret" >/dev/null
    if ! owner "$bindir/initdb" -D "$data" -U "$superuser" --auth=scram-sha-256 --pwfile="$secret" \
        --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
        owner rm -f "$secret"
        echo "initdb failed; see $dir/initdb.log" >&2
        exit 1
    fi
    owner rm -f "$secret"

    # Serializable calls keep their read locks until the transactions beside them end, and every test makes a schema of
    # its own in one transaction: the default tables of locks run out under a full machine's tests ("out of shared
    # memory"), so they are four times as large.
    local locks="-c max_pred_locks_per_transaction=256 -c max_locks_per_transaction=256"
    # A few tries: another program may take the port between choosing it and listening on it.
    local port try
    for try in 1 2 3 4 5; do
        port=$(free_port)
        if owner "$bindir/pg_ctl" start -D "$data" -w -t 30 -l "$data/server.log" \
            -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='' $locks" >/dev/null 2>&1; then
            break
        fi
        port=
    done
    if [[ -z $port ]]; then
        echo "PostgreSQL did not start; see $data/server.log" >&2
        exit 1
    fi

    local url="postgresql://$superuser:$password@127.0.0.1:$port/$database"
    PGPASSWORD=$password "$bindir/psql" -q -X -v ON_ERROR_STOP=1 \
        "postgresql://$superuser@127.0.0.1:$port/postgres" -c "CREATE DATABASE $database" >/dev/null
    (umask 077 && printf '%s\n' "$url" >"$dir/connection")
    echo "$url"
}

case $command in
start) start ;;
stop) stop ;;
*) usage ;;
esac
