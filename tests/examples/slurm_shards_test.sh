#!/bin/bash
# examples/slurm-shards.sbatch as it ships, submitted as an array job of three tasks to a one-node
# Slurm cluster that this test starts in a temp folder and stops again, leaves what one run over
# the list leaves: names, pixels, JPEG bytes, reasons and totals (see shard_checks.sh for the list).
# kestrova-batch --check then names the one output the list cannot have; with the outputs of the
# second share taken away it names those too, and the second task submitted again alone
# (--array=2) puts them back as they were.
# The cluster is the test's own: a munge daemon with its own key and socket, a slurm.conf of its
# own whose state, spool, logs and pid files are in the temp folder, the daemons started directly
# (no init system) on 127.0.0.1 and Slurm's ports 6817 and 6818, which no other cluster of this
# machine may use meanwhile. The node claims the CPUs and memory the example asks of three tasks
# whatever the machine has, so that the example's resources stay as they ship.
# usage: slurm_shards_test.sh EXAMPLES_FOLDER KESTROVA_BATCH
set -euo pipefail
examples=$1
export KESTROVA_BATCH=$2
checks=$(dirname "$(readlink -f "$0")")/shard_checks.sh
# shellcheck source-path=SCRIPTDIR source=shard_checks.sh
source "$checks"
needs munged munge slurmctld slurmd sbatch squeue scontrol sinfo
for port in 6817 6818; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        skip "port $port is in use: another Slurm cluster runs on this machine"
    fi
done

work=$(mktemp -d)
# munged wants everyone to reach its socket through every folder above it.
chmod 0711 "$work"
trap 'stop_daemons; rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config
unset LC_ALL
user=$(id -un)

# munged checks that only its user can reach the key and that everyone may reach the socket.
mkdir -m 0700 munge-key slurm-state slurm-spool
mkdir -m 0711 munge
head -c 1024 /dev/urandom >munge-key/key
chmod 0400 munge-key/key
munged -F --key-file="$work/munge-key/key" --socket="$work/munge/socket" --pid-file="$work/munge/pid" \
    --log-file="$work/munge.log" --seed-file="$work/munge-key/seed" 2>munged.err &
daemons+=($!)
wait_until 10 munge -n -S "$work/munge/socket" || { cat munged.err munge.log; exit 1; }

: >plugstack.conf
cat >slurm.conf <<CONF
ClusterName=kestrova-test
SlurmctldHost=$(hostname)(127.0.0.1)
SlurmctldPort=6817
SlurmdPort=6818
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmUser=$user
SlurmdUser=$user
StateSaveLocation=$work/slurm-state
SlurmdSpoolDir=$work/slurm-spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
PlugStackConfig=$work/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
NodeName=kestrova-node NodeAddr=127.0.0.1 NodeHostname=$(hostname) CPUs=12 RealMemory=18000 State=UNKNOWN
PartitionName=shares Nodes=kestrova-node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" 2>slurmctld.err &
daemons+=($!)
slurmd -D -N kestrova-node -f "$SLURM_CONF" 2>slurmd.err &
daemons+=($!)
node_idle() { [ "$(sinfo -h -n kestrova-node -o %T)" = idle ]; }
wait_until 30 node_idle || { tail -n 20 slurmctld.log slurmd.log slurmctld.err slurmd.err; exit 1; }

make_list
PATH=$(dirname "$KESTROVA_BATCH"):$PATH

# run_tasks ARRAY: the example submitted as the array job ARRAY for the list in the current naming,
# waited for; prints each task's id, state and exit code, one task a line in order. False when the
# job did not end.
run_tasks()
{
    local job
    # shellcheck disable=SC2086 # the words of $naming are options
    job=$(sbatch --parsable --array="$1" "$examples/slurm-shards.sbatch" 3 list "$work/shares" "$plan" \
              --defaults --fit 32x32 $naming)
    job_ended() { [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; }
    wait_until 30 job_ended || { squeue; return 1; }
    scontrol -o show job "$job" | grep -o 'ArrayTaskId=[0-9]* .*JobState=[A-Z_]* .*ExitCode=[0-9:]*' |
        sed -E 's/ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+) .*ExitCode=([0-9:]+)/\1 \2 \3/' | sort
}

# check EXPECTED: kestrova-batch --check over the shares' output names the outputs of the list
# positions EXPECTED (each followed by a blank) as missing, and exits 1.
check()
{
    local status=0
    # shellcheck disable=SC2086
    kestrova-batch --check --defaults --fit 32x32 $naming -o "$work/shares" --overwrite no --files-from list --null \
        >check.out 2>check.err || status=$?
    [ "$status" = 1 ] || fail "the check ended with $status: $(cat check.out check.err)"
    [ "$(missing_positions check.out)" = "$1" ] || fail "the check named positions $(missing_positions check.out), not $1"
}

for naming in "${namings[@]}"; do
    echo "$naming"
    # shellcheck disable=SC2086 # the words of $naming are options
    one_run $naming
    rm -rf shares kestrova-shard-*
    # shellcheck disable=SC2086
    plan=$(kestrova-batch --plan-id --defaults --fit 32x32 $naming -o "$work/shares" --overwrite no --files-from list --null)
    tasks=$(run_tasks 1-3) || { fail "the array job did not end"; continue; }
    [ "$(wc -l <<<"$tasks")" = 3 ] || fail "not three tasks: $tasks"
    grep -vqE '^[0-9]+ (COMPLETED 0:0|FAILED 1:0)$' <<<"$tasks" && fail "tasks ended otherwise: $tasks"
    failed_tasks=$(grep -c ' FAILED ' <<<"$tasks" || true)
    cat kestrova-shard-*.jsonl >progress
    same_outputs one shares
    same_totals progress 3 "$(tail -n 1 one.out)" "$one_status" "$failed_tasks"
    cat kestrova-shard-*.err >shares.err
    reasons shares.err "$work/shares" | diff one.reasons - || fail "other reasons"
    check "3 "

    remove_share progress 2 3
    check "2 3 5 "
    tasks=$(run_tasks 2) || { fail "the second task did not end"; continue; }
    [ "$tasks" = "2 COMPLETED 0:0" ] || fail "the second task again: $tasks"
    same_outputs one shares
    check "3 "
done
exit $failed
