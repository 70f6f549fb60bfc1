#!/bin/sh
# Checks the includes of platform/host against its layers: no include runs
# across an arrow that the rules forbid, and (when the rules say so) no
# module includes itself through others. A module is a .cpp file and its
# .h together. Folders that do not exist yet take no part in the arrows;
# the cycles are looked for among every module. Each layer's names are in
# a namespace of its own: a file of a layer folder opens no namespace of
# host but host::<its folder>.
#   host_layers_check.sh <source tree> [rules file]
set -u
src=$(cd "$1" && pwd) || exit 1
rules=${2:-$src/tests/host_layers.rules}
[ -r "$rules" ] || { echo "FAIL: cannot read the rules $rules"; exit 1; }
rules=$(cd "$(dirname "$rules")" && pwd)/$(basename "$rules")
host=platform/host
cd "$src" || exit 1
[ -d "$host" ] || { echo "FAIL: no $host in $src"; exit 1; }

# A name's namespace says its layer, so that a call across layers shows the
# arrow it runs along: a file that opens another layer's namespace, or host
# itself, hides it.
folders=$(sed -n 's/#.*//; s/^[[:space:]]*folders[[:space:]]//p' "$rules")
namespacesBad=0
for folder in $folders; do
  [ -d "$host/$folder" ] || continue
  for file in $(find "$host/$folder" -name '*.cpp' -o -name '*.h' | sort); do
    for opened in $(sed -n 's/^[[:space:]]*namespace[[:space:]]\{1,\}\(host[A-Za-z0-9_:]*\)[[:space:]]*{.*/\1/p' "$file"); do
      case "$opened" in
        "host::$folder" | "host::$folder::"*) ;;
        *) echo "FAIL: $file opens namespace $opened, not host::$folder"; namespacesBad=1 ;;
      esac
    done
  done
done

# One line per include: the including file, the included one (both from the
# source tree's root), for every file of platform/host.
edges=$(find "$host" -name '*.cpp' -o -name '*.h' | sort | while read -r file; do
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\('"$host"'/[^"]*\)".*|\1|p' "$file" |
    while read -r included; do echo "$file $included"; done
done)

echo "$edges" | awk -v rulesFile="$rules" -v host="$host" '
function folderOf(path,   rest, slash, top) {
  rest = substr(path, length(host) + 2)
  slash = index(rest, "/")
  if (slash == 0) return ""
  top = substr(rest, 1, slash - 1)
  return (top in isFolder) ? top : ""
}
function moduleOf(path) { sub(/\.(cpp|h)$/, "", path); return path }
function forbidden(from, to,   key) {
  if (from == "" || to == "" || from == to) return 0
  if (((from SUBSEP to) in never) || (("*" SUBSEP to) in never)) return 1
  if ((from in onlyFrom) && !((from SUBSEP to) in only)) return 1
  return 0
}
BEGIN {
  cyclesFail = 0
  while ((getline line < rulesFile) > 0) {
    sub(/#.*/, "", line)
    n = split(line, word, /[[:space:]]+/)
    first = word[1] == "" ? 2 : 1
    kind = word[first]
    if (kind == "") continue
    if (kind == "folders") { for (i = first + 1; i <= n; ++i) if (word[i] != "") isFolder[word[i]] = 1 }
    else if (kind == "never") { for (i = first + 2; i <= n; ++i) if (word[i] != "") never[word[first + 1], word[i]] = 1 }
    else if (kind == "only") { onlyFrom[word[first + 1]] = 1; for (i = first + 2; i <= n; ++i) if (word[i] != "") only[word[first + 1], word[i]] = 1 }
    else if (kind == "cycles") cyclesFail = word[first + 1] == "fail"
    else { print "FAIL: " rulesFile ": no rule " kind; bad = 1 }
  }
  close(rulesFile)
}
NF == 2 {
  from = moduleOf($1); to = moduleOf($2)
  if (!(from in id)) { id[from] = ++count; name[count] = from }
  if (!(to in id)) { id[to] = ++count; name[count] = to }
  if (from != to) reach[id[from], id[to]] = 1
  if (forbidden(folderOf($1), folderOf($2))) {
    print "FAIL: " $1 " includes " $2 ": " folderOf($1) " -> " folderOf($2) " never runs"
    bad = 1
  }
}
END {
  for (f in isFolder) if (system("test -d \"" host "/" f "\"") != 0) missing = missing " " f
  if (missing != "") print "note: no folder" missing " yet; those take no part in the arrows"
  for (k = 1; k <= count; ++k)
    for (i = 1; i <= count; ++i)
      if ((i, k) in reach)
        for (j = 1; j <= count; ++j)
          if ((k, j) in reach) reach[i, j] = 1
  for (i = 1; i <= count; ++i) {
    if (i in seen || !((i, i) in reach)) continue
    cycle = ""
    for (j = 1; j <= count; ++j)
      if (j == i || (((i, j) in reach) && ((j, i) in reach))) { seen[j] = 1; cycle = cycle " " substr(name[j], length(host) + 2) }
    print (cyclesFail ? "FAIL" : "note") ": modules that include each other in a cycle:" cycle
    if (cyclesFail) bad = 1
  }
  exit bad
}' || exit 1
exit $namespacesBad
