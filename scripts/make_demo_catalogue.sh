#!/usr/bin/env bash
# Makes a resource bundle whose catalogue is large enough for the installation page and its
# moving bar to be seen: the sample catalogue of resources/catalogue with MEGABYTES of generated
# files added, packed the way the build packs the sample catalogue, with everything else the
# built program carries (windows, styles, texts, libraries).
#
#   make_demo_catalogue.sh [--slow SLOW] [--keep-source] <folder> <megabytes> [build folder]
#                                                               prints <folder>/catalogue.bundle
#
# With --keep-source the files it carries stay in <folder>/source and their archives in
# <folder>/packed, for a check of what the installer unpacked; else both are removed once the
# bundle is made (each is as large as the catalogue).
#
# A bundle already in <folder>, made by the same arguments from the same carried resources and
# catalogue sources (its stamp says so), is kept and printed again without being made anew; any
# other one is replaced.
#
# The installer reads it instead of itself when DBI_RESOURCE_FILE names it. The generated tile
# files (in the tiles database) do not compress, so they are stored in the archive (packing takes
# seconds, not minutes) and the installation moves as many bytes as it says. SLOW of the
# megabytes (default none) are rows of text in the walls database, packed by PPMd with a deep
# model: its decoder reads them at some ten megabytes a second on a fast machine, so the walls
# take seconds to unpack whatever the disk, from a small archive (packing them takes as long).
# Needs 7z, iconv and the build's respack.
set -euo pipefail

usage="usage: make_demo_catalogue.sh [--slow SLOW] [--keep-source] <folder> <megabytes> [build folder]"
slow=0
keep_source=0
while [[ "${1:-}" == --* ]]; do
    case "$1" in
    --slow)
        [[ $# -ge 2 ]] || {
            echo "$usage" >&2
            exit 2
        }
        slow="$2"
        shift 2
        ;;
    --keep-source)
        keep_source=1
        shift
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
    esac
done
[[ $# -ge 2 && $# -le 3 ]] || {
    echo "$usage" >&2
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
[[ "$slow" =~ ^[0-9]+$ && "$slow" -le "$megabytes" ]] || {
    echo "make_demo_catalogue: the slow megabytes must be a whole number up to the megabytes" >&2
    exit 2
}
respack="$build/tools/respack"
carried="$build/resources/catalogue.manifest"
for file in "$respack" "$carried"; do
    [[ -f "$file" ]] || { echo "make_demo_catalogue: $file is not built" >&2; exit 1; }
done

source="$root/source"
packed="$root/packed"
bundle="$root/catalogue.bundle"
stamp="$root/catalogue.stamp"

# What the bundle is made from: the arguments, then a checksum of every file that goes into it:
# the catalogue's sources and what the built program carries besides its own catalogue (whose
# archives the build packs anew, with new salts, whenever it is configured).
made_from() {
    echo "megabytes=$megabytes slow=$slow keep-source=$keep_source"
    {
        awk '$1 !~ /^#/ && toupper($1) !~ /^DB[0-9][0-9](INI|FULL)$/ && NF >= 3 {
            sub(/^[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }' "$carried"
        find "$here/resources/catalogue" -type f | LC_ALL=C sort
        echo "${BASH_SOURCE[0]}"
    } | while IFS= read -r file; do sha256sum "$file"; done
}
if [[ -f "$bundle" && -f "$stamp" ]] &&
    [[ "$(made_from)" == "$(cat "$stamp")" ]] &&
    { ((keep_source == 0)) || [[ -d "$source" && -d "$packed" ]]; }; then
    echo "$bundle"
    exit 0
fi
rm -rf "$source" "$packed" "$bundle" "$stamp" "$stamp.new"
mkdir -p "$source"
cp -R "$here/resources/catalogue/"DB[0-9][0-9] "$here/resources/catalogue/"DB[0-9][0-9].ini \
    "$source/"

# Rows of 4 MB files, each row different from the last (the model keeps learning, which is what
# makes it slow), the last file cut to the size; written while the tiles are.
rows="$source/DB03/generated"
((slow == 0)) || mkdir -p "$rows"
awk -v total=$((slow * 1024 * 1024)) -v folder="$rows" 'BEGIN {
    for (written = 0; written < total; ++i) {
        line = sprintf("wall %d course %d brick %d mortar %d\n", i, i % 97, i % 13, i % 1000)
        if (written + length(line) > total)
            line = substr(line, 1, total - written)
        file = sprintf("%s/rows-%04d.txt", folder, int(written / 4194304) + 1)
        # A finished file is closed: a large SLOW would otherwise hold a thousand open.
        if (file != last) {
            if (last != "")
                close(last)
            last = file
        }
        printf "%s", line > file
        written += length(line)
    }
}' &
writing_rows=$!

# Tiles of 4 MB (the last one shorter), numbered from 1.
tiles="$source/DB01/ProbnePlytki/generated"
mkdir -p "$tiles"
left=$(((megabytes - slow) * 1024 * 1024))
n=1
while ((left > 0)); do
    size=$((left < 4194304 ? left : 4194304))
    head -c "$size" /dev/urandom >"$(printf '%s/tile-%04d.dat' "$tiles" "$n")"
    left=$((left - size))
    n=$((n + 1))
done

wait "$writing_rows"

DBI_CATALOGUE_DIR="$source" DBI_CATALOGUE_7Z_OPTIONS="-mx=0" \
    DBI_CATALOGUE_7Z_OPTIONS_DB03="-m0=PPMd -mo=16 -mmem=128m" \
    bash "$here/resources/catalogue/pack_catalogue.sh" "$packed" >/dev/null

# Everything else the built program carries, under the names the new catalogue does not give.
manifest="$packed/catalogue.manifest"
awk 'NR == FNR { if ($1 !~ /^#/) given[toupper($1)] = 1; next }
     $1 !~ /^#/ && NF >= 3 && !(toupper($1) in given)' "$manifest" "$carried" >"$manifest.more"
cat "$manifest.more" >>"$manifest"
rm -f "$manifest.more"

: >"$bundle"
"$respack" "$bundle" "$manifest" >/dev/null
((keep_source)) || rm -rf "$source" "$packed"
made_from >"$stamp.new"
mv "$stamp.new" "$stamp"
echo "$bundle"
