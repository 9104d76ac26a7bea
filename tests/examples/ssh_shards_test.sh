#!/bin/bash
# examples/parallel-shards.sh as it ships runs three shares of a list on two ssh "hosts" of this
# machine, 127.0.0.2 and 127.0.0.3, through GNU parallel's ssh, and they leave what one run over the
# list leaves: names, pixels, JPEG bytes, reasons and totals (see shard_checks.sh for the list).
# The example's closing check names the one output the list cannot have; run again without the
# outputs of the second share, the example puts them back as they were. With one of its hosts
# dead (127.0.0.9, where nothing listens), the shares handed to it go to the live one.
# The hosts are one sshd that this test starts in a temp folder and stops again, with a host key,
# authorized keys and configuration of its own, listening on loopback addresses only; the client
# reaches it through its own ssh configuration (PARALLEL_SSH="ssh -F ..."), so that nothing of the
# user's ssh setup (~/.ssh) is read or written. The sessions' HOME is the temp folder as well.
# usage: ssh_shards_test.sh EXAMPLES_FOLDER KESTROVA_BATCH
set -euo pipefail
examples=$1
export KESTROVA_BATCH=$2
checks=$(dirname "$(readlink -f "$0")")/shard_checks.sh
# shellcheck source-path=SCRIPTDIR source=shard_checks.sh
source "$checks"
needs parallel ssh ssh-keygen /usr/sbin/sshd perl

work=$(mktemp -d)
trap 'stop_daemons; rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config
unset LC_ALL
hosts=(127.0.0.2 127.0.0.3)

mkdir -m 0700 ssh
ssh-keygen -q -t ed25519 -N '' -C kestrova-test-host -f ssh/host_key
ssh-keygen -q -t ed25519 -N '' -C kestrova-test-client -f ssh/client_key
cp ssh/client_key.pub ssh/authorized_keys

# sshd_config PORT: the daemon's configuration. Its sessions start in the test's own HOME.
sshd_config()
{
    printf 'ListenAddress %s:%s\n' "${hosts[0]}" "$1" "${hosts[1]}" "$1"
    cat <<CONF
HostKey $work/ssh/host_key
AuthorizedKeysFile $work/ssh/authorized_keys
PidFile $work/ssh/sshd.pid
UsePAM no
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
SetEnv HOME=$work XDG_CONFIG_HOME=$work/config TMPDIR=$work
CONF
}

# Run as root, sshd needs its privilege separation folder /run/sshd, which the service manager
# makes; where there is none it gets one of the test's own, bound over /run in a mount namespace
# of its own. Unprivileged, it needs none (and lets only its own user log in).
start_sshd()
{
    sshd_config "$1" >ssh/sshd_config
    if [ "$(id -u)" -ne 0 ] || [ -d /run/sshd ]; then
        /usr/sbin/sshd -D -e -f "$work/ssh/sshd_config" 2>>sshd.err &
    else
        mkdir -p run/sshd
        chmod 0755 run/sshd
        unshare --mount --propagation private \
            sh -c 'mount --bind "$1/run" /run && exec /usr/sbin/sshd -D -e -f "$1/ssh/sshd_config"' sh "$work" \
            2>>sshd.err &
    fi
    daemons=($!)
}

reach() { ssh -F "$work/ssh/config" "$1" true; }
# A port another program holds ends the daemon at once: the next one is tried.
for port in 22022 22122 22222 22322; do
    start_sshd "$port"
    cat >ssh/config <<CONF
Host *
  Port $port
  User $(id -un)
  IdentityFile $work/ssh/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/ssh/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
CONF
    for host in "${hosts[@]}"; do
        echo "[$host]:$port $(cut -d' ' -f1,2 ssh/host_key.pub)"
    done >ssh/known_hosts
    wait_until 10 reach "${hosts[0]}" && wait_until 10 reach "${hosts[1]}" && break
    stop_daemons
done
[ ${#daemons[@]} -gt 0 ] || { cat sshd.err; exit 1; }
export PARALLEL_SSH="ssh -F $work/ssh/config"

make_list
sshlogins=$(IFS=,; echo "${hosts[*]}")
for naming in "${namings[@]}"; do
    echo "$naming"
    # shellcheck disable=SC2086 # the words of $naming are options
    one_run $naming
    rm -rf shares
    sessions=$(grep -c '^Accepted publickey' sshd.err || true)
    set +e
    # shellcheck disable=SC2086
    "$examples/parallel-shards.sh" list 3 "$sshlogins" --defaults --fit 32x32 $naming -o "$work/shares" \
        --overwrite no >progress 2>shares.err
    shares_status=$?
    set -e
    # No share ran on this machine but through a session of the hosts.
    [ "$(grep -c '^Accepted publickey' sshd.err)" -ge $((sessions + 3)) ] || fail "the shares did not go through ssh"
    same_outputs one shares
    # GNU parallel takes a share that failed a file for one that converted all (it is not run again); the
    # example's 1 is its check's, which finds the output of the missing file missing.
    [ "$shares_status" = 1 ] || fail "the example ended with $shares_status"
    same_totals progress 3 "$(tail -n 1 one.out)" "$one_status" -
    reasons shares.err "$work/shares" | diff one.reasons - || fail "other reasons"
    [ "$(missing_positions shares.err)" = "3 " ] || fail "the check named positions $(missing_positions shares.err)"

    remove_share progress 2 3
    again_status=0
    # shellcheck disable=SC2086
    "$examples/parallel-shards.sh" list 3 "$sshlogins" --defaults --fit 32x32 $naming -o "$work/shares" \
        --overwrite no >progress.again 2>shares.again.err || again_status=$?
    [ "$again_status" = "$shares_status" ] || fail "run again, the example ended with $again_status"
    same_outputs one shares
    [ "$(missing_positions shares.again.err)" = "3 " ] || fail "run again, the check named other positions"
done

rm -rf shares
dead_status=0
# shellcheck disable=SC2086 # the words of $naming are options
"$examples/parallel-shards.sh" list 3 "127.0.0.9,${hosts[0]}" --defaults --fit 32x32 $naming -o "$work/shares" \
    --overwrite no >progress 2>shares.err || dead_status=$?
[ "$dead_status" = 1 ] || fail "with a dead host, the example ended with $dead_status: $(cat shares.err)"
same_outputs one shares
same_totals progress 3 "$(tail -n 1 one.out)" "$one_status" -
exit $failed
