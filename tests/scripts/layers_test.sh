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
  while IFS=: read -r file line text; do
    target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")"
    [ "$target" = "$text" ] && continue  # an include without a folder
    if ! grep -qw -- "$target" <<<"${allowed[$folder]}"; then
      echo "${file#"$src"/}:$line: $folder/ may not include $target/: $text"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$folder" --include='*.h' --include='*.cpp')
done
exit $status
