#!/usr/bin/env bash
# Starts or stops the private test services: PulseAudio with null sinks, Xvfb and a D-Bus session
# bus with a Secret Service.
#   scripts/services.sh start DIR   starts them under DIR and writes DIR/env (source it)
#   scripts/services.sh stop DIR    stops what start recorded in DIR/pids
set -euo pipefail

command=${1:?start or stop}
dir=${2:?run folder}

start_pulse() {
  mkdir -p "$dir/pulse/runtime" "$dir/pulse/state" "$dir/home"
  cat > "$dir/pulse/default.pa" <<PA
load-module module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=speaker sink_properties=device.description=speaker
load-module module-null-sink sink_name=mic_feed sink_properties=device.description=mic_feed
load-module module-remap-source master=mic_feed.monitor source_name=virtual_mic source_properties=device.description=virtual_mic
set-default-sink speaker
set-default-source virtual_mic
PA
  HOME="$dir/home" PULSE_RUNTIME_PATH="$dir/pulse/runtime" PULSE_STATE_PATH="$dir/pulse/state" \
    pulseaudio -n -F "$dir/pulse/default.pa" --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --system=no --log-target=file:"$dir/pulse/log" >/dev/null 2>&1 &
  echo $! >> "$dir/pids"
  for _ in $(seq 1 100); do
    [ -S "$dir/pulse/native" ] && PULSE_SERVER="unix:$dir/pulse/native" pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  PULSE_SERVER="unix:$dir/pulse/native" pactl info >/dev/null 2>&1 || { echo "services: PulseAudio did not start" >&2; cat "$dir/pulse/log" >&2 || true; return 1; }
  echo "export PULSE_SERVER=unix:$dir/pulse/native" >> "$dir/env"
  echo "export NORVEX_TEST_MIC_FEED=mic_feed" >> "$dir/env"
}

start_xvfb() {
  exec 5<> <(:)
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset -auth /dev/null >"$dir/xvfb.log" 2>&1 5>"$dir/display" &
  echo $! >> "$dir/pids"
  for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "services: Xvfb did not start" >&2; return 1; }
  echo "export DISPLAY=:$(head -n1 "$dir/display")" >> "$dir/env"
}

start_dbus() {
  dbus-daemon --session --nofork --nopidfile --print-address=1 --address="unix:path=$dir/bus" >"$dir/bus.address" 2>"$dir/dbus.log" &
  echo $! >> "$dir/pids"
  for _ in $(seq 1 100); do
    [ -s "$dir/bus.address" ] && break
    sleep 0.1
  done
  [ -s "$dir/bus.address" ] || { echo "services: dbus-daemon did not start" >&2; return 1; }
  local address
  address=$(head -n1 "$dir/bus.address")
  echo "export DBUS_SESSION_BUS_ADDRESS=$address" >> "$dir/env"

  # A Secret Service on that bus, with its login keyring unlocked by a throw-away password.
  mkdir -p "$dir/keyring-home" "$dir/keyring-runtime"
  chmod 700 "$dir/keyring-runtime"
  (echo -n "norvex-test" | HOME="$dir/keyring-home" XDG_RUNTIME_DIR="$dir/keyring-runtime" \
    DBUS_SESSION_BUS_ADDRESS="$address" exec gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$dir/keyring.log" 2>&1) &
  echo $! >> "$dir/pids"
  for _ in $(seq 1 100); do
    DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && return 0
    sleep 0.1
  done
  echo "services: the Secret Service did not start" >&2
  return 1
}

case "$command" in
  start)
    mkdir -p "$dir"
    : > "$dir/env"
    : > "$dir/pids"
    start_pulse
    start_xvfb
    start_dbus
    ;;
  stop)
    if [ -f "$dir/pids" ]; then
      while read -r pid; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
      done < "$dir/pids"
      rm -f "$dir/pids"
    fi
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
