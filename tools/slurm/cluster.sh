# shellcheck shell=bash
# A one-node Slurm cluster for this machine, run as root under one folder: munged, slurmctld and
# slurmd as background processes of the calling shell, no systemd and no cgroups.
# Source this file, then:
#   cluster_start DIR   (DIR's parent folders searchable by all, as munged demands)
#                       write DIR/slurm.conf, start the daemons, wait until the node is idle;
#                       exports SLURM_CONF so that sbatch, squeue, scontrol talk to this cluster
#   cluster_stop        cancel what still runs, then stop slurmd, slurmctld and munged, each by
#                       the process id it got at start (safe to call twice, or before a start)

cluster_pids=()  # slurmd, slurmctld, munged: the order they are stopped in

cluster_log() { printf 'slurm-test: %s\n' "$*" >&2; }

# Whether something on this machine accepts TCP connections on port $1.
cluster_port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The first TCP port from $1 on that nothing listens on and that is not in the rest of the list.
cluster_free_port() {
    local port=$1; shift
    while cluster_port_taken "$port" || [[ " $* " == *" $port "* ]]; do
        port=$((port + 1))
    done
    echo "$port"
}

# cluster_wait SECONDS DESCRIPTION COMMAND...: polls COMMAND every half second until it succeeds.
cluster_wait() {
    local tries=$(($1 * 2)) what=$2; shift 2
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { cluster_log "timed out waiting for $what"; return 1; }
        sleep 0.5
    done
}

cluster_node_idle() { [ "$(sinfo -h -n "$cluster_host" -o %T 2>/dev/null)" = idle ]; }

cluster_start() {
    local dir=$1
    cluster_dir=$dir
    cluster_host=$(hostname -s)
    mkdir -p "$dir"/{munge,state,spool,log}
    # munged wants its socket's folder and every folder above it open to all for search.
    chmod 755 "$dir" "$dir/munge"

    local ctld_port slurmd_port
    ctld_port=$(cluster_free_port 16817)
    slurmd_port=$(cluster_free_port $((ctld_port + 1)) "$ctld_port")

    # Process tracking by the process tree (proctrack/linuxproc) and no task binding: nothing needs
    # cgroups. At a job's time limit slurmd sends SIGTERM and, KillWait seconds later, SIGKILL;
    # OverTimeLimit=0 applies the limit as given. batch_sched_delay=0 starts a waiting job as soon
    # as another ends.
    cat > "$dir/slurm.conf" <<CONF
ClusterName=zelmora-test
SlurmctldHost=$cluster_host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
MpiDefault=none
ReturnToService=2
OverTimeLimit=0
KillWait=10
NodeName=$cluster_host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$cluster_host Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$dir/slurm.conf

    head -c 1024 /dev/urandom > "$dir/munge/munge.key"
    chmod 400 "$dir/munge/munge.key"
    munged --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
        --pid-file="$dir/munge/munged.pid" --log-file="$dir/log/munged.log" \
        --seed-file="$dir/munge/munged.seed" </dev/null >"$dir/log/munged.out" 2>&1 &
    cluster_pids=($! "${cluster_pids[@]}")
    cluster_wait 10 "munged" test -S "$dir/munge/munge.socket" || return 1

    # -D keeps each daemon in the foreground, so $! is the daemon itself.
    slurmctld -D -i -f "$SLURM_CONF" </dev/null >"$dir/log/slurmctld.out" 2>&1 &
    cluster_pids=($! "${cluster_pids[@]}")
    slurmd -D -f "$SLURM_CONF" </dev/null >"$dir/log/slurmd.out" 2>&1 &
    cluster_pids=($! "${cluster_pids[@]}")
    cluster_wait 60 "the node to become idle" cluster_node_idle || return 1
    cluster_log "cluster up: node $cluster_host, $(nproc) CPUs, ports $ctld_port/$slurmd_port"
}

cluster_running() { [ -n "$(squeue -h -o %i 2>/dev/null)" ]; }
cluster_quiet() { ! cluster_running; }

cluster_stop() {
    [ ${#cluster_pids[@]} -gt 0 ] || return 0
    if cluster_running; then
        scancel --quiet --user=root 2>/dev/null || true
        cluster_wait 30 "the cancelled jobs to end" cluster_quiet || true
    fi
    local pid
    for pid in "${cluster_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || continue
        # A daemon that does not end within 10 s is killed.
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    cluster_pids=()
}

# The last lines of each daemon's log, for a failure report.
cluster_show_logs() {
    local f
    for f in "$cluster_dir"/log/*.log; do
        [ -f "$f" ] || continue
        printf -- '--- %s (last lines)\n' "$f" >&2
        tail -15 "$f" >&2
    done
}
