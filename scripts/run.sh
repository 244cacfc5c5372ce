#!/usr/bin/env bash
# Installs what is needed, builds the installer and starts it, as a user meets it: on its
# embedded sample catalogue where a registry store is set up, else on the demo below.
#
# On a machine without a registry store of its own (no DBI_REGISTRY_* and nothing under
# $XDG_CONFIG_HOME/dbinstaller) it runs on a demo machine kept in one folder,
# ${XDG_CACHE_HOME:-~/.cache}/dbinstaller-demo:
#   catalogue/    the sample catalogue with DBI_DEMO_MEGABYTES (default 600) MB of generated
#                 files added, so that the installation page and its moving bar are seen for a
#                 few seconds; made on the first run, reused by the next ones while it matches
#                 the build
#   machine/      one installed CAD program, a registry store and a drive map, laid out anew on
#                 every run (the catalogue the last run installed goes with it)
#   screenshots/  the pages of the last walk without a display
# Without a display the wizard runs under Xvfb and the road is walked by the end-to-end script.
# The last lines say where the screenshots, the installed tree and the demo are, and the one
# command that removes them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target DbInstaller
program="$PWD/build/default/DbInstaller"

demo=""
config="${XDG_CONFIG_HOME:-$HOME/.config}/dbinstaller"
if [[ -z "${DBI_REGISTRY_MACHINE:-}${DBI_REGISTRY_USER:-}" && ! -e "$config/machine.reg" &&
      ! -e "$config/user.reg" ]]; then
    demo="${XDG_CACHE_HOME:-$HOME/.cache}/dbinstaller-demo"
    megabytes="${DBI_DEMO_MEGABYTES:-600}"
    bundle="$demo/catalogue/catalogue.bundle"
    made_before="$(stat -c %Y "$bundle" 2>/dev/null || true)"
    [[ -n "$made_before" ]] || echo "Making a demo catalogue of $megabytes MB in $demo/catalogue" \
        "(once: later runs reuse it)..."
    bundle="$(bash scripts/make_demo_catalogue.sh "$demo/catalogue" "$megabytes")"
    if [[ -n "$made_before" && "$(stat -c %Y "$bundle")" == "$made_before" ]]; then
        echo "Reusing the demo catalogue of an earlier run: $bundle"
    else
        echo "Demo catalogue made: $bundle"
    fi
    # The machine of the last run, with the catalogue installed into it, makes way for a new one.
    rm -rf "$demo/machine" "$demo/screenshots"
    # shellcheck disable=SC1090
    source "$(bash scripts/make_demo_environment.sh "$demo/machine")"
    export DBI_RESOURCE_FILE="$bundle"
    echo "Demo machine: the CAD program is installed in $DEMO_TARGET"
fi

walk="tests/installer/ui/wizard_walk.py"
shots=""
code=0
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    "$program" "$@" || code=$?
elif [[ -f "$walk" ]]; then
    shots="${demo:+$demo/screenshots}"
    xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$walk" --program "$program" \
        ${shots:+--shots "$shots"} || code=$?
else
    echo "No display: the wizard runs under Xvfb."
    xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$@" || code=$?
fi

if [[ -n "$demo" ]]; then
    echo
    [[ -z "$shots" ]] || echo "Screenshots of the pages walked: $shots"
    echo "The CAD program the catalogue was installed into: $DEMO_TARGET"
    echo "The demo ($(du -sh "$demo" | cut -f1), the catalogue kept for the next run): $demo"
    printf 'To remove all of it: rm -rf %q\n' "$demo"
fi
exit "$code"
