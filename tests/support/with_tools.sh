#!/bin/sh
# Runs a test once what it needs is here, or says in one line what is missing.
#
#   with_tools.sh SKIP_CODE TOOL=PACKAGE... -- COMMAND ARGUMENTS...
#   with_tools.sh SKIP_CODE --missing WHAT PACKAGE
#
# A TOOL is a program looked for on PATH, or a path that must exist, or
# several of them, A|B, any one of which will do; PACKAGE is the Debian
# package that brings it. The second form stands for a test
# that the build could not make (WHAT was not found when it was configured).
# Outside CI a test without its tools is skipped: it exits SKIP_CODE, which
# ctest counts as not run. Under CI=true it fails, so that nothing stops
# being tested unseen.
skip=$1
shift
missing=
packages=
if [ "$1" = --missing ]; then
  missing=$2
  packages=$3
else
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    tool=${1%%=*}
    package=${1#*=}
    shift
    found=
    named=
    # Only the shell's own words here: the PATH may lack every other tool.
    old_ifs=$IFS
    IFS='|'
    for one in $tool; do
      case $one in
        /*) [ -e "$one" ] && found=$one ;;
        *) command -v "$one" >/dev/null 2>&1 && found=$one ;;
      esac
      named="$named${named:+ or }$one"
    done
    IFS=$old_ifs
    [ -n "$found" ] && continue
    missing="$missing${missing:+, }$named"
    case " $packages " in
      *" $package "*) ;;
      *) packages="$packages${packages:+ }$package" ;;
    esac
  done
  [ "$1" = -- ] && shift
  [ -z "$missing" ] && exec "$@"
fi
case $packages in
  *" "*) named="Debian packages $packages" ;;
  *) named="Debian package $packages" ;;
esac
if [ "${CI:-}" = true ]; then
  echo "FAILED: $missing not found ($named); under CI=true a missing tool fails the test"
  exit 1
fi
echo "SKIPPED: $missing not found ($named)"
exit "$skip"
