#!/usr/bin/env bash
# Fails, naming each offending include, when a file of src/ includes a header of a layer it must not
# reach:
#   - src/base includes anything of ours outside base;
#   - src/platform (the ports, sim/ and desktop/) includes a subsystem;
#   - src/preferences includes a subsystem;
#   - src/viewkit includes a subsystem or a desktop implementation (platform/desktop);
#   - a file outside src/settings includes settings/..., except the composition root src/app;
#   - src/settings includes services/, snippetsettings/ or app/;
#   - the logic of a subsystem (outside its views/ folder) includes a views/ header;
#   - a views/ folder includes a desktop implementation (platform/desktop) or Xlib: the views reach the
#     desktop through ports and what the composition root hands them.
# A subsystem is any folder of src/ other than base, platform, preferences and viewkit.
#   check-include-directions.sh [source-root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

lower_layers=" base platform preferences viewkit "
ours=$(find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
subsystems=$(for d in $ours; do [[ "$lower_layers" == *" $d "* ]] || echo "$d"; done)

# Every quoted include of ours as "file:line:included path", one a line.
includes=$(find src \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 awk -v ours="$(echo $ours)" '
    BEGIN { n = split(ours, list, " "); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
    match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
      path = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", path); sub(/"$/, "", path)
      split(path, parts, "/")
      if (parts[1] in mine) print FILENAME ":" FNR ":" path
    }')

# Prints the includes of files under `$1` (a path prefix) whose included path matches the extended
# regular expression `$2` (and not `$4`, when given), each with why it is refused (`$3`).
refuse() {
  local where=$1 pattern=$2 why=$3 allowed=${4:-}
  awk -F: -v where="$where" -v pattern="$pattern" -v why="$why" -v allowed="$allowed" '
    index($1, where) == 1 && $3 ~ pattern && (allowed == "" || $3 !~ allowed) {
      print $1 ":" $2 ": includes \"" $3 "\": " why }' <<<"$includes"
}

subsystem_pattern="^($(echo $subsystems | tr ' ' '|'))/"

# Known exceptions, each a file and the include it keeps: the snippet page is a page of the settings
# window and works on the window's own view model (the snippet selection lives there), an arrow that
# goes down from a page to its window.
known_exceptions=(
  "src/snippetsettings/snippet_page_model.h settings/settings_view_model.h"
)

offences="${TMPDIR:-/tmp}/include-directions.$$"
trap 'rm -f "$offences"' EXIT
{
  refuse src/base/ '.' "base depends on nothing of ours outside base" '^base/'
  refuse src/platform/ "$subsystem_pattern" "the platform and its implementations include no subsystem"
  refuse src/preferences/ "$subsystem_pattern" "the preferences include no subsystem"
  refuse src/viewkit/ "$subsystem_pattern|^platform/desktop/" \
    "the view kit includes no subsystem and no desktop implementation"
  # settings/ is included only by itself and by the composition root.
  awk -F: '$3 ~ /^settings\// && index($1, "src/settings/") != 1 && index($1, "src/app/") != 1 {
    print $1 ":" $2 ": includes \"" $3 "\": only src/settings and src/app include settings/" }' <<<"$includes"
  refuse src/settings/ '^(services|snippetsettings|app)/' \
    "the settings window does not know the pages of other subsystems (src/app registers them)"
  awk -F: '$1 ~ /\/views\// && $3 ~ /^platform\/desktop\// {
    print $1 ":" $2 ": includes \"" $3 "\": views include no desktop implementation" }' <<<"$includes"
  grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<X11/' src/*/views |
    sed 's/$/: views include no Xlib/' || true
  # Logic: a file of a subsystem outside its views/ folder. The composition root's files that put the
  # views together (main.cpp and the settings page registry) are not logic.
  awk -F: -v subsystems="$(echo $subsystems)" '
    BEGIN { n = split(subsystems, list, " "); for (i = 1; i <= n; i++) sub_[list[i]] = 1 }
    {
      split($1, parts, "/")
      if (!(parts[2] in sub_) || $1 ~ /\/views\//) next
      if ($1 == "src/app/main.cpp" || $1 ~ /^src\/app\/settings_page_registry\./) next
      if ($3 ~ /(^|\/)views\//) print $1 ":" $2 ": includes \"" $3 "\": logic includes no views/ header"
    }' <<<"$includes"
} | awk -v known="$(printf '%s\n' "${known_exceptions[@]}")" '
    BEGIN { n = split(known, lines, "\n"); for (i = 1; i <= n; i++) if (lines[i] != "") allowed[lines[i]] = 1 }
    {
      split($0, parts, ":"); path = $0; sub(/^[^"]*"/, "", path); sub(/".*$/, "", path)
      if (!((parts[1] " " path) in allowed)) print
    }' >"$offences"

if [ -s "$offences" ]; then
  cat "$offences" >&2
  echo "check-include-directions: $(wc -l <"$offences") include(s) against the layers" >&2
  exit 1
fi
echo "check-include-directions: every include goes the allowed way"
