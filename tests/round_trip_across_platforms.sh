#!/usr/bin/env bash
# Files encrypted by the Linux tessaly-cli decrypt with the Windows one under
# Wine, and the reverse: a text file in cp932, a CSV file and a Word document,
# all with Japanese names in a Japanese folder, and the Windows program given
# Windows paths. Wine runs with code page 932, the Linux program with UTF-8.
#
#   round_trip_across_platforms.sh LINUX_CLI WINDOWS_CLI WINE WORD_DOCUMENT
#
# WORD_DOCUMENT is tests/fixtures/word/japanese.docx, which holds the
# paragraph below.
#
# Both programs encrypt the same inputs: the an_ files must be the same
# digits. Each program then decrypts the other's an_ files: the texts come
# back in the reader's system code page, the CSV and Word contents unchanged.
# All of it twice: with the digit cipher, and in protected mode (a pk.hed
# beside the key), whose sealed units must be the same digits on both sides.
set -euo pipefail
linux=$1 windows=$2 wine=$3 word=$4

base=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-round-trip.XXXXXX")
trap 'rm -rf "$base"' EXIT

fail() {
  echo "round trip: $*" >&2
  exit 1
}
# Z:\ is Wine's drive for the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
run_linux() { LC_ALL=C.UTF-8 "$linux" --key-file "$work/tt.hed" "$@"; }
run_windows() {
  local args=() a
  for a in "$@"; do
    [[ $a == /* ]] && a=$(windows_path "$a")
    args+=("$a")
  done
  "$wine" "$windows" --key-file "$(windows_path "$work/tt.hed")" "${args[@]}"
}
# The one file of a folder whose name starts with the prefix.
one() {
  local found=("$1"/"$2"*)
  [[ ${#found[@]} == 1 && -f ${found[0]} ]] || fail "no single $2* in $1: ${found[*]}"
  echo "${found[0]}"
}
document_xml() { unzip -p "$1" word/document.xml; }

round_trip() {
  text_utf8=$'こんにちは\r\n世界'
  csv=$'名前,値\r\n山田,"一,二"\r\n'
  paragraph='　全角の空白で始まる段落'
  for side in linux windows; do
    mkdir -p "$work/$side/往復"
    printf '%s' "$text_utf8" | iconv -f UTF-8 -t CP932 >"$work/$side/往復/挨拶.txt"
    printf '%s' "$csv" >"$work/$side/往復/表.csv"
    cp "$word" "$work/$side/往復/文書.docx"
  done
  L=$work/linux/往復 W=$work/windows/往復

  run_linux encrypt "$L/挨拶.txt" "$L/表.csv" "$L/文書.docx" >"$work/linux.out" ||
    fail "Linux encrypt: $(cat "$work/linux.out")"
  run_windows encrypt "$W/挨拶.txt" "$W/表.csv" "$W/文書.docx" >"$work/windows.out" ||
    fail "Windows encrypt: $(cat "$work/windows.out")"
  grep -q $'^ok\tZ:\\\\' "$work/windows.out" || fail "Windows paths expected: $(cat "$work/windows.out")"

  cmp "$(one "$L" an_挨拶_)" "$(one "$W" an_挨拶_)" || fail "text: the an_ files differ"
  if [[ -f $work/pk.hed ]]; then
    # Sealed units only: each begins with 801 and holds no 9.
    ! grep -q 9 "$(one "$L" an_挨拶_)" && grep -q '^801' "$(one "$L" an_挨拶_)" ||
      fail "protected mode: the an_ text file holds no sealed unit"
  fi
  cmp "$(one "$L" an_表_)" "$(one "$W" an_表_)" || fail "CSV: the an_ files differ"
  cmp <(document_xml "$(one "$L" an_文書_)") <(document_xml "$(one "$W" an_文書_)") ||
    fail "Word: the an_ documents differ"

  # Each side decrypts the other's an_ files, moved into a folder of their own.
  mkdir "$work/to_windows" "$work/to_linux"
  mv "$L"/an_* "$work/to_windows/"
  mv "$W"/an_* "$work/to_linux/"
  run_windows decrypt "$work/to_windows"/an_* >"$work/windows.out" ||
    fail "Windows decrypt: $(cat "$work/windows.out")"
  run_linux decrypt "$work/to_linux"/an_* >"$work/linux.out" ||
    fail "Linux decrypt: $(cat "$work/linux.out")"

  cmp <(printf '%s' "$text_utf8" | iconv -f UTF-8 -t CP932) "$(one "$work/to_windows" fu_挨拶_)" ||
    fail "text decrypted on Windows is not the cp932 text"
  cmp <(printf '%s' "$text_utf8") "$(one "$work/to_linux" fu_挨拶_)" ||
    fail "text decrypted on Linux is not the UTF-8 text"
  for side in to_windows to_linux; do
    cmp <(printf '\xEF\xBB\xBF%s' "$csv") "$(one "$work/$side" fu_表_)" ||
      fail "$side: the CSV file did not come back"
    document_xml "$(one "$work/$side" fu_文書_)" >"$work/$side.xml"
    grep -q "$paragraph" "$work/$side.xml" || fail "$side: the Word paragraph did not come back"
  done
  cmp "$work/to_windows.xml" "$work/to_linux.xml" || fail "Word: the two decryptions differ"
}

for mode in digit-cipher protected; do
  work=$base/$mode
  mkdir "$work"
  printf 20240305140709 >"$work/tt.hed"
  if [[ $mode == protected ]]; then
    printf 'TPK1-%s-5290165f\n' 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f \
      >"$work/pk.hed"
    chmod 600 "$work/pk.hed"
  fi
  round_trip
  echo "round trip ($mode): text, CSV and Word files across Linux and Windows"
done
