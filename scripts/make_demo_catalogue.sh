#!/usr/bin/env bash
# Makes a resource bundle whose catalogue is large enough for the installation page and its
# moving bar to be seen: the sample catalogue of resources/catalogue with MEGABYTES of generated
# tile files added to its tiles database, packed the way the build packs the sample catalogue,
# with everything else the built program carries (windows, styles, texts, libraries).
#
#   make_demo_catalogue.sh <folder> <megabytes> [build folder]     prints <folder>/catalogue.bundle
#
# The archives it carries stay in <folder>/packed, for a check of what the installer unpacked.
#
# The installer reads it instead of itself when DBI_RESOURCE_FILE names it. The generated files
# do not compress, so they are stored in the archive (packing takes seconds, not minutes) and
# the installation moves as many bytes as it says. Needs 7z, iconv and the build's respack.
set -euo pipefail

[[ $# -ge 2 && $# -le 3 ]] || {
    echo "usage: make_demo_catalogue.sh <folder> <megabytes> [build folder]" >&2
    exit 2
}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="$(mkdir -p "$1" && cd "$1" && pwd)"
megabytes="$2"
build="$(cd "${3:-$here/build/default}" && pwd)"
[[ "$megabytes" =~ ^[0-9]+$ && "$megabytes" -le 4096 ]] || {
    echo "make_demo_catalogue: megabytes must be a whole number up to 4096" >&2
    exit 2
}
respack="$build/tools/respack"
carried="$build/resources/catalogue.manifest"
for file in "$respack" "$carried"; do
    [[ -f "$file" ]] || { echo "make_demo_catalogue: $file is not built" >&2; exit 1; }
done

source="$root/source"
packed="$root/packed"
rm -rf "$source" "$packed"
mkdir -p "$source"
cp -R "$here/resources/catalogue/"DB[0-9][0-9] "$here/resources/catalogue/"DB[0-9][0-9].ini \
    "$source/"

# Tiles of 4 MB (the last one shorter), numbered from 1.
tiles="$source/DB01/ProbnePlytki/generated"
mkdir -p "$tiles"
left=$((megabytes * 1024 * 1024))
n=1
while ((left > 0)); do
    size=$((left < 4194304 ? left : 4194304))
    head -c "$size" /dev/urandom >"$(printf '%s/tile-%04d.dat' "$tiles" "$n")"
    left=$((left - size))
    n=$((n + 1))
done

DBI_CATALOGUE_DIR="$source" DBI_CATALOGUE_7Z_OPTIONS="-mx=0" \
    bash "$here/resources/catalogue/pack_catalogue.sh" "$packed" >/dev/null
rm -rf "$source"

# Everything else the built program carries, under the names the new catalogue does not give.
manifest="$packed/catalogue.manifest"
awk 'NR == FNR { if ($1 !~ /^#/) given[toupper($1)] = 1; next }
     $1 !~ /^#/ && NF >= 3 && !(toupper($1) in given)' "$manifest" "$carried" >"$manifest.more"
cat "$manifest.more" >>"$manifest"
rm -f "$manifest.more"

bundle="$root/catalogue.bundle"
rm -f "$bundle"
: >"$bundle"
"$respack" "$bundle" "$manifest" >/dev/null
echo "$bundle"
