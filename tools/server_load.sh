#!/usr/bin/env bash
# The server's figures under load, on this machine: a throwaway PostgreSQL cluster, one or more brisquay-server
# processes over HTTPS with a self-signed test pair, and bench/server_bench against them; all stopped at the end.
# Usage: tools/server_load.sh [--servers N] [--cpus LIST | --cpu-each LIST] [--postgres-cpus LIST]
#                             [--client-cpus LIST] [--pool N] [--threads N] [--notice-interval MS] [--preset release]
#                             [--build DIR] [SERVER_BENCH OPTION...]
#   e.g. tools/server_load.sh --servers 4 --phases signup,load --seconds 20
#   --cpus 3 runs each server on that one core (taskset), to measure a server core's sign-ups and logins; --cpus 0-3
#   has the servers share those cores. --cpu-each 0-3 runs server i on the i-th core of the list alone.
#   --postgres-cpus and --client-cpus keep PostgreSQL and server_bench to their own cores.
#   --build DIR takes brisquay-server and server_bench from DIR in place of build/PRESET: to set an earlier server
#   beside this one, back to back.
# Build first: cmake --build --preset release --target brisquay-server server_bench
set -euo pipefail
root=$(dirname "$(readlink -f "$0")")/..
preset=release
servers=1
server_options=()
pin=()
each=()
postgres_pin=()
client_pin=()
build=
bench_options=()
while (($#)); do
    case $1 in
    --servers) servers=$2; shift ;;
    --preset) preset=$2; shift ;;
    --build) build=$(readlink -f "$2"); shift ;;
    --cpus) pin=(taskset -c "$2"); shift ;;
    --cpu-each) mapfile -t each < <(python3 -c 'import sys
for part in sys.argv[1].split(","):
    first, _, last = part.partition("-")
    print(*range(int(first), int(last or first) + 1), sep="\n")' "$2"); shift ;;
    --postgres-cpus) postgres_pin=(taskset -c "$2"); shift ;;
    --client-cpus) client_pin=(taskset -c "$2"); shift ;;
    --pool | --threads | --notice-interval) server_options+=("$1" "$2"); shift ;;
    *) bench_options+=("$1") ;;
    esac
    shift
done
build=${build:-$root/build/$preset}
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquay-load.XXXXXX")
pids=()
stop() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    "$root/tools/postgres.sh" stop "$work/postgres" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap stop EXIT

# The cluster's processes keep the cores that its start is given.
database=$("${postgres_pin[@]}" "$root/tools/postgres.sh" start "$work/postgres")
# A test pair for 127.0.0.1, which the bench trusts and nothing else does.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
chmod 600 "$work/key.pem"

addresses=()
placement=${pin[*]:-on any core}
((${#each[@]} == 0)) || placement="each on one of cores ${each[*]}"
((${#each[@]} == 0 || ${#each[@]} >= servers)) || { echo "--cpu-each names fewer cores than servers" >&2; exit 2; }
for ((i = 0; i < servers; i++)); do
    ((${#each[@]} == 0)) || pin=(taskset -c "${each[i]}")
    BRISQUAY_DATABASE=$database "${pin[@]}" "$build/brisquay-server" --port 0 --cert "$work/cert.pem" --key "$work/key.pem" \
        --stand-ins off --log "$work/server$i.log" "${server_options[@]}" >"$work/address$i" &
    pids+=($!)
    until [[ -s $work/address$i ]]; do
        kill -0 "${pids[-1]}" 2>/dev/null || { cat "$work/server$i.log" >&2; exit 1; }
        sleep 0.1
    done
    addresses+=(--server "$(head -n 1 "$work/address$i")")
    # The first makes the schema; the others find it.
    ((i > 0)) || sleep 1
done
echo "commit $(git -C "$root" rev-parse --short HEAD); load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores;" \
    "servers: $servers $placement; postgres: ${postgres_pin[*]:-any core};" \
    "client: ${client_pin[*]:-any core}; binaries: $build"
# The processor time (user and system) of the processes of these /proc/PID/stat files, in seconds, with that of the
# first one's children that ended and that it has waited for. A process that ended since it was listed counts for
# nothing: cat goes on past its file, where awk would stop and print no figure at all.
seconds_of() {
    { cat "$@" 2>/dev/null || true; } |
        awk -v rate="$(getconf CLK_TCK)" '{ total += $14 + $15 } NR == 1 { total += $16 + $17 } END { print total / rate }'
}
# The servers' processor time while the bench runs.
cpu_seconds() {
    local files=()
    for pid in "${pids[@]}"; do files+=("/proc/$pid/stat"); done
    seconds_of "${files[@]}"
}
# PostgreSQL's processor time: the postmaster first, which has waited for its processes that ended (an autovacuum
# worker, a connection closed), and those that run.
postgres_seconds() {
    local data=$work/postgres/data
    [[ -f $work/postgres/data-location ]] && data=$(cat "$work/postgres/data-location")
    local postmaster files=()
    postmaster=$(head -n 1 "$data/postmaster.pid")
    for pid in "$postmaster" $(pgrep -P "$postmaster"); do files+=("/proc/$pid/stat"); done
    seconds_of "${files[@]}"
}
# Each phase that server_bench says begins ("begins: TITLE") is marked with the times of then, so that each phase's
# own processor time is given beside the whole run's.
marks=$work/marks
echo "start $(date +%s.%N) $(cpu_seconds) $(postgres_seconds)" >"$marks"
"${client_pin[@]}" "$build/server_bench" "${addresses[@]}" --ca "$work/cert.pem" --database "$database" "${bench_options[@]}" |
    while IFS= read -r line; do
        if [[ $line == "begins: "* ]]; then
            echo "${line#begins: }" | tr ' ' '_' | tr '\n' ' ' >>"$marks"
            echo "$(date +%s.%N) $(cpu_seconds) $(postgres_seconds)" >>"$marks"
        else
            printf '%s\n' "$line"
        fi
    done
echo "end $(date +%s.%N) $(cpu_seconds) $(postgres_seconds)" >>"$marks"
awk '{ name[NR] = $1; at[NR] = $2; servers[NR] = $3; postgres[NR] = $4 }
    END {
        printf "the servers'"'"' processor time while it ran: %.1f s in %.1f s; PostgreSQL'"'"'s: %.1f s\n",
            servers[NR] - servers[1], at[NR] - at[1], postgres[NR] - postgres[1]
        for (i = 2; i < NR; ++i) {
            title = name[i]; gsub("_", " ", title)
            printf "  of which %s: the servers'"'"' %.1f s in %.1f s; PostgreSQL'"'"'s: %.1f s\n", title,
                servers[i + 1] - servers[i], at[i + 1] - at[i], postgres[i + 1] - postgres[i]
        }
    }' "$marks"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -h -i "error\|warning" "$work"/server*.log | sort | uniq -c | sort -rn | head -20 || true
