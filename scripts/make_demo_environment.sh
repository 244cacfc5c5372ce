#!/usr/bin/env bash
# Lays out a small machine of its own in a folder, so that the installer can be walked to an
# installed catalogue on a computer that has none of the maker's programs:
#   <folder>/programs/CAD Lumora/   one installed CAD program (its executable and libraries
#                                   carry real version resources, made by make_pe_fixtures.sh)
#   <folder>/registry/*.reg         the registry store naming that installation
#   <folder>/temp, system32, ...    the folders the installer writes to
#   <folder>/demo.env               the DBI_ variables that point the installer at all of it
#   <folder>/catalogue.bundle       with --catalogue MEGABYTES: a catalogue that large (made by
#                                   make_demo_catalogue.sh), read instead of the carried one
#
#   make_demo_environment.sh [--catalogue MEGABYTES] <folder>      then: source <folder>/demo.env
set -euo pipefail

usage="usage: make_demo_environment.sh [--catalogue MEGABYTES] <folder>"
megabytes=""
if [[ "${1:-}" == "--catalogue" ]]; then
    [[ $# -ge 2 ]] || { echo "$usage" >&2; exit 2; }
    megabytes="$2"
    shift 2
fi
[[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="$(mkdir -p "$1" && cd "$1" && pwd)"
program="$root/programs/CAD Lumora"
mkdir -p "$program" "$root/registry" "$root/temp" "$root/system32" "$root/windows" \
    "$root/program-files"

version_file="$root/temp/version-7.2.dll"
bash "$here/tools/make_pe_fixtures.sh" --version 7.2.0.0 "$version_file" >/dev/null
for file in CadLumora.exe Manager.dll kafle.dll; do
    cp "$version_file" "$program/$file"
done
rm -f "$version_file"

printf 'Windows Registry Editor Version 5.00\r\n\r\n' >"$root/registry/machine.reg"
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\SOFTWARE\\ZENTRAVO\\CADLUMORA3]\r\n'
    printf '"runfrom"="%s/"\r\n' "$program"
} >"$root/registry/user.reg"

cat >"$root/demo.env" <<ENV
export DBI_REGISTRY_MACHINE='$root/registry/machine.reg'
export DBI_REGISTRY_USER='$root/registry/user.reg'
export DBI_TEMP_DIR='$root/temp'
export DBI_SYSTEM_DIR='$root/system32'
export DBI_WINDOWS_DIR='$root/windows'
export DBI_PROGRAM_FILES_DIR='$root/program-files'
export DBI_DRIVES='C=/'
export DEMO_TARGET='$program/'
ENV
if [[ -n "$megabytes" ]]; then
    bundle="$(bash "$here/scripts/make_demo_catalogue.sh" "$root" "$megabytes")"
    echo "export DBI_RESOURCE_FILE='$bundle'" >>"$root/demo.env"
fi
echo "$root/demo.env"
