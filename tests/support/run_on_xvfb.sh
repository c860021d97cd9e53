#!/bin/sh
# Runs a command on an Xvfb server of its own and exits with the command's status:
#   run_on_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
# The server picks a free display number itself (-displayfd), so runs side by side never
# collide; only holders of the run's cookie may connect.
set -eu
screen=$1
shift
folder=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$folder"' EXIT
export XAUTHORITY="$folder/Xauthority"
: >"$XAUTHORITY"
# A cookie for every display of this machine (family, address and number left open).
printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" | xauth nmerge -
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$XAUTHORITY" 3>"$folder/display" 2>"$folder/log" &
server=$!
display=
read -r display <"$folder/display" || true
if [ -z "$display" ]; then
  cat "$folder/log" >&2
  echo "run_on_xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
