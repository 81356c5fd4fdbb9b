#!/usr/bin/env bash
# The floors of src/ read from the includes: each folder below names the only folders
# its files may include. A file that reaches a floor up (the transport calling into a
# feature, the session table into a battle) is listed and the test fails.
#
#   core/     the floor: itself only
#   net/      transport and protocol: core/ and itself
#   session/  the session table just above it: core/, net/, the character documents
#             it caches, and itself
set -u
src="$(cd "$(dirname "$0")/../../src" && pwd)"

declare -A allowed=(
  [core]="core"
  [net]="core net"
  [session]="core net character session"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  # Read with the shell's own matching: a process or two for each of the thousands of
  # includes took minutes on a busy machine.
  while IFS=: read -r file line text; do
    [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]] || continue  # no folder
    target="${BASH_REMATCH[1]}"
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$src"/}:$line: $folder/ may not include $target/: $text"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$folder" --include='*.h' --include='*.cpp')
done
exit $status
