#!/usr/bin/env bash
# Brings the message catalog up to the commands' texts: po/kiroman.pot is
# made anew from every messages.def, and po/en.po merged with it, new texts
# untranslated and changed ones marked fuzzy. Translate them in po/en.po;
# the translations test (ctest -R translations) says what is still missing.
set -euo pipefail
cd "$(dirname "$0")/.."
defs=$(find src -name messages.def | sort)
keywords=()
for def in $defs; do
  for macro in $(grep -oE '^[A-Z0-9]+_MESSAGE' "$def" | sort -u); do
    keywords+=("--keyword=$macro:2")
  done
done
# shellcheck disable=SC2086
xgettext --language=C --from-code=UTF-8 "${keywords[@]}" --no-location --sort-output \
  --package-name=kiroman --package-version="$(sed -n 's/^project(kiroman VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)" \
  -o po/kiroman.pot $defs
msgmerge --quiet --update --backup=none --no-location --sort-output po/en.po po/kiroman.pot
