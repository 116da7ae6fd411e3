#!/usr/bin/env bash
# A system or window system that the build does not know stops the configure
# step with the list of what it must supply: each source name that has
# platform files and no plain default (a _generic file), and none that has.
# Usage: unknown_platform.sh SOURCE_DIR
set -u
source_dir=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

# setting | lines the list must hold | lines it must not hold (|-separated)
cases=(
  "-DTESSALY_SYSTEM=plan9|no system \"plan9\"|documents/file_primitives_*|documents/system_file_calls_*|cli/key_location_*|cli/access_lists_*|app/program_file_*|tests/core/child_process_*"
  "-DTESSALY_WINDOWING=wayland|no window system \"wayland\"|gui/ui_font_*|gui/session_end_*|gui/file_drop_*|tests/gui/program_runner_*"
)
absent=(
  "app/program_place_*|cli/standard_streams_*|cli/result_fields_*|app/documents_module_loader_*|gui/"
  "gui/window_system_icon_*|documents/|cli/"
)

for i in "${!cases[@]}"; do
  IFS='|' read -r -a expected <<<"${cases[$i]}"
  setting=${expected[0]}
  rm -rf "$folder/build"
  if output=$(cmake -S "$source_dir" -B "$folder/build" "$setting" 2>&1); then
    echo "FAIL: $setting configured"
    failures=$((failures + 1))
    continue
  fi
  for line in "${expected[@]:1}"; do
    if ! grep -qF -- "$line" <<<"$output"; then
      echo "FAIL: $setting: the message lacks $line"
      failures=$((failures + 1))
    fi
  done
  IFS='|' read -r -a unwanted <<<"${absent[$i]}"
  for line in "${unwanted[@]}"; do
    if grep -qF -- "  $line" <<<"$output"; then
      echo "FAIL: $setting: the message asks for $line"
      failures=$((failures + 1))
    fi
  done
  [[ $failures -eq 0 ]] || echo "$output"
done
exit $((failures > 0))
