#!/usr/bin/env bash
# Runs the windows' layout tests of the Windows gui_tests.exe under Wine at
# another display density. Windows takes the density from the user's
# LogPixels setting, which each program reads when it starts; the setting
# goes back to 96 dpi afterwards, whatever the tests' outcome.
#
#   wine_layout_at_dpi.sh WINE DPI GUI_TESTS_EXE [FILTER]
#
# FILTER: the tests to run (default: the layout and the file names' low
# lines).
set -euo pipefail
wine=$1 dpi=$2 tests=$3 filter=${4:-'Scaling.*:FileNameLines.*'}
key='HKCU\Control Panel\Desktop'
trap '"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1' EXIT
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
TESSALY_TEST_DPI=$dpi "$wine" "$tests" --gtest_filter="$filter"
