#!/bin/sh
# Starts or stops a private PulseAudio server whose only sink is a null sink,
# so the playback tests have an audio device on machines without a sound
# card, CI included, where they run as root.
#
#   null-sink-server.sh start FOLDER   start it; returns once it accepts clients
#   null-sink-server.sh stop FOLDER    stop it and remove FOLDER
#
# Clients reach it with PULSE_SERVER=unix:FOLDER/native. The socket path must
# stay under about 100 bytes, so FOLDER should be short.
set -eu

action=${1:?start or stop}
dir=${2:?folder}
ready_timeout_tenths=100

stop_server() {
    pidfile="$dir/runtime/pid"
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        # Only our own server: the pid may have been reused since.
        if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = pulseaudio ]; then
            kill "$pid" 2>/dev/null || true
            i=0
            while kill -0 "$pid" 2>/dev/null && [ "$i" -lt "$ready_timeout_tenths" ]; do
                sleep 0.1
                i=$((i + 1))
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    rm -rf "$dir"
}

start_server() {
    stop_server # a server left behind by an interrupted run
    mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
    # HOME and the XDG folders keep the server away from the user's own
    # configuration and server. As root, --system=false is what lets it run
    # as a per-user server; -n skips the default script, so the two modules
    # below are all it has. It exits by itself a minute after its last client
    # leaves, in case no stop ever comes.
    env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/runtime" \
        PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
        pulseaudio --daemonize=yes --use-pid-file=yes --system=false -n \
        --exit-idle-time=60 --disallow-exit=no \
        --log-target="file:$dir/server.log" \
        --load="module-null-sink sink_name=null" \
        --load="module-native-protocol-unix auth-anonymous=1 socket='$dir/native'" ||
        {
            echo "pulseaudio did not start:" >&2
            cat "$dir/server.log" >&2 2>/dev/null || true
            exit 1
        }
    i=0
    while [ ! -S "$dir/native" ]; do
        if [ "$i" -ge "$ready_timeout_tenths" ]; then
            echo "pulseaudio opened no socket at $dir/native:" >&2
            cat "$dir/server.log" >&2 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
        i=$((i + 1))
    done
    echo "audio server with a null sink at unix:$dir/native"
}

case "$action" in
start) start_server ;;
stop) stop_server ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
